// A scene object kept for code that asks for it every frame answers as a fresh look-up would: after
// the kept one is destroyed, hidden away or replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/KeptObject.h"
#include "engine/Engine.h"

namespace {

class Marker : public engine::Behaviour {
    ZORBEL_COMPONENT(Marker)
  public:
    Marker() = default;
    Marker(const Marker& o) : engine::Behaviour(o) {}
};

class KeptObjectTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    static Marker* Make(const std::string& name) { return engine::GameObject::Create(name)->AddComponent<Marker>(); }
    engine::Runtime rt;
};

TEST_F(KeptObjectTest, AnswersAsAFreshLookUpAfterEachChange) {
    Marker* first = Make("First");
    KeptObject<Marker> kept;
    EXPECT_EQ(kept.get(), first);

    // Replaced: the kept one is destroyed and another made in its place.
    Marker* second = Make("Second");
    engine::Destroy(first->gameObject());
    rt.RunFrames(1);
    EXPECT_EQ(kept.get(), second);

    // Hidden away: the kept one leaves the active hierarchy while another is there.
    Marker* third = Make("Third");
    second->gameObject()->SetActive(false);
    EXPECT_EQ(kept.get(), third);

    // Gone: none is left active.
    third->gameObject()->SetActive(false);
    EXPECT_EQ(kept.get(), nullptr);
    second->gameObject()->SetActive(true);
    EXPECT_EQ(kept.get(), second);
    engine::Destroy(second->gameObject());
    engine::Destroy(third->gameObject());
    rt.RunFrames(1);
    EXPECT_EQ(kept.get(), nullptr);
}

TEST_F(KeptObjectTest, WhatTheSceneWiredIsKeptUntilItIsDestroyed) {
    Marker* earlier = Make("Earlier");
    Marker* wired = Make("Wired");
    KeptObject<Marker> kept;
    kept = wired;
    EXPECT_EQ(kept.get(), wired);
    engine::Destroy(wired->gameObject());
    rt.RunFrames(1);
    EXPECT_EQ(kept.get(), earlier);
}

}  // namespace
