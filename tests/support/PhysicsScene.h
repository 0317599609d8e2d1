#pragma once
// Shared set-up of the physics tests: a runtime stepping one fixed step per frame, and builders for
// the objects a coin board is made of.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Physics2D.h"

namespace physics_test {

// Writes every trigger callback into a journal ("<self> enter <other>") and runs an optional action.
class TriggerProbe : public engine::Behaviour {
    ZORBEL_COMPONENT(TriggerProbe)
public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(engine::Collider2D&)> onEnter, onExit;
    void OnTriggerEnter2D(engine::Collider2D& other) override {
        std::string line = gameObject()->name + " enter " + other.gameObject()->name;
        if (journal) journal->push_back(line);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(engine::Collider2D& other) override {
        std::string line = gameObject()->name + " exit " + other.gameObject()->name;
        if (journal) journal->push_back(line);
        if (onExit) onExit(other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }

    engine::Physics2DSystem& physics() { return engine::Physics2D::system(); }
    void Steps(int n) { rt.RunFrames(n); }

    engine::GameObject* Coin(const std::string& name, engine::Vector2 at, float radius = 0.25f) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::Rigidbody2D>();
        go->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        go->AddComponent<TriggerProbe>()->journal = &journal;
        return go;
    }
    engine::GameObject* Box(const std::string& name, engine::Vector2 at, engine::Vector2 size, bool trigger) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        go->AddComponent<TriggerProbe>()->journal = &journal;
        return go;
    }
    static engine::Rigidbody2D* Body(engine::GameObject* go) {
        return go->GetComponent<engine::Rigidbody2D>();
    }
    static TriggerProbe* Probe(engine::GameObject* go) { return go->GetComponent<TriggerProbe>(); }
    static std::vector<std::string> Names(const std::vector<engine::Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject()->name);
        return out;
    }

    // One fixed step (1/50 s) per frame, so a test counts steps exactly.
    engine::Runtime rt{engine::RuntimeOptions{nullptr, 0.02}};
    std::vector<std::string> journal;
};

}  // namespace physics_test
