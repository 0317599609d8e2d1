#pragma once
#include <cstdint>
#include <memory>

#include "UI/UIWindow.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The window that closes every play: the total, a new-record mark or the previous best, the unlock of
// one new trigger for the manual, and either the claim button or, on the first level after a play of
// at least 100, the button to the next level. The level changes only when the player presses it.
class PlayResult_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(PlayResult_UIWindow)
  public:
    PlayResult_UIWindow() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&PlayResult_UIWindow::Claim_Button, &PlayResult_UIWindow::NextLevel_Button,
                              &PlayResult_UIWindow::resultAmount_Text, &PlayResult_UIWindow::audioClip,
                              &PlayResult_UIWindow::unlockGO, &PlayResult_UIWindow::unlockET,
                              &PlayResult_UIWindow::newRecordGO, &PlayResult_UIWindow::highMark_Text);
    }
    PlayResult_UIWindow(const PlayResult_UIWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Button> Claim_Button;
    engine::Ref<engine::Button> NextLevel_Button;
    engine::Ref<engine::Text> resultAmount_Text;
    // 音效：
    std::shared_ptr<engine::AudioClip> audioClip;
    engine::Ref<engine::AudioSource> audioSource;  // taken from the window's own object at start
    // 新解锁：
    engine::Ref<engine::GameObject> unlockGO;
    engine::Ref<engine::Image> unlockET;
    // 最高分：
    engine::Ref<engine::GameObject> newRecordGO;
    engine::Ref<engine::Text> highMark_Text;

    // The play's total and the best record as it stood before this play.
    void OpenPlayResult_UIWindow(std::int32_t goldCoin, std::int32_t oldBestRecord);
    void ClosePlayResult_UIWindow();
    void OnClaim();
    void OnNextLevel();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void JudgeShow(std::int32_t Settlement);

    engine::UIEvent<>::Id claimListener_ = 0;
    engine::UIEvent<>::Id nextLevelListener_ = 0;
};
