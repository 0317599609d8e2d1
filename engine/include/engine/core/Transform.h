#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

// Told whenever a watched transform's world pose may have changed (its own pose, a parent's, or its
// place in the hierarchy), so that work derived from the pose is redone only for what moved.
class TransformWatcher {
public:
    virtual void OnWorldPoseChanged() = 0;

protected:
    ~TransformWatcher() = default;

private:
    friend class Transform;
    TransformWatcher* nextWatcher_ = nullptr;
};

// Position, z rotation (degrees, counter-clockwise) and scale, relative to the parent; ordered children.
class Transform : public Component {
    ZORBEL_COMPONENT(Transform)
public:
    Transform();
    Transform(const Transform& o);  // copies the local pose, not the place in a hierarchy
    ~Transform() override = default;

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default; with `worldPositionStays` false keeps the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;  // itself counts, as in the engine's own rule
    // A direct child by name, or a path "a/b/c" of names below this one.
    Transform* Find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    float localAngle() const { return localAngle_; }
    void SetLocalAngle(float degrees);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    Vector3 position() const { return positionKnown_ ? worldPosition_ : WorkOutPosition(); }
    void SetPosition(Vector3 p);
    float angle() const { return angleKnown_ ? worldAngle_ : WorkOutAngle(); }
    void SetAngle(float degrees);
    // Both at once, as one change (the world pose is recomputed and reported once, not twice).
    void SetPositionAndAngle(Vector3 p, float degrees);
    Vector3 lossyScale() const { return scaleKnown_ ? worldScale_ : WorkOutScale(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;  // rotation only
    Vector3 up() const { return TransformDirection({0, 1, 0}); }
    Vector3 right() const { return TransformDirection({1, 0, 0}); }
    void Translate(Vector3 delta) { SetPosition(position() + delta); }

    // Bumped on every change of this transform's pose (not its parents').
    std::uint64_t poseVersion() const { return poseVersion_; }
    // Changes whenever this transform's world pose may have changed: its own pose, a parent's, or
    // its place in the hierarchy. Never repeats within a run.
    std::uint64_t worldVersion() const { return worldVersion_; }

    // A watcher is told of every world pose change until it stops watching; it must stop before
    // either of the two goes away.
    void AddWatcher(TransformWatcher* w);
    void RemoveWatcher(TransformWatcher* w);
    // A watcher may name a box of world positions that this transform, a root, can move and turn in
    // without changing what the watcher works out from its pose (a sprite well inside a camera's view
    // stays seen): such changes are not reported to it. The first change that is reported to it takes
    // the box back, and so does `ClearQuietBox`, which the watcher calls when anything else its answer
    // rests on changes. One watcher holds a box at a time.
    void SetQuietBox(TransformWatcher* w, Rect box);
    void ClearQuietBox(const TransformWatcher* w);
    // A module that must hear of changes to the world pose of some transforms (physics, for those that
    // carry bodies and colliders) sets one hook and marks those transforms: each change that moves a
    // marked transform's world version on (its own pose, one above it, its parent) calls the hook with it.
    using PoseHook = void (*)(Transform&);
    static void SetPoseHook(PoseHook hook);
    void WatchPose() { poseWatched_ = true; }

protected:
    virtual void OnPoseChanged() {}

private:
    friend class World;
    friend class GameObject;
    // `scaled`: the change may reach the world scale too (a local scale or a new parent), not only the
    // place and turn.
    void Touch(bool scaled = false);
    // Forgets the world pose worked out for this transform and everything below it, the world scales
    // only when `scaled`. A root's own place and turn are known again at once.
    void InvalidateWorld(bool scaled = true);
    Vector3 WorkOutPosition() const;
    float WorkOutAngle() const;
    Vector3 WorkOutScale() const;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    float localAngle_ = 0;
    Vector3 localScale_{1, 1, 1};
    std::uint64_t poseVersion_ = 0;
    std::uint64_t worldVersion_ = 0;
    TransformWatcher* watchers_ = nullptr;  // a list through the watchers themselves
    TransformWatcher* quietFor_ = nullptr;  // the watcher holding quietBox_, if any
    Rect quietBox_{};
    bool poseWatched_ = false;
    // World pose, computed as on demand and kept until this transform or one above it changes.
    mutable Vector3 worldPosition_{};
    mutable float worldAngle_ = 0;
    mutable Vector3 worldScale_{1, 1, 1};
    mutable bool positionKnown_ = false, angleKnown_ = false, scaleKnown_ = false;
};

}  // namespace engine
