#pragma once
#include "engine/ui/UIDrawList.h"

namespace engine::detail {

// Rewrites the mask shapes (a colour with a round or rectangular hole) as plain rectangles and
// toolkit pictures, so a renderer needs only solid, sprite and picture quads. Other commands are
// passed through unchanged.
void ExpandMaskShapes(const UIDrawCommand& cmd, UIDrawList& out);

}  // namespace engine::detail
