#pragma once
#include <cstdint>

namespace engine::detail {

// Moves on whenever the shape of the scene changes: an object reparented or its transform swapped, a
// component added or destroyed. What is derived from an object's ancestors and their components (the
// canvas groups above a control, say) is kept until it moves.
inline std::uint64_t hierarchyEpoch = 1;
inline void HierarchyChanged() { ++hierarchyEpoch; }

// Moves on whenever the canvas groups above some object may be others than before: an object
// reparented or its transform swapped, a canvas group made or freed. Narrower than the hierarchy
// epoch, which every component added or destroyed anywhere moves.
inline std::uint64_t canvasGroupEpoch = 1;
inline void CanvasGroupsChanged() { ++canvasGroupEpoch; }

}  // namespace engine::detail
