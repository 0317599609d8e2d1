#pragma once
#include <functional>
#include <mutex>
#include <string>

#include "engine/Engine.h"

namespace Common {

// Makes a failing save impossible to miss: every problem of the preferences store goes into the
// general log file, and once per run the player is told, as a tip with the reason, that progress
// cannot be saved. The store reports from whichever thread met the problem, with itself locked, so
// the reason is only noted there and the tip shown from the next frame on the main thread.
class SaveProblemTip : public engine::Behaviour {
    ZORBEL_COMPONENT(SaveProblemTip)
  public:
    static constexpr const char* tipKey = "SaveFailed";

    SaveProblemTip() = default;
    SaveProblemTip(const SaveProblemTip& o) : engine::Behaviour(o), ShowTip(o.ShowTip) {}

    // How the tip reaches the player (the tips service in the game).
    std::function<void(const std::string&)> ShowTip;

    // Whether this run has told the player already.
    static bool toldThisRun();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Common
