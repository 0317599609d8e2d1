#pragma once
#include <memory>

#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// Draws the particles of the ParticleSystem on its own object as part of the interface: in hierarchy
// order among the other graphics (so over a window's panel when it comes after it), faded by the
// canvas groups above it. Such a system is left out of the board's own particle drawing. The
// particles' positions are the system's world positions, which on a screen canvas are screen pixels;
// their size is scaled as the object is.
class UIParticles final : public Graphic, public ParticleDrawer {
    ZORBEL_COMPONENT(UIParticles)
public:
    UIParticles() { raycastTarget = false; }
    UIParticles(const UIParticles& o) = default;

    void Populate(UIDrawList& out, const UIDrawState& state) const override;

private:
    mutable std::shared_ptr<Sprite> dot_;
};

}  // namespace engine
