/*
 * Makes a text rise and fade, then hides or destroys its object. Waking registers it with
 * EffectsSystem, activation starts or stops it there, and EffectsSystem then calls Step each frame
 * while it runs.
 */
#include "engine/effects/FloatingText.h"

#include "engine/app/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/effects/EffectsSystem.h"

namespace engine {

FloatingText::FloatingText(const FloatingText& o) : Component(o) { CopyFieldsFrom(o); }

// Takes over the settings but not elapsed_, finished_ or wakeOrder_, so a copy has its own fade
// and its own place in the order.
void FloatingText::CopyFieldsFrom(const FloatingText& o) {
    text = o.text;
    color = o.color;
    riseSpeed = o.riseSpeed;
    fadeTime = o.fadeTime;
    fontSize = o.fontSize;
    outline = o.outline;
    deactivateWhenDone = o.deactivateWhenDone;
}

// With fadeTime 2, elapsed_ 0.5 and an alpha of 0.8 the result has alpha 0.6. A fadeTime of zero
// gives full transparency.
Color FloatingText::currentColor() const {
    float left = fadeTime > 0 ? 1.f - elapsed_ / fadeTime : 0.f;
    Color c = color;
    c.a *= Mathf::Clamp01(left);
    return c;
}

void FloatingText::EngineAwake() {
    if (Runtime::HasCurrent()) Runtime::Current().Get<EffectsSystem>().Register(this);
}

void FloatingText::EngineActivate(bool running) {
    // A pooled label shown again starts its rise afresh.
    if (running) {
        elapsed_ = 0;
        finished_ = false;
    }
    if (!Runtime::HasCurrent()) return;
    if (auto* fx = Runtime::Current().Find<EffectsSystem>()) {
        if (running) fx->TextStarted(this);
        else fx->TextStopped(this);
    }
}

void FloatingText::EngineDestroy() {
    if (!Runtime::HasCurrent()) return;
    if (auto* fx = Runtime::Current().Find<EffectsSystem>()) fx->Unregister(this);
}

void FloatingText::Step(float deltaSeconds) {
    if (finished_) return;
    elapsed_ += deltaSeconds;
    transform()->Translate({0, riseSpeed * deltaSeconds, 0});
    if (elapsed_ >= fadeTime) {
        elapsed_ = fadeTime > 0 ? fadeTime : 0;
        // Set before the object is hidden or destroyed, so a further Step does nothing until
        // activation resets it.
        finished_ = true;
        if (deactivateWhenDone)
            gameObject()->SetActive(false);
        else
            gameObject()->world().Destroy(gameObject());
    }
}

}  // namespace engine
