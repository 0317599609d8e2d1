/*
 * Turns the particles of the ParticleSystem found through GetComponent into screen-space sprite
 * quads for the UI draw list, reading them afresh on each call and keeping only the dot sprite,
 * which is made on first need.
 */
#include "engine/ui/UIParticles.h"

#include "engine/core/GameObject.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Shape.h"

namespace engine {

void UIParticles::Populate(UIDrawList& out, const UIDrawState& state) const {
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system || system->particles().empty()) return;
    if (!dot_) {
        ShapeDesc d;
        d.width = d.height = 32;
        dot_ = MakeShapeSprite(d, "UIParticle");
    }
    const Color tint = DrawColor(state);
    const float scale = transform()->lossyScale().x;
    for (const Particle& p : system->particles()) {
        Vector2 at = RectTransformUtility::WorldToScreenPoint(state.camera, {p.position.x, p.position.y, 0});
        // The scale comes from x alone: size 10 at scale 2 gives a half of 10, so a quad 20 wide.
        float half = p.size * scale / 2;
        // The negated test also skips NaN, which half <= 0 would let through.
        if (!(half > 0)) continue;
        UIDrawCommand cmd;
        cmd.kind = UIDrawCommand::Kind::Sprite;
        cmd.source = this;
        cmd.sprite = dot_;
        cmd.color = {p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
        cmd.clipped = state.clipped;
        cmd.clip = state.clip;
        cmd.corners[0] = {at.x - half, at.y - half};
        cmd.corners[1] = {at.x - half, at.y + half};
        cmd.corners[2] = {at.x + half, at.y + half};
        cmd.corners[3] = {at.x + half, at.y - half};
        out.push_back(std::move(cmd));
    }
}

}  // namespace engine
