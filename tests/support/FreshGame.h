#pragma once
#include <memory>

#include "MyCommon/Logger/CLogger.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/thread/MainThread.h"
#include "platform/FakeAdvertSdk.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/ScratchFolder.h"

namespace test {

// The store and the log start over in the fresh data folder `dir`.
inline void OpenFreshStore(const ScratchFolder& dir) {
    engine::Debug::SetConsoleEcho(false);
    engine::Prefs::Close();
    engine::Application::SetPersistentDataPath(dir.path().string());
    Common::CLogger::Reset();
}
inline void CloseFreshStore() {
    Common::CLogger::Reset();
    engine::Prefs::Close();
}
// A test's member that opens the fresh store when made and closes it when gone (declare it after the
// folder and after whatever must exist before the store opens).
struct FreshStore {
    explicit FreshStore(const ScratchFolder& dir) { OpenFreshStore(dir); }
    ~FreshStore() { CloseFreshStore(); }
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;
};

// A scene test's game on the fresh data folder `dir`: the store and the log start over, and the
// scripted platform and adverts stand in for the real ones.
inline void OpenFreshGame(const ScratchFolder& dir) {
    OpenFreshStore(dir);
    platform::PlatformServices::platform = std::make_shared<platform::FakePlatformSdk>();
    platform::PlatformServices::adverts = std::make_shared<platform::FakeAdvertSdk>();
}

// Undoes OpenFreshGame: the platform gone, posted work dropped, the log and the store closed.
inline void CloseFreshGame() {
    platform::PlatformServices::Reset();
    engine::MainThread::Clear();
    CloseFreshStore();
}

}  // namespace test
