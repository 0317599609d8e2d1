/*
 * Advances tweens, particle systems and floating texts once a frame, in that order, and walks the
 * live particles and texts for whoever draws them. Running texts are kept sorted by the wake
 * number that Register gives them, so Register must come before TextStarted. While the texts are
 * being stepped, starts and stops must not disturb the walk: a stopped text leaves an empty entry,
 * and a start that belongs behind the walk is put aside. LateFrame tidies up both afterwards.
 */
#include "engine/effects/EffectsSystem.h"

#include <algorithm>

#include "engine/core/Barrier.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {

void EffectsSystem::LateFrame() {
    StepTweens();

    float dt = Time::deltaTime();
    std::erase_if(particleSystems_, [](const Ref<ParticleSystem>& r) { return !r; });
    // By index, with the size read anew each turn, since a step may register more systems and move
    // the list; those are reached in this same loop.
    for (std::size_t i = 0; i < particleSystems_.size(); ++i) {
        ParticleSystem* ps = particleSystems_[i].get();
        if (ps && ps->isRunning() && ps->IsAlive()) ps->Step(dt, gravity);
    }

    // A step may end texts or start others. One that was awake when the walk began and starts ahead
    // of it steps in its place; the rest wait for the next frame.
    textsWokenBeforeStep_ = textsWoken_;
    steppingTexts_ = true;
    for (textAt_ = 0; textAt_ < runningTexts_.size(); ++textAt_)
        if (FloatingText* t = runningTexts_[textAt_].text) t->Step(dt);
    // Must be cleared before the late texts are handed to TextStarted, which would otherwise push
    // them back onto the very list being read.
    steppingTexts_ = false;
    std::erase_if(runningTexts_, [](const RunningText& r) { return !r.text; });
    for (const RunningText& r : textsStartedLate_) TextStarted(r.text);
    textsStartedLate_.clear();
}

void EffectsSystem::StepTweens() {
    double now = Time::timeAsDouble();
    // Callbacks may start new tweens; those wait for the next frame.
    tweensStepped_.assign(tweens_.begin(), tweens_.end());
    for (auto& s : tweensStepped_) {
        if (!s->alive) continue;
        Transform* t = s->target.get();
        // A tween whose target is gone or about to go ends without calling its completion
        // callback.
        if (!t || t->IsDestroyPending()) {
            s->alive = false;
            s->onComplete = nullptr;
            continue;
        }
        double elapsed = now - s->startTime;
        // A start time still ahead leaves the target where it is.
        if (elapsed <= 0) continue;
        // Started at 10 with seconds 2, at time 10.5 this gives 0.25. A length of zero gives 1, so
        // the target jumps straight to its end.
        float k = s->seconds > 0 ? static_cast<float>(elapsed / s->seconds) : 1.f;
        if (k < 1) {
            float e = Tween::Evaluate(s->ease, k);
            t->SetPosition(s->from + (s->to - s->from) * e);
            continue;
        }
        // Sets the end itself instead of an eased value, so neither rounding nor the curve leaves
        // the target slightly off.
        t->SetPosition(s->to);
        // The tween is marked dead and its callback taken out before the call, so code inside the
        // callback no longer finds it in activeTweenCount.
        s->alive = false;
        auto done = std::move(s->onComplete);
        s->onComplete = nullptr;
        if (done) Guarded("Tween.OnComplete", done);
    }
    tweensStepped_.clear();
    std::erase_if(tweens_, [](const auto& s) { return !s->alive; });
}

int EffectsSystem::activeTweenCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->alive && s->target; }));
}

// Follows the world's walk rather than particleSystems_, so the order of visits doesn't depend on
// the order of registration. The list serves here just to skip the walk when it is empty.
void EffectsSystem::ForEachParticleSystem(const std::function<void(const ParticleSystem&)>& visit) const {
    if (particleSystems_.empty() || !World::HasCurrent()) return;
    World::Current().Walk(false, [&](GameObject* go) {
        for (ParticleSystem* ps : go->GetComponents<ParticleSystem>())
            if (ps->isRunning() && ps->particleCount() > 0) visit(*ps);
        return true;
    });
}

void EffectsSystem::VisitParticles(
    const std::function<void(const ParticleSystem&, const Particle&)>& visit) const {
    ForEachParticleSystem([&](const ParticleSystem& ps) {
        for (const Particle& p : ps.particles()) visit(ps, p);
    });
}

void EffectsSystem::ForEachFloatingText(const std::function<void(const FloatingText&)>& visit) const {
    if (runningTexts_.empty() || !World::HasCurrent()) return;
    World::Current().Walk(false, [&](GameObject* go) {
        for (FloatingText* t : go->GetComponents<FloatingText>())
            if (t->isRunning()) visit(*t);
        return true;
    });
}

void EffectsSystem::Register(ParticleSystem* ps) { particleSystems_.emplace_back(ps); }
void EffectsSystem::Unregister(ParticleSystem* ps) {
    std::erase_if(particleSystems_, [ps](const Ref<ParticleSystem>& r) { return !r || r.get() == ps; });
}
// The number stays with the text, so a label that is hidden and shown again returns to its old
// place in the order.
void EffectsSystem::Register(FloatingText* text) { text->wakeOrder_ = ++textsWoken_; }
void EffectsSystem::Unregister(FloatingText* text) { TextStopped(text); }

// If the walk is at wake number 5 and 8 was the last given out before it began, a text numbered 7
// goes in ahead and is stepped this frame, while 3 or 9 is put aside. An insertion during the walk
// therefore lands behind textAt_ in the list and doesn't shift it.
void EffectsSystem::TextStarted(FloatingText* text) {
    if (steppingTexts_ &&
        (text->wakeOrder_ > textsWokenBeforeStep_ || text->wakeOrder_ <= runningTexts_[textAt_].wakeOrder)) {
        textsStartedLate_.push_back({text->wakeOrder_, text});
        return;
    }
    auto at = std::upper_bound(runningTexts_.begin(), runningTexts_.end(), text->wakeOrder_,
                               [](std::uint64_t o, const RunningText& r) { return o < r.wakeOrder; });
    runningTexts_.insert(at, {text->wakeOrder_, text});
}

void EffectsSystem::TextStopped(FloatingText* text) {
    std::erase_if(textsStartedLate_, [text](const RunningText& r) { return r.text == text; });
    auto it = std::find_if(runningTexts_.begin(), runningTexts_.end(),
                           [text](const RunningText& r) { return r.text == text; });
    if (it == runningTexts_.end()) return;
    // Erasing would shift the entries under textAt_. The emptied entry keeps its wakeOrder, which
    // TextStarted still needs for comparing and for the sorted insert.
    if (steppingTexts_) it->text = nullptr;
    else runningTexts_.erase(it);
}
void EffectsSystem::AddTween(std::shared_ptr<detail::TweenState> tween) { tweens_.push_back(std::move(tween)); }

}  // namespace engine
