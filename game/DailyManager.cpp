/*
 * Decides when a new local day has begun and raises the refresh. Init, Update and a resume all
 * lead to CheckRefresh, which compares day numbers; Update merely spaces its checks by real time.
 */
#include "DailyManager.h"

#include <ctime>

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"

namespace Common {
namespace {
DailyManager::WallClock& Clock() {
    static DailyManager::WallClock clock;
    return clock;
}

std::tm LocalNow() {
    auto now = Clock() ? Clock()() : std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
}  // namespace

void DailyManager::SetClock(WallClock clock) { Clock() = std::move(clock); }

void DailyManager::Init() {
    MonoSingleton<DailyManager>::Init();
    CheckRefresh();
    lastCheckTime = engine::Time::realtimeSinceStartup();
}

void DailyManager::Update() {
    double now = engine::Time::realtimeSinceStartup();
    if (now - lastCheckTime > RefreshCheckTime) {
        lastCheckTime = now;
        CheckRefresh();
    }
}

void DailyManager::OnApplicationPause(bool paused) {
    if (!paused) CheckRefresh();
}

void DailyManager::CheckRefresh() {
    const std::tm now = LocalNow();
    const int last = PlayerPrefsExtend::GetInt(SaveKey, -1);
    const int today = now.tm_yday + 1;
    if (last == today) return;
    // A smaller day number is a new year (or a clock set back): count on from the end of last year.
    const int lastYearLength = IsLeap(now.tm_year + 1900 - 1) ? 366 : 365;
    // From day 365 of a 365-day year to day 1 gives 1 + 365 - 365 = 1 day. With nothing saved last
    // is -1, so even day 1 counts as 2 days and does not wait for the hour.
    const int days = today > last ? today - last : today + lastYearLength - last;
    if (days < 2 && now.tm_hour < RefreshHour) return;
    // Saved before the callback, so a check triggered from a listener finds today's number and
    // returns.
    PlayerPrefsExtend::SaveInt(SaveKey, today);
    RefreshData();
}

void DailyManager::RefreshData() { RefreshDataCallback.Invoke(); }

}  // namespace Common
