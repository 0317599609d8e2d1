/*
 * Finds nodes by tag or name and changes their placement. The tag search hands a small test to the
 * header's breadth-first visit, while the name search recurses by itself. The placement functions
 * read and write through the Transform, and apart from FollowMouseMove they expect non-null nodes.
 */
#include "MyCommon/Helper/TransformHelper.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace Common {
namespace {
// The node itself is the answer; null tells BFSVisit to go on to the next node.
engine::Transform* TaggedNode(engine::Transform* t, std::string_view tag) {
    return t->gameObject()->CompareTag(tag) ? t : nullptr;
}
}  // namespace

engine::Transform* TransformHelper::FindChild_ByTag(engine::Transform* trans, std::string_view tagName) {
    // The template arguments are spelled out because they cannot be deduced from a plain function
    // passed where a std::function is expected. A null `trans` gives null.
    return BFSVisit<std::string_view, engine::Transform*>(trans, TaggedNode, tagName);
}

engine::Transform* TransformHelper::GetChildByName(engine::Transform* transform, std::string_view name,
                                                   bool recursive, bool includeInactive) {
    if (!transform) return nullptr;
    // The count is read again after each child: a search may run while the tree changes.
    for (int i = 0; i < transform->childCount(); ++i) {
        engine::Transform* child = transform->GetChild(i);
        if (!child) continue;
        if (!includeInactive && !child->gameObject()->activeSelf()) continue;
        // A child is compared before its subtree is entered, and that subtree is finished before
        // the next sibling. With A holding a node X and a later sibling also named X, the X under
        // A is returned.
        if (child->gameObject()->name == name) return child;
        if (recursive)
            if (engine::Transform* found = GetChildByName(child, name, true, true)) return found;
    }
    return nullptr;
}

// Only local values are copied, so nodes under different parents can still end up at different
// places in the world.
void TransformHelper::CopyTransform(engine::Transform* trans, const engine::Transform* targetTrans) {
    trans->SetLocalPosition(targetTrans->localPosition());
    trans->SetLocalAngle(targetTrans->localAngle());
    trans->SetLocalScale(targetTrans->localScale());
}

void TransformHelper::InitTransformLocal(engine::Transform* trans) {
    trans->SetLocalPosition({0, 0, 0});
    trans->SetLocalScale({1, 1, 1});
    trans->SetLocalAngle(0);
}

void TransformHelper::SetPositionX(engine::Transform* trans, float x) {
    // A copy of the position is read, and the whole vector is written back with one coordinate
    // replaced; changing the copy alone would not move the node.
    engine::Vector3 p = trans->position();
    trans->SetPosition({x, p.y, p.z});
}
void TransformHelper::SetPositionY(engine::Transform* trans, float y) {
    engine::Vector3 p = trans->position();
    trans->SetPosition({p.x, y, p.z});
}
void TransformHelper::SetPositionZ(engine::Transform* trans, float z) {
    engine::Vector3 p = trans->position();
    trans->SetPosition({p.x, p.y, z});
}
void TransformHelper::SetLocalPositionX(engine::Transform* trans, float x) {
    // Relative to the parent, unlike the three setters above, so a moved or scaled parent shifts
    // the result in the world.
    engine::Vector3 p = trans->localPosition();
    trans->SetLocalPosition({x, p.y, p.z});
}
void TransformHelper::SetLocalPositionY(engine::Transform* trans, float y) {
    engine::Vector3 p = trans->localPosition();
    trans->SetLocalPosition({p.x, y, p.z});
}
void TransformHelper::SetLocalPositionZ(engine::Transform* trans, float z) {
    engine::Vector3 p = trans->localPosition();
    trans->SetLocalPosition({p.x, p.y, z});
}

// Places the node once per call, so it has to be called each frame to keep following.
void TransformHelper::FollowMouseMove(engine::Transform* targetTrans) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !targetTrans) return;
    // The pointer has no depth of its own, so the node's depth on screen is passed back in; that
    // keeps its distance from the camera while x and y come from the mouse.
    float depth = cam->WorldToScreenPoint(targetTrans->position()).z;
    engine::Vector3 mouse = engine::Input::mousePosition();
    targetTrans->SetPosition(cam->ScreenToWorldPoint({mouse.x, mouse.y, depth}));
}

}  // namespace Common
