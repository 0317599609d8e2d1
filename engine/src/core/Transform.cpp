/*
 * Holds an object's local pose and its place in the tree, and works out world position, angle and
 * scale from them on demand. Setters write local values and end in Touch, which marks the cached
 * world values stale down the whole subtree and tells watchers and the pose hook; the WorkOut
 * methods refill the caches. World-space setters first convert into the parent's space. Children
 * are ordered in their parent's list, top-level objects in the World's root list.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "core/HierarchyEpoch.h"

namespace engine {
namespace {
// Shared by all transforms, so no two invalidations carry the same number.
std::uint64_t worldVersions = 0;
Transform::PoseHook poseHook = nullptr;

Vector3 Rotate(Vector3 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Transform::Transform() : worldVersion_(++worldVersions) {}

// Of the pose and the links only the local pose is copied; parent, children and watchers are not
// taken over, and CloneTree links the copy into its own tree.
Transform::Transform(const Transform& o)
    : Component(o),
      localPosition_(o.localPosition_),
      localAngle_(o.localAngle_),
      localScale_(o.localScale_),
      worldVersion_(++worldVersions) {}

void Transform::Touch(bool scaled) {
    ++poseVersion_;
    InvalidateWorld(scaled);
    OnPoseChanged();
}

void Transform::SetPoseHook(PoseHook hook) { poseHook = hook; }

void Transform::InvalidateWorld(bool scaled) {
    // A root's world pose is its local one, known at once (the same floats a later ask would work out).
    positionKnown_ = angleKnown_ = !parent_;
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldAngle_ = localAngle_;
    }
    // A world scale is the product of the local scales above it: a move or turn leaves it as it was.
    if (scaled) scaleKnown_ = false;
    worldVersion_ = ++worldVersions;
    for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) {
        // The watcher with the quiet box is skipped while this is a root, its scale is untouched
        // and its position lies in the box. The first change that fails the test drops the box, so
        // the watcher hears of everything until SetQuietBox is called again.
        if (w == quietFor_) {
            if (!scaled && !parent_ && quietBox_.Contains({localPosition_.x, localPosition_.y})) continue;
            quietFor_ = nullptr;
        }
        w->OnWorldPoseChanged();
    }
    if (poseWatched_ && poseHook) poseHook(*this);
    for (Transform* c : children_) c->InvalidateWorld(scaled);
}

void Transform::AddWatcher(TransformWatcher* w) {
    // Adding the same watcher twice would link the list into a circle.
    for (TransformWatcher* at = watchers_; at; at = at->nextWatcher_)
        if (at == w) return;
    w->nextWatcher_ = watchers_;
    watchers_ = w;
}

void Transform::SetQuietBox(TransformWatcher* w, Rect box) {
    quietFor_ = w;
    quietBox_ = box;
}

void Transform::ClearQuietBox(const TransformWatcher* w) {
    if (quietFor_ == w) quietFor_ = nullptr;
}

void Transform::RemoveWatcher(TransformWatcher* w) {
    ClearQuietBox(w);
    for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_)
        if (*at == w) {
            *at = w->nextWatcher_;
            w->nextWatcher_ = nullptr;
            return;
        }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject()->world().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        World& w = gameObject()->world();
        // A template is not among the roots and has no order to change.
        if (gameObject()->isPrefab()) return;
        w.RemoveRoot(this);
        w.AddRoot(this, index);
        return;
    }
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, when size() is the last place: with three children, the huge
    // index of SetAsLastSibling becomes 2.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    // Takes one name per round: "Arm/Hand" steps to the child Arm, then to its child Hand. The
    // first child with a matching name is followed with no way back, and an empty path gives this
    // transform.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    GameObject* go = gameObject();
    // Activity and world pose are read before relinking, as they depend on the old parent.
    bool wasActive = go->activeInHierarchy();
    Vector3 wp = position();
    float wa = angle();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::find(list.begin(), list.end(), this));
    } else if (!go->prefab_) {
        go->world().RemoveRoot(this);
    }
    parent_ = parent;
    detail::HierarchyChanged();
    detail::CanvasGroupsChanged();
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        // A part taken out of a template becomes an ordinary top-level object.
        go->prefab_ = false;
        go->world().AddRoot(this);
    }
    // Solves for the local pose that keeps the world pose: world x 14 and scale 2, put under an
    // unturned parent at x 10 with scale 2, become local x 2 and scale 1. A zero parent scale
    // cannot be divided out, so that axis takes the world scale as it is.
    if (worldPositionStays) {
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
        localAngle_ = parent_ ? wa - parent_->angle() : wa;
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    }
    Touch(true);
    if (wasActive != go->activeInHierarchy()) go->world().RefreshTree(go);
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalAngle(float d) {
    localAngle_ = d;
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch(true);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then turn, then shift, then on to the parent: (1, 0) with scale 2, angle 90 and
    // position (5, 0) goes to (2, 0), (0, 2) and (5, 2).
    Vector3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vector3 p = Rotate(scaled, localAngle_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse, outermost ancestor first. An axis of zero scale has no
    // inverse and gives 0.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition_, -localAngle_);
    return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0,
            localScale_.z != 0 ? p.z / localScale_.z : 0};
}

Vector3 Transform::TransformDirection(Vector3 local) const { return Rotate(local, angle()); }

Vector3 Transform::WorkOutPosition() const {
    // Under a parent, the result is kept until InvalidateWorld clears positionKnown_.
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    positionKnown_ = true;
    return worldPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

float Transform::WorkOutAngle() const {
    worldAngle_ = parent_ ? parent_->angle() + localAngle_ : localAngle_;
    angleKnown_ = true;
    return worldAngle_;
}

void Transform::SetAngle(float d) {
    localAngle_ = parent_ ? d - parent_->angle() : d;
    Touch();
}

void Transform::SetPositionAndAngle(Vector3 p, float d) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localAngle_ = parent_ ? d - parent_->angle() : d;
    // One Touch for both values, so watchers are told once.
    Touch();
}

Vector3 Transform::WorkOutScale() const {
    if (parent_) {
        // Multiplied axis by axis, without regard to the angle between parent and child.
        Vector3 p = parent_->lossyScale();
        worldScale_ = {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    } else {
        worldScale_ = localScale_;
    }
    scaleKnown_ = true;
    return worldScale_;
}

}  // namespace engine
