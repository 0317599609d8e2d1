/*
 * Runs the tutorial overlay off one counter: opening it and each NextStep add one to step, and
 * StepFunc runs the handler for the new value. Each handler hides the mask of the step before it,
 * shows its own and changes the text, so the steps have to run in order. Step 5 reports the
 * tutorial complete and destroys the overlay.
 */
#include "UI/GuideUI/GuideUI_1.h"

#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Localization/LanguageManager.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

void GuideUI_1::OnCloned(const engine::CloneMap& map) { CopiedFields().Remap(*this, map); }

void GuideUI_1::Awake() {
    // A found tips_Text doubles as the mark that Init has run. OpenGuideUI_1 makes the same test,
    // so whichever comes first sets up and the other leaves step alone instead of resetting it to
    // 0.
    if (!tips_Text) Init();
}

void GuideUI_1::Init() {
    step = 0;
    for (const auto* go : {&Guide1, &Guide2, &Guide3, &Guide4, &Tips}) Show(*go, false);
    engine::GameObject* tips = Tips.get();
    std::vector<engine::Text*> labels;
    if (tips) labels = tips->GetComponentsInChildren<engine::Text>(true);
    if (labels.empty()) {
        engine::Debug::LogError("Tips没有tips_Text");
        return;
    }
    tips_Text = labels.front();
}

void GuideUI_1::OpenGuideUI_1() {
    gameObject()->SetActive(true);
    if (!tips_Text) Init();
    // The first opening goes from 0 to step 1; opening again while the overlay is up advances it
    // like NextStep.
    ++step;
    StepFunc();
}

void GuideUI_1::CloseGuideUI_1() { engine::Destroy(gameObject()); }

void GuideUI_1::NextStep() {
    ++step;
    StepFunc();
}

void GuideUI_1::StepFunc() {
    switch (step) {
        case 1:
            OnStep1();
            break;
        case 2:
            OnStep2();
            break;
        case 3:
            OnStep3();
            break;
        case 4:
            OnStep4();
            break;
        case 5:
            OnStep5();
            break;
        default:
            CloseGuideUI_1();
            break;
    }
}

void GuideUI_1::SetTips(const char* key) {
    if (engine::Text* t = tips_Text.get()) t->text = Common::LanguageManager::GetStringByKey(key);
}

void GuideUI_1::PlaceStarterTrigger() {
    // A missing key reads as -999, so only a saved value of 0 or more counts as a slot already
    // filled and is left alone.
    if (Common::PlayerPrefsExtend::GetInt(kStarterSlot, -999) >= 0) return;
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board) return;
    for (const auto& ref : board->slots) {
        EffectTriggerSlot* slot = ref.get();
        if (slot && slot->saveKey == kStarterSlot) {
            board->GetEffectTrigger(kStarterTrigger, slot);
            return;
        }
    }
}

void GuideUI_1::OnStep1() {
    PlaceStarterTrigger();
    Show(Guide1, true);
    Show(Tips, true);
    SetTips(step1_Tips);
}

void GuideUI_1::OnStep2() {
    Show(Guide1, false);
    Show(Guide2, true);
    SetTips(step2_Tips);
}

void GuideUI_1::OnStep3() {
    Show(Guide2, false);
    Show(Guide3, true);
    SetTips(step3_Tips);
}

void GuideUI_1::OnStep4() {
    Show(Guide3, false);
    Show(Guide4, true);
    if (engine::GameObject* tips = Tips.get()) {
        engine::Vector3 p = tips->transform()->localPosition();
        p.y = kStep4TipsY;
        tips->transform()->SetLocalPosition(p);
    }
    SetTips(step4_Tips);
}

void GuideUI_1::OnStep5() {
    // Completion is recorded only here; CloseGuideUI_1 by itself destroys the overlay without it.
    GameGlobalManager::CompleteGuide_1();
    CloseGuideUI_1();
}
