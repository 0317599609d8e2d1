/*
 * Fills a details window from one trigger without changing the trigger. Awake collects the
 * description labels, Start blanks the window, and opening it fills the top part and then the
 * lines. ShowEffectTriggerInfo refills the text without raising the window, and closing hides it
 * and blanks it again.
 */
#include "UI/EffectTriggerInfo_UIWindow.h"

#include <memory>
#include <string>

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerRarityExtend.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"
#include "MyCommon/Localization/LanguageManager.h"

using Common::LanguageManager;

void EffectTriggerInfo_UIWindow::OnCloned(const engine::CloneMap& map) {
    UIWindow::OnCloned(map);
    CopiedFields().Remap(*this, map);
}

void EffectTriggerInfo_UIWindow::Awake() {
    UIWindow::Awake();
    Instance = this;
    // Emptied first so that a second wake-up doesn't list the labels twice. A child without a
    // label still takes an entry, a null one, which keeps each index equal to the child's
    // position.
    SOIntroduces.clear();
    if (engine::Transform* root = SOIntroduceRoot.get())
        for (int i = 0; i < root->childCount(); ++i)
            SOIntroduces.emplace_back(root->GetChild(i)->gameObject()->GetComponent<engine::Text>());
}

void EffectTriggerInfo_UIWindow::Start() { ClearEffectTriggerInfo(); }

void EffectTriggerInfo_UIWindow::OpenEffectInfo_UIWindow(EffectTrigger* effect) {
    if (!effect) return;
    ShowOnTop("OpenEffectInfo：" + effect->Name);
    ShowTopUI(effect);
    ShowSOIntroduces(effect);
}

void EffectTriggerInfo_UIWindow::CloseEffectInfo_UIWindow() {
    SetVisible(false);
    // ShowSOIntroduces writes only the lines a trigger needs. Without this, a trigger with two
    // lines opened after one with four would still show the old third and fourth.
    ClearEffectTriggerInfo();
}

void EffectTriggerInfo_UIWindow::ShowEffectTriggerInfo(EffectTrigger* effect) {
    if (!effect) return;
    ShowTopUI(effect);
    ShowSOIntroduces(effect);
}

void EffectTriggerInfo_UIWindow::ClearEffectTriggerInfo() {
    if (icon_Image) icon_Image->sprite = nullptr;
    for (auto* label : {name_Text.get(), useNumber_Text.get(), rarity_Text.get(), type_Text.get()})
        if (label) label->text.clear();
    for (auto& line : SOIntroduces)
        if (engine::Text* t = line.get()) t->text.clear();
}

void EffectTriggerInfo_UIWindow::ShowTopUI(EffectTrigger* effect) {
    effect->SetUIIcon(icon_Image.get());
    if (name_Text) name_Text->text = LanguageManager::GetStringByKey(effect->Name);
    if (useNumber_Text)
        useNumber_Text->text =
            LanguageManager::GetStringByKey("ValidTimes_P1", {std::to_string(effect->MaxUseNumber)});
    if (rarity_Text) rarity_Text->text = EffectTriggerRarityExtend::GetString(effect->Rarity);
    if (type_Text) type_Text->text = EffectTriggerTypeExtend::GetString(effect->Type);
}

// The effect loop checks the range itself, so from there the error means a child without a label;
// for the base earning it can also mean that there are no lines at all.
engine::Text* EffectTriggerInfo_UIWindow::Line(std::size_t index) const {
    engine::Text* t = index < SOIntroduces.size() ? SOIntroduces[index].get() : nullptr;
    if (!t)
        engine::Debug::LogError("EffectTriggerInfo_UIWindow: no description line " + std::to_string(index));
    return t;
}

void EffectTriggerInfo_UIWindow::ShowSOIntroduces(EffectTrigger* effect) {
    std::size_t line = 0;
    if (effect->earn != 0) {
        if (engine::Text* t = Line(0))
            t->text = LanguageManager::GetStringByKey(earnKey, {std::to_string(effect->earn)});
        line = 1;
    }
    // Null entries and assets of other types use up no line, so the text has no gaps: with an
    // earning and the effects A, null, B, the lines are earning, A, B.
    for (const auto& authored : effect->_effects_Original) {
        if (line >= SOIntroduces.size()) break;
        if (!authored) continue;
        // The description is read from a copy tied to this trigger: the authored asset is shared by
        // every trigger of the template and stays as loaded.
        std::unique_ptr<engine::DataAsset> copy = authored->Clone();
        auto* so = dynamic_cast<EffectTriggerSO*>(copy.get());
        if (!so) continue;
        // Init ties the copy to this trigger and has to come before GetIntroduce builds the text.
        so->Init(effect);
        if (engine::Text* t = Line(line)) t->text = so->GetIntroduce();
        ++line;
    }
}
