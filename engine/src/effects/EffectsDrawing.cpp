// How the effects module draws what it shows: particles and floating texts, through the render
// module's draw hooks (the renderer itself knows nothing of effects).
#include "engine/effects/EffectsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderModule.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace engine {

EffectsSystem::EffectsSystem() {
    // Room for a busy board's numbers from the start, so that showing them makes none.
    runningTexts_.reserve(64);
    if (!Runtime::HasCurrent()) return;
    auto& render = Runtime::Current().Get<RenderModule>();
    render.AddDrawHook(RenderModule::kParticleDrawOrder, [this](Renderer& r) { DrawParticles(r); });
    render.AddDrawHook(RenderModule::kFloatingTextDrawOrder, [this](Renderer& r) { DrawFloatingTexts(r); });
}

void EffectsSystem::DrawFloatingTexts(Renderer& r) {
    // Laid out at the size it takes on screen, so the letters stay sharp.
    float pixelsPerUnit = (r.WorldToScreen({0, 1}) - r.WorldToScreen({0, 0})).magnitude();
    if (pixelsPerUnit <= 0) return;
    std::unordered_map<std::uint64_t, std::shared_ptr<Texture>> used;
    ForEachFloatingText([&](const FloatingText& ft) {
        if (ft.text.empty()) return;
        Vector3 scale = ft.transform()->lossyScale();
        TextSettings ts;
        ts.text = ft.text;
        ts.pixelSize = std::max(1, static_cast<int>(std::lround(ft.fontSize * scale.y * pixelsPerUnit)));
        ts.color = Color::white();
        ts.rich = false;
        ts.bold = true;
        ts.horizontalOverflow = HorizontalWrapMode::Overflow;
        ts.verticalOverflow = VerticalWrapMode::Overflow;
        ts.alignment = TextAnchor::MiddleCenter;
        auto laid = TextLayout::Layout(ts);
        if (!laid || !laid->bitmap) return;
        const UIBitmap& bmp = *laid->bitmap;
        auto& tex = used[bmp.id];
        if (!tex) {
            auto it = textTextures_.find(bmp.id);
            tex = it != textTextures_.end() ? it->second : BitmapToTexture(bmp);
        }
        Vector3 at = ft.transform()->position();
        Vector2 size{bmp.width / pixelsPerUnit, bmp.height / pixelsPerUnit};
        Color colour = ft.currentColor();
        // A white outline keeps the number readable over pegs, runes and coins of any colour: the
        // same letters in white, shifted all round, under the coloured ones.
        if (ft.outline) {
            const float step = std::max(1.f, static_cast<float>(ts.pixelSize) / 14.f) / pixelsPerUnit;
            const Color edge{1, 1, 1, colour.a};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy)
                        r.DrawTexture(*tex, nullptr, {at.x + dx * step, at.y + dy * step}, size, 0, edge);
        }
        r.DrawTexture(*tex, nullptr, {at.x, at.y}, size, 0, colour);
    });
    textTextures_ = std::move(used);
}

void EffectsSystem::DrawParticles(Renderer& r) {
    if (!particleDot_) {
        ShapeDesc dot;
        dot.width = dot.height = 32;
        particleDot_ = MakeShapeSprite(dot, "particle");
    }
    VisitParticles([&](const ParticleSystem& system, const Particle& p) {
        // A system whose object draws it (the interface does, among its graphics) is left out here.
        if (system.GetComponent<ParticleDrawer>()) return;
        r.DrawSprite(*particleDot_, p.position, {p.size, p.size}, p.rotation, p.color);
    });
}

}  // namespace engine
