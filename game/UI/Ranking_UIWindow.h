#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "MyCommon/UI/Component/LoopScrollView.h"
#include "UI/UIWindow.h"
#include "engine/ui/Button.h"
#include "platform/PlatformSdk.h"

// The weekly leaderboard: opening reads the top entries of the platform's "WeekRank" statistic and
// lists them (the player's own row marked); every new best record is submitted as the player's value,
// whether the window shows or not. Platform answers continue on the main thread.
class Ranking_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(Ranking_UIWindow)
  public:
    static constexpr std::int32_t RankShowNumber = 20;
    static constexpr const char* RankName = "WeekRank";
    static constexpr const char* MemberType = "_User";

    struct RankItemData {
        std::int32_t rank = 0;  // the platform's rank plus 1: the top entry shows 1
        std::string name;       // the member's nickname; empty when it has none
        std::string score;
        bool self = false;  // the signed-in player's own entry
    };

    Ranking_UIWindow() = default;
    // What a copy takes from its template; the object references among them are remapped. A copy reads
    // its own rows when it opens.
    static constexpr auto CopiedFields() {
        return engine::Fields(&Ranking_UIWindow::open_Button, &Ranking_UIWindow::RankingScrollView);
    }
    Ranking_UIWindow(const Ranking_UIWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override {
        UIWindow::OnCloned(map);
        CopiedFields().Remap(*this, map);
    }

    // Editor data. A row has the children "Name", "Score" and "Rank" (text labels); an image on the row
    // itself marks the player's own.
    engine::Ref<engine::Button> open_Button;
    engine::Ref<Common::LoopScrollView> RankingScrollView;

    void OpenRanking_UIWindow();
    void CloseRanking_UIWindow() { SetVisible(false); }

    const std::vector<RankItemData>& rows() const { return rankData; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // The new-record message's handler: runs _ChangeSelfRecord on this window.
    void ChangeSelfRecord(const std::any& rMessage);
    // Starts the submission and waits one frame; the submission itself is not waited for.
    engine::Coroutine _ChangeSelfRecord(std::any rMessage);
    // Submits the new best as the signed-in player's value; nothing without a player.
    void ChangeSelfRecord_Async(const std::any& rMessage);
    void ShowContentItem();
    // Reads the top entries; `done` runs with the rows of the read when it is still the newest one.
    void InitData();
    void OnRead(std::uint64_t read,
                const platform::PlatformResult<std::vector<platform::LeaderboardEntry>>& r);
    void ContentScrollViewCallBack(engine::GameObject* cell, std::int32_t index);

    std::vector<RankItemData> rankData;
    std::uint64_t lastRead_ = 0;
    engine::UIEvent<>::Id openListener_ = 0;
    std::uint64_t recordListener_ = 0;
};
