/*
 * Static entry points to 2D physics, bundled with the collider and body headers so that game code
 * needs one include. The class holds no state; system() looks the module up in the current Runtime
 * on each call.
 */
#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2DSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// The physics module's facade for game code.
class Physics2D {
public:
    // All bits set, so no layer is masked out.
    static constexpr int AllLayers = ~0;
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = AllLayers);
    static void SyncTransforms();
    static Physics2DSystem& system() { return Runtime::Current().Get<Physics2DSystem>(); }
};

}  // namespace engine
