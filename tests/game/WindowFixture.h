#pragma once
// A 540 x 960 screen with an overlay canvas and an event system, the real string table, and the store
// and logger in a scratch folder. Presses go through the UI module as a player's would.
#include <gtest/gtest.h>

#include <string>

#include "MyCommon/Logger/CLogger.h"
#include "engine/Engine.h"
#include "engine/localization/Localization.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

namespace window_test {

// Set up before the runtime exists, torn down after it is gone.
class Environment {
  public:
    Environment() {
        engine::Debug::SetConsoleEcho(false);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        Common::CLogger::Reset();
        engine::Localization::SetFolder(std::string(ZORBEL_CONTENT_DIR) + "/strings");
    }
    ~Environment() {
        engine::Localization::Reset();
        Common::CLogger::Reset();
        engine::Prefs::Close();
    }
    // English texts whatever the machine's locale.
    test::ScopedEnv lcAll{"LC_ALL", std::nullopt};
    test::ScopedEnv lang{"LANG", std::nullopt};
    test::ScopedEnv localeEnv{"ZORBEL_LOCALE", std::nullopt};
    test::ScratchFolder dir;
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::UISystem::Instance().SetScreenSize({540, 960});
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* go = engine::GameObject::Create("Canvas");
        go->ReplaceTransform<engine::RectTransform>();
        canvas = go->AddComponent<engine::Canvas>();
    }

    // The centre of a control on the screen (an overlay canvas's world space is the screen).
    static engine::Vector2 Centre(const engine::Component* c) {
        auto* r = dynamic_cast<const engine::RectTransform*>(c->transform());
        auto k = r->GetWorldCorners();
        return {(k[0].x + k[2].x) / 2, (k[0].y + k[2].y) / 2};
    }
    void Tap(engine::Vector2 at) {
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Began});
        rt.RunFrames(1);
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Ended});
        rt.RunFrames(1);
    }
    void Tap(const engine::Component* c) { Tap(Centre(c)); }

    Environment env;
    test::LogCapture log;
    engine::Runtime rt;
    engine::Canvas* canvas = nullptr;
};

}  // namespace window_test
