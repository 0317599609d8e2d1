/*
 * Shows the outcome of a play and reacts to the player's choice. OpenPlayResult_UIWindow fills in
 * the total and the record marks, while JudgeShow picks the button and unlocks at most one
 * trigger. Both set what they show afresh at each opening, because closing only hides the window
 * and the next result reuses it. Start wires the buttons and OnDestroy unwires them by the ids
 * kept in between.
 */
#include "UI/PlayResult_UIWindow.h"

#include <string>
#include <vector>

#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "LevelManager.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Localization/LanguageManager.h"

void PlayResult_UIWindow::OnCloned(const engine::CloneMap& map) {
    UIWindow::OnCloned(map);
    CopiedFields().Remap(*this, map);
}

void PlayResult_UIWindow::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    // The handlers look the window up through this reference at each press, so a press after the
    // window is gone does nothing.
    engine::Ref<PlayResult_UIWindow> self(this);
    if (Claim_Button)
        claimListener_ = Claim_Button->onClick.AddListener([self] {
            if (auto* w = self.get()) w->OnClaim();
        });
    if (NextLevel_Button)
        nextLevelListener_ = NextLevel_Button->onClick.AddListener([self] {
            if (auto* w = self.get()) w->OnNextLevel();
        });
}

void PlayResult_UIWindow::OnDestroy() {
    if (Claim_Button) Claim_Button->onClick.RemoveListener(claimListener_);
    if (NextLevel_Button) NextLevel_Button->onClick.RemoveListener(nextLevelListener_);
}

void PlayResult_UIWindow::OpenPlayResult_UIWindow(std::int32_t goldCoin, std::int32_t oldBestRecord) {
    ShowOnTop("OpenPlayResult_UIWindow");
    if (resultAmount_Text) resultAmount_Text->text = std::to_string(goldCoin);
    if (auto* audio = Common::AudioManager::Instance()) audio->PlaySFX(audioSource.get(), audioClip);
    JudgeShow(goldCoin);

    if (newRecordGO) newRecordGO->SetActive(false);
    if (highMark_Text) highMark_Text->gameObject()->SetActive(false);
    // Only a higher total is a record. With an old best of 120, a total of 121 shows the mark,
    // while 120 shows the previous best.
    if (goldCoin > oldBestRecord) {
        if (newRecordGO) newRecordGO->SetActive(true);
    } else if (highMark_Text) {
        highMark_Text->gameObject()->SetActive(true);
        highMark_Text->text =
            Common::LanguageManager::GetStringByKey("BestRecord", {std::to_string(oldBestRecord)});
    }
}

// Shows exactly one of the two buttons, then settles the unlock, which changes the manual as well
// as the window: each call may unlock another trigger, so it belongs to one opening only.
void PlayResult_UIWindow::JudgeShow(std::int32_t Settlement) {
    if (Claim_Button) Claim_Button->gameObject()->SetActive(false);
    if (NextLevel_Button) NextLevel_Button->gameObject()->SetActive(false);
    LevelManager* levels = LevelManager::Instance();
    // The same threshold at which the level manager opens the second level.
    bool next = Settlement >= LevelManager::unlockLevel_1 && levels && levels->currentLevel() == 0;
    if (const auto& shown = next ? NextLevel_Button : Claim_Button) shown->gameObject()->SetActive(true);

    ETManualManager* manual = ETManualManager::Instance();
    std::int32_t id = manual ? manual->GetUnlockNextET(Settlement) : ETManualManager::kNoUnlock;
    // A negative id means nothing new to unlock, which is also the outcome without a manual. Past
    // this return manual is therefore not null.
    if (id < 0) {
        if (unlockGO) unlockGO->SetActive(false);
        return;
    }
    if (unlockGO) unlockGO->SetActive(true);
    // The unlock comes before the catalogue lookup, so an entry missing there costs the icon but
    // not the unlock.
    manual->UnlockIDs(std::vector<int>{id});
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    EffectTrigger* data =
        board && board->EffectTriggerList ? board->EffectTriggerList->GetETData(id) : nullptr;
    if (!data) {
        engine::Debug::LogError("PlayResult_UIWindow: no catalogue entry for the unlocked id " +
                                std::to_string(id));
        return;
    }
    data->SetUIIcon(unlockET.get());
}

void PlayResult_UIWindow::ClosePlayResult_UIWindow() { SetVisible(false); }

void PlayResult_UIWindow::OnClaim() { SetVisible(false); }

void PlayResult_UIWindow::OnNextLevel() {
    // The switch refuses a level that does not exist; the window closes all the same.
    if (LevelManager* levels = LevelManager::Instance())
        levels->SwitchLevel(levels->currentLevel() + 1, false);
    SetVisible(false);
}
