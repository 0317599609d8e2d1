/*
 * Lists the top entries of the leaderboard and submits the player's new records, two paths that
 * share only the platform service. Opening asks for the current user, shows the window, then reads
 * the entries; OnRead turns them into rankData and the scroll list calls back for each cell's
 * contents. A new-record message goes through a coroutine to the submission and leaves the rows
 * alone. Both paths continue in callbacks that may run after the call has returned, so what they
 * need is captured by value.
 */
#include "UI/Ranking_UIWindow.h"

#include <map>
#include <sstream>

#include "Taptap/TaptapInit.h"
#include "UI/UIWindowBuilder.h"
#include "ZorbelEventDefine.h"
#include "engine/events/MessageDispatcher.h"
#include "engine/thread/MainThread.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/PlatformServices.h"

namespace {

// Platform answers may come from another thread; what they do touches the interface.
template <class F>
void OnMainThread(F&& fn) {
    // On the main thread the work runs before this returns; from another thread it is only queued,
    // so callers must not count on it being done.
    if (engine::MainThread::IsMainThread())
        fn();
    else
        engine::MainThread::Post(std::forward<F>(fn));
}

// The value as the platform's general number format writes it: whole values without a fraction.
std::string ScoreText(double value) {
    std::ostringstream out;
    // The default of 6 digits would write 1234567 as 1.23457e+06; with 15 it comes out as 1234567.
    out.precision(15);
    out << value;
    return out.str();
}

// Looks at direct children only and takes the first with the name. The result is null when there
// is none or when that child has no text, so callers test it.
engine::Text* Label(engine::GameObject* cell, const char* name) {
    for (int i = 0; i < cell->transform()->childCount(); ++i)
        if (engine::GameObject* c = cell->transform()->GetChild(i)->gameObject(); c->name == name)
            return c->GetComponent<engine::Text>();
    return nullptr;
}

}  // namespace

void Ranking_UIWindow::Start() {
    engine::Ref<Ranking_UIWindow> self(this);
    if (open_Button)
        openListener_ = open_Button->onClick.AddListener([self] {
            if (Ranking_UIWindow* w = self.get()) w->OpenRanking_UIWindow();
        });
    recordListener_ = engine::MessageDispatcher::AddListener(
        ZorbelEventDefine::NewRecordEvent_DropCoinManager, [self](const std::any& data) {
            if (Ranking_UIWindow* w = self.get()) w->ChangeSelfRecord(data);
        });
}

void Ranking_UIWindow::OnDestroy() {
    if (open_Button) open_Button->onClick.RemoveListener(openListener_);
    engine::MessageDispatcher::RemoveListener(ZorbelEventDefine::NewRecordEvent_DropCoinManager,
                                              recordListener_);
}

void Ranking_UIWindow::OpenRanking_UIWindow() {
    engine::Debug::Log("OpenRanking_UIWindow");
    auto sdk = platform::PlatformServices::platform;
    auto refuse = [] { engine::Debug::LogError("OpenRanking_UIWindow失败：未登录Taptap账号"); };
    // No platform and no signed-in user end the same way: an error in the log, and the window is
    // not shown.
    if (!sdk) {
        refuse();
        return;
    }
    engine::Ref<Ranking_UIWindow> self(this);
    sdk->GetCurrentUser([self, refuse](const platform::PlatformResult<platform::PlatformUser>& user) {
        OnMainThread([self, refuse, signedIn = user.ok()] {
            // The window may have been destroyed while the answer was on its way, so it is looked
            // up again here, on the main thread.
            Ranking_UIWindow* w = self.get();
            if (!w) return;
            if (!signedIn) {
                refuse();
                return;
            }
            w->SetVisible(true);
            w->transform()->SetAsLastSibling();
            w->ShowContentItem();
        });
    });
}

void Ranking_UIWindow::ShowContentItem() { InitData(); }

