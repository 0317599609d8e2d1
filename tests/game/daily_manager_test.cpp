// The daily refresh across day changes, clock changes and restarts, on a local clock eight hours ahead
// of UTC, so that only local midnight can explain when a refresh happens.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DailyManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

using Common::DailyManager;
using std::chrono::system_clock;

namespace {

constexpr const char* kSaveKey = "LastDayOfYear_DailyManager";
constexpr double kHour = 3600, kDay = 24 * kHour;

// Seconds since the epoch of a UTC date and time.
system_clock::time_point Utc(int y, unsigned m, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

enum class Step { RunSeconds, MoveClock, Resume, Restart };

struct Action {
    Step step;
    double seconds;  // real seconds to run, or how far the device clock is moved
    int refreshes;   // refreshes heard so far, over every run
    int savedDay;    // the saved day of the year afterwards
};

struct Scenario {
    const char* name;
    system_clock::time_point start;
    std::vector<Action> actions;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class DailyRefresh : public ::testing::TestWithParam<Scenario> {
  protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        tzset();
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        // The device clock runs with the engine's real time, from wherever the test last set it.
        DailyManager::SetClock([this] {
            return clockBase + std::chrono::duration_cast<system_clock::duration>(
                                   std::chrono::duration<double>(engine::Time::realtimeSinceStartup()));
        });
    }
    void TearDown() override {
        DailyManager::SetClock({});
        rt.reset();
        engine::Prefs::Close();
        tz.reset();
        tzset();
    }

    // A new launch of the game whose scene holds the manager, its refresh wired before it wakes.
    void Launch() {
        rt.reset();
        engine::Prefs::Close();
        clockBase +=
            std::chrono::duration_cast<system_clock::duration>(std::chrono::duration<double>(ranFor));
        ranFor = 0;
        rt = std::make_unique<engine::Runtime>();
        engine::GameObject* go = engine::GameObject::Create("DailyManager");
        go->SetActive(false);
        go->AddComponent<DailyManager>()->RefreshDataCallback.AddPersistentListener([this] { ++refreshes; });
        go->SetActive(true);
    }

    std::unique_ptr<test::ScopedEnv> tz = std::make_unique<test::ScopedEnv>("TZ", "XYZ-8");
    test::ScratchFolder dir;
    std::unique_ptr<engine::Runtime> rt;
    system_clock::time_point clockBase;
    double ranFor = 0;  // real seconds of the current launch, carried into the clock at a restart
    int refreshes = 0;
};

TEST_P(DailyRefresh, HappensOncePerLocalDay) {
    const Scenario& s = GetParam();
    clockBase = s.start;
    Launch();
    ASSERT_EQ(refreshes, 1) << "a first start refreshes at once";
    for (std::size_t i = 0; i < s.actions.size(); ++i) {
        const Action& a = s.actions[i];
        SCOPED_TRACE("action " + std::to_string(i));
        switch (a.step) {
            case Step::RunSeconds:
                rt->AdvanceSeconds(a.seconds);
                ranFor += a.seconds;
                break;
            case Step::MoveClock:
                clockBase += std::chrono::duration_cast<system_clock::duration>(
                    std::chrono::duration<double>(a.seconds));
                break;
            case Step::Resume:
                rt->SetPaused(true);
                rt->SetPaused(false);
                break;
            case Step::Restart:
                Launch();
                break;
        }
        EXPECT_EQ(refreshes, a.refreshes);
        EXPECT_EQ(Common::PlayerPrefsExtend::GetInt(kSaveKey, -1), a.savedDay);
    }
}

// 2025-03-05 is day 64; 15:59:30 UTC is 23:59:30 on the local clock.
const auto kBeforeLocalMidnight = Utc(2025, 3, 5, 15, 59, 30);

INSTANTIATE_TEST_SUITE_P(
    Cases, DailyRefresh,
    ::testing::Values(
        // The periodic check comes every 60 s: the first one after local midnight refreshes, while the
        // UTC date has not changed; later checks that day do nothing.
        Scenario{
            "PassingLocalMidnightWhileRunning",
            kBeforeLocalMidnight,
            {{Step::RunSeconds, 29, 1, 64}, {Step::RunSeconds, 31.5, 2, 65}, {Step::RunSeconds, 300, 2, 65}}},
        Scenario{"TwoDayChangesSeenOnResume",
                 kBeforeLocalMidnight,
                 {{Step::Resume, 0, 1, 64},
                  {Step::MoveClock, kDay, 1, 64},
                  {Step::Resume, 0, 2, 65},
                  {Step::Resume, 0, 2, 65},
                  {Step::MoveClock, kDay, 2, 65},
                  {Step::Resume, 0, 3, 66}}},
        Scenario{"ClockSetBackOneDay",
                 Utc(2025, 3, 5, 4, 0, 0),
                 {{Step::MoveClock, -kHour, 1, 64},  // an hour back, still the same day
                  {Step::Resume, 0, 1, 64},
                  {Step::MoveClock, -kDay, 1, 64},
                  {Step::RunSeconds, 61, 2, 63}}},
        Scenario{"RestartOnTheSameDayAndTheNext",
                 Utc(2025, 3, 5, 1, 0, 0),
                 {{Step::RunSeconds, 10, 1, 64},
                  {Step::Restart, 0, 1, 64},
                  {Step::MoveClock, 12 * kHour, 1, 64},
                  {Step::Restart, 0, 1, 64},
                  {Step::MoveClock, 12 * kHour, 1, 64},
                  {Step::Restart, 0, 2, 65}}},
        // Day 365 of 2025 (after the non-leap 2025) to day 1 of 2026.
        Scenario{"NewYear",
                 Utc(2025, 12, 31, 15, 59, 30),
                 {{Step::RunSeconds, 61, 2, 1}, {Step::Restart, 0, 2, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
