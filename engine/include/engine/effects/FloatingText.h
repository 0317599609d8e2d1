#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class EffectsSystem;

// A world-space label that rises and fades out, then destroys its object (or, kept for reuse, switches
// it off). It holds state only; the text drawer reads `text`, `currentColor()`, `fontSize` and the
// transform (position and scale).
class FloatingText final : public Component {
    ZORBEL_COMPONENT(FloatingText)
public:
    std::string text;
    Color color = Color::white();
    float riseSpeed = 1;    // world units per second, upwards
    float fadeTime = 1;     // seconds from full colour to transparent; the object goes then
    float fontSize = 0.5f;  // line height in world units
    bool outline = true;    // drawn with a white edge round the letters
    // When the fade is over the object is switched off instead of destroyed, for a pool to show it again.
    bool deactivateWhenDone = false;

    FloatingText() = default;
    FloatingText(const FloatingText& o);  // the editor fields only
    // Takes the editor fields of `o`, as a copy would have them; what it has shown so far stays.
    void CopyFieldsFrom(const FloatingText& o);
    ~FloatingText() override = default;

    // `color` with its alpha faded by the time shown so far.
    Color currentColor() const;
    float elapsed() const { return elapsed_; }

protected:
    void EngineAwake() override;
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

private:
    friend class EffectsSystem;
    void Step(float deltaSeconds);
    float elapsed_ = 0;
    bool finished_ = false;
    std::uint64_t wakeOrder_ = 0;  // given by the effects module when it wakes
};

}  // namespace engine
