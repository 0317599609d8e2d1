#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Object.h"
#include "engine/effects/FloatingText.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/Tween.h"

namespace engine {

class Renderer;
class Sprite;
class Texture;

// The effects module: after LateUpdate it advances tweens, then particle systems, then floating
// texts, all in scaled time. It draws its particles and floating texts through the render module's
// draw hooks, in hierarchy order.
class EffectsSystem final : public System {
public:
    EffectsSystem();
    void LateFrame() override;

    // What particles fall under at gravityModifier 1 (the physics world's default).
    Vector2 gravity{0, -9.81f};

    // Running systems that have particles to show, in hierarchy order.
    void ForEachParticleSystem(const std::function<void(const ParticleSystem&)>& visit) const;
    void VisitParticles(const std::function<void(const ParticleSystem&, const Particle&)>& visit) const;
    // Floating texts on active objects, in hierarchy order.
    void ForEachFloatingText(const std::function<void(const FloatingText&)>& visit) const;

    int activeTweenCount() const;

    // Component and tween hooks.
    void Register(ParticleSystem* ps);
    void Unregister(ParticleSystem* ps);
    void Register(FloatingText* text);
    void Unregister(FloatingText* text);
    void TextStarted(FloatingText* text);
    void TextStopped(FloatingText* text);
    void AddTween(std::shared_ptr<detail::TweenState> tween);

private:
    void StepTweens();
    void DrawParticles(Renderer& r);
    void DrawFloatingTexts(Renderer& r);
    std::shared_ptr<Sprite> particleDot_;
    // Text pictures by the layout's picture id, dropped when a frame no longer uses them.
    std::unordered_map<std::uint64_t, std::shared_ptr<Texture>> textTextures_;
    std::vector<Ref<ParticleSystem>> particleSystems_;
    // Running texts in the order they woke, the order they step in. While they step, the slot of one
    // that stops is emptied, and cleared away once the walk is done.
    struct RunningText {
        std::uint64_t wakeOrder;
        FloatingText* text;
    };
    std::vector<RunningText> runningTexts_;
    // Texts that started during the walk behind it, or woke during it: they step from the next frame.
    std::vector<RunningText> textsStartedLate_;
    std::uint64_t textsWoken_ = 0;
    bool steppingTexts_ = false;
    std::size_t textAt_ = 0;
    std::uint64_t textsWokenBeforeStep_ = 0;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    // The copy a frame's tween step walks, kept so that its room is not made again every frame.
    std::vector<std::shared_ptr<detail::TweenState>> tweensStepped_;
};

}  // namespace engine
