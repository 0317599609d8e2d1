#pragma once
#include <chrono>
#include <functional>
#include <string_view>

#include "MyCommon/MonoSingleton.h"
#include "engine/ui/UIEvent.h"

namespace Common {

// Raises the scene-wired refresh once per calendar day of the device's local clock: the day is
// checked at set-up, every 60 seconds of real time and on every resume, and compared by its number
// within the year with the day of the last refresh, saved under "LastDayOfYear_DailyManager".
// Nothing in the code creates it; a scene that wants daily refreshes places one.
class DailyManager : public MonoSingleton<DailyManager> {
    ZORBEL_COMPONENT(DailyManager)
  public:
    static std::string_view FullName() { return "Common.DailyManager"; }

    // The local hour before which a change of less than two days waits; with 0 nothing waits.
    static constexpr int RefreshHour = 0;

    // Where the date and time come from: a point in time, read in the device's local time zone.
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    // Empty: the system clock. Set it before the manager wakes, which checks the day at once.
    static void SetClock(WallClock clock);

    // The refresh, wired by the scene (its persistent listeners); may have no listener at all.
    engine::UIEvent<> RefreshDataCallback;

    void Init() override;

  protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    static constexpr int RefreshCheckTime = 60;
    static constexpr const char* SaveKey = "LastDayOfYear_DailyManager";

    void CheckRefresh();
    void RefreshData();

    double lastCheckTime = 0;
};

}  // namespace Common
