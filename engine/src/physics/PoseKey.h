#pragma once
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/core/Transform.h"

namespace engine::physics {

// Identifies the pose of a transform chain: changes when any transform from `t` up to (not including)
// `stop` changes its pose or its parent. For the whole chain the transform's world version says it.
inline std::uint64_t PoseKey(const Transform* t, const Transform* stop = nullptr) {
    if (!stop) return t ? t->worldVersion() : 0;
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (; t && t != stop; t = t->parent()) {
        h = (h ^ reinterpret_cast<std::uintptr_t>(t)) * 0x100000001b3ull;
        h = (h ^ t->poseVersion()) * 0x100000001b3ull;
    }
    return h;
}

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

}  // namespace engine::physics
