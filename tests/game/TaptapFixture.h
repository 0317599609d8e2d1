#pragma once
// The platform component with scripted platform and advert services in place of the real ones.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Taptap/TaptapInit.h"
#include "engine/Engine.h"
#include "engine/app/Settings.h"
#include "engine/thread/MainThread.h"
#include "platform/FakeAdvertSdk.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/LogCapture.h"

namespace taptap_test {

class TaptapTest : public ::testing::Test {
  protected:
    TaptapTest() {
        engine::Debug::SetConsoleEcho(false);
        engine::MainThread::Clear();
        platform::PlatformServices::platform = platformSdk;
        platform::PlatformServices::adverts = adSdk;
    }
    ~TaptapTest() override {
        platformSdk->delivery.JoinWorkers();
        adSdk->delivery.JoinWorkers();
        platform::PlatformServices::Reset();
        engine::MainThread::Clear();
        engine::Settings::Clear();
    }

    TaptapInit* Start() {
        taptap = engine::GameObject::Create("TaptapInit")->AddComponent<TaptapInit>();
        return taptap;
    }
    TaptapAD& ad() { return *taptap->taptapAD.get(); }
    // Signs in and lets the advert service start and load its first video.
    void StartSignedIn() {
        Start();
        rt.RunFrames(3);
        ASSERT_EQ(taptap->signInState(), TaptapInit::SignIn::SignedIn);
        ASSERT_NE(ad().currentAd(), nullptr);
    }
    // Frames until `done` holds, or a generous real-time cap passes (answers may come from workers).
    bool FramesUntil(const std::function<bool()>& done, double capSeconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            rt.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test::LogCapture log;
    engine::Runtime rt;
    std::shared_ptr<platform::FakePlatformSdk> platformSdk = std::make_shared<platform::FakePlatformSdk>();
    std::shared_ptr<platform::FakeAdvertSdk> adSdk = std::make_shared<platform::FakeAdvertSdk>();
    TaptapInit* taptap = nullptr;
};

}  // namespace taptap_test