void Ranking_UIWindow::InitData() {
    auto sdk = platform::PlatformServices::platform;
    if (!sdk) return;
    // Each read is numbered; only the newest one's answer is shown, so two openings in quick
    // succession never mix or double their rows.
    const std::uint64_t read = ++lastRead_;
    engine::Ref<Ranking_UIWindow> self(this);
    const platform::LeaderboardHandle board{RankName, MemberType};
    platform::LeaderboardQuery query;
    query.version = platform::LeaderboardQuery::kCurrentVersion;
    query.limit = RankShowNumber;
    query.selectKeys = {"username", "nickname"};
    sdk->GetResults(
        board, query,
        [self, read](const platform::PlatformResult<std::vector<platform::LeaderboardEntry>>& r) {
            // The result is copied into the closure because a queued call runs after the
            // platform's callback has returned, when the referenced r may be gone.
            OnMainThread([self, read, r] {
                if (Ranking_UIWindow* w = self.get()) w->OnRead(read, r);
            });
        });
}

// Runs on the main thread, where lastRead_ is also raised, so the comparison needs no lock. If
// reads 1 and 2 are both under way, the answer to 1 is dropped even when it arrives last.
void Ranking_UIWindow::OnRead(std::uint64_t read,
                              const platform::PlatformResult<std::vector<platform::LeaderboardEntry>>& r) {
    // A failed read shows nothing new: the list keeps what it showed.
    if (read != lastRead_ || !r.ok()) return;
    std::vector<RankItemData> rows;
    // The empty test keeps an entry without an object id from being marked as the player's own
    // while no player id is known.
    for (const platform::LeaderboardEntry& e : *r.value)
        rows.push_back({e.rank + 1, e.member.Get("nickname"), ScoreText(e.value),
                        !TaptapInit::PlayerId.empty() && e.member.objectId == TaptapInit::PlayerId});
    // The rows are replaced before the list is told to show them, since the cell callback reads
    // rankData by index.
    rankData = std::move(rows);
    Common::LoopScrollView* list = RankingScrollView.get();
    if (!list) {
        engine::Debug::LogError("Ranking_UIWindow: no scroll list wired");
        return;
    }
    engine::Ref<Ranking_UIWindow> self(this);
    list->Init([self](engine::GameObject* cell, std::int32_t index) {
        if (Ranking_UIWindow* w = self.get()) w->ContentScrollViewCallBack(cell, index);
    });
    list->ShowList(static_cast<std::int32_t>(rankData.size()));
}

void Ranking_UIWindow::ContentScrollViewCallBack(engine::GameObject* cell, std::int32_t index) {
    engine::Text* name = Label(cell, "Name");
    engine::Text* score = Label(cell, "Score");
    engine::Text* rank = Label(cell, "Rank");
    // An index outside the rows gives a blank row in the normal colour. The labels and colour are
    // written in that case too, so a cell keeps nothing of a row it showed before.
    const bool known = index >= 0 && static_cast<std::size_t>(index) < rankData.size();
    const RankItemData row = known ? rankData[static_cast<std::size_t>(index)] : RankItemData{};
    if (name) name->text = row.name;
    if (score) score->text = row.score;
    if (rank) rank->text = known ? std::to_string(row.rank) : "";
    if (engine::Image* back = cell->GetComponent<engine::Image>())
        back->color = row.self ? UIWindowBuilder::Look::kTitleBar : UIWindowBuilder::Look::kPanel;
}

void Ranking_UIWindow::ChangeSelfRecord(const std::any& rMessage) { StartCoroutine(_ChangeSelfRecord(rMessage)); }

// The message is taken by value so that the coroutine owns it and does not depend on the sender's
// object.
engine::Coroutine Ranking_UIWindow::_ChangeSelfRecord(std::any rMessage) {
    ChangeSelfRecord_Async(rMessage);
    co_await engine::WaitForNextFrame();
}

void Ranking_UIWindow::ChangeSelfRecord_Async(const std::any& rMessage) {
    // The cast gives null unless the message holds exactly a std::int32_t, and such a message is
    // ignored.
    const std::int32_t* best = std::any_cast<std::int32_t>(&rMessage);
    auto sdk = platform::PlatformServices::platform;
    if (!best || !sdk) return;
    const double value = *best;
    // The callback captures the service and the number but not the window, so a submission under
    // way goes on even if the window is destroyed.
    sdk->GetCurrentUser([sdk, value](const platform::PlatformResult<platform::PlatformUser>& user) {
        // Not signed in: nothing is submitted, and nothing retries later.
        if (!user.ok()) return;
        OnMainThread([sdk, value, player = *user.value] {
            sdk->UpdateStatistics(player, {{RankName, value}}, false,
                                  [](const platform::PlatformResult<std::map<std::string, double>>&) {});
        });
    });
}
