#include "MyCommon/DataPersistence/SaveProblemTip.h"

#include <optional>

#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/Logger/FileLogRecorder.h"
#include "engine/store/Prefs.h"

namespace Common {
namespace {

struct State {
    std::mutex m;
    std::optional<std::string> waiting;
    std::uint64_t toldIn = 0;
};
State& S() {
    static State s;
    return s;
}

void Note(const std::string& reason) {
    // The console has the store's own line; the general file gets it here.
    CLogger::generalRecorder().LogError("Prefs: " + reason);
    std::lock_guard lock(S().m);
    if (!S().waiting) S().waiting = reason;
}

}  // namespace

bool SaveProblemTip::toldThisRun() {
    std::lock_guard lock(S().m);
    return S().toldIn == engine::Runtime::generation();
}

void SaveProblemTip::Awake() {
    // The general file is made now, with room kept for these reports: a save fails when the disk is
    // full, and by then a file made on first report could not take a line.
    CLogger::generalRecorder();
    engine::Prefs::SetProblemListener(Note);
    // A store opened before this woke (read-only, say) has told nobody yet.
    std::string now = engine::Prefs::Problem();
    if (!now.empty()) Note(now);
}

void SaveProblemTip::Update() {
    std::string reason;
    {
        std::lock_guard lock(S().m);
        if (!S().waiting) return;
        reason = *S().waiting;
        S().waiting.reset();
        if (S().toldIn == engine::Runtime::generation()) return;
        S().toldIn = engine::Runtime::generation();
    }
    if (ShowTip) ShowTip(LanguageManager::GetStringByKey(tipKey, {reason}));
}

void SaveProblemTip::OnDestroy() { engine::Prefs::SetProblemListener(nullptr); }

}  // namespace Common
