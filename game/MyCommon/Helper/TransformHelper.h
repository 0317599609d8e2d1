#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace Common {

// Operations on scene nodes: visits of a subtree that stop at the first useful answer, searches by
// name, tag or component, and changes of a node's placement. The searches report failures on the
// console at error level and answer null; they never throw.
class TransformHelper {
  public:
    template <class TP, class TR>
    using Visitor = std::function<TR(engine::Transform*, TP)>;

    // The first found answer of `visitFunc`, breadth-first: the root, then its children in order, then
    // the children of its first child, and so on. An answer is found when it is present (not null) and
    // differs from `failReturnValue`; with none found, `failReturnValue`.
    template <class TP, class TR>
    static TR BFSVisit(engine::Transform* root, const Visitor<TP, TR>& visitFunc, TP para,
                       TR failReturnValue = TR{}) {
        if (!root) return failReturnValue;
        TR r = visitFunc(root, para);
        if (Found(r, failReturnValue)) return r;
        std::deque<engine::Transform*> queue{root};
        while (!queue.empty()) {
            engine::Transform* t = queue.front();
            queue.pop_front();
            for (int i = 0; i < t->childCount(); ++i) {
                engine::Transform* child = t->GetChild(i);
                r = visitFunc(child, para);
                if (Found(r, failReturnValue)) return r;
                queue.push_back(child);
            }
        }
        return failReturnValue;
    }

    // The same in depth-first pre-order, child 0 first: a node, then the whole subtree of its first
    // child, then that of its second.
    template <class TP, class TR>
    static TR DFSVisit(engine::Transform* root, const Visitor<TP, TR>& visitFunc, TP para,
                       TR failReturnValue = TR{}) {
        if (!root) return failReturnValue;
        std::vector<engine::Transform*> stack{root};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            TR r = visitFunc(t, para);
            if (Found(r, failReturnValue)) return r;
            for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
        }
        return failReturnValue;
    }

    // The component T on the first node named `childName`, the start node included.
    template <class T>
    static T* FindComponent_BFS(engine::Transform* trans, std::string_view childName) {
        return ComponentOn<T>(BFSVisit<std::string_view, engine::Transform*>(trans, NamedNode, childName),
                              trans, childName);
    }
    template <class T>
    static T* FindComponent_DFS(engine::Transform* trans, std::string_view childName) {
        return ComponentOn<T>(DFSVisit<std::string_view, engine::Transform*>(trans, NamedNode, childName),
                              trans, childName);
    }

    // The first node tagged `tagName`, breadth-first, the start node included; reports nothing.
    static engine::Transform* FindChild_ByTag(engine::Transform* trans, std::string_view tagName);

    // The first descendant named `name` (never the start node), depth-first pre-order. Without
    // `includeInactive`, a child whose own flag is off is skipped with its subtree, but only at the
    // first level: deeper down inactive objects are searched too.
    static engine::Transform* GetChildByName(engine::Transform* transform, std::string_view name,
                                             bool recursive = true, bool includeInactive = true);

    // The component T on the descendant GetChildByName finds; with `reportError`, a failure is logged.
    template <class T>
    static T* FindComponent(engine::Transform* trans, std::string_view name, bool recursive = true,
                            bool includeInactive = true, bool reportError = true) {
        engine::Transform* node = GetChildByName(trans, name, recursive, includeInactive);
        if (!node) {
            if (reportError) engine::Debug::LogError("Transform is null, name = " + std::string(name));
            return nullptr;
        }
        T* c = node->gameObject()->GetComponent<T>();
        if (!c && reportError) engine::Debug::LogError("Component is null, type = " + ShortTypeName<T>());
        return c;
    }

    // Without `recursive`: the engine's pre-order query over the whole subtree. With it: post-order,
    // every child's subtree first and the node's own component last; without `includeInactive` a
    // node whose own flag is off is left out with its subtree.
    template <class T>
    static std::vector<T*> FindComponentsInChildren(engine::Transform* transform, bool recursive = true,
                                                    bool includeInactive = true) {
        std::vector<T*> list;
        if (!transform) return list;
        if (!recursive) return transform->gameObject()->GetComponentsInChildren<T>(includeInactive);
        GetChildren<T>(transform, includeInactive, list);
        return list;
    }

    // One component: the node's own, or the nearest ancestor's; null for a null node.
    template <class T>
    static T* GetComponentsInParent(engine::Transform* transform) {
        if (!transform) return nullptr;
        if (T* own = transform->gameObject()->GetComponent<T>()) return own;
        engine::Transform* parent = transform->parent();
        return parent ? parent->gameObject()->GetComponentInParent<T>() : nullptr;
    }

    // `trans` takes the local position, rotation and scale of `targetTrans`.
    static void CopyTransform(engine::Transform* trans, const engine::Transform* targetTrans);
    // Local position 0, scale 1, no rotation.
    static void InitTransformLocal(engine::Transform* trans);

    // One world (or local) coordinate replaced, the other two kept.
    static void SetPositionX(engine::Transform* trans, float x);
    static void SetPositionY(engine::Transform* trans, float y);
    static void SetPositionZ(engine::Transform* trans, float z);
    static void SetLocalPositionX(engine::Transform* trans, float x);
    static void SetLocalPositionY(engine::Transform* trans, float y);
    static void SetLocalPositionZ(engine::Transform* trans, float z);

    // Moves the node under the mouse pointer at its own depth before the main camera; without a main
    // camera it stays where it is.
    static void FollowMouseMove(engine::Transform* targetTrans);

  private:
    // Pointers, handles and optionals can be absent; a plain value (a number, a text) is always there.
    template <class TR>
    static bool Found(const TR& r, const TR& fail) {
        if constexpr (std::is_constructible_v<bool, const TR&> && !std::is_arithmetic_v<TR> &&
                      !std::is_enum_v<TR>) {
            if (!static_cast<bool>(r)) return false;
        }
        return !(r == fail);
    }

    static engine::Transform* NamedNode(engine::Transform* t, std::string_view name) {
        return t->gameObject()->name == name ? t : nullptr;
    }

    template <class T>
    static std::string ShortTypeName() {
        std::string full = engine::TypeName<T>();
        auto cut = full.rfind("::");
        return cut == std::string::npos ? full : full.substr(cut + 2);
    }

    template <class T>
    static T* ComponentOn(engine::Transform* node, engine::Transform* start, std::string_view childName) {
        if (!node) {
            engine::Debug::LogError("cann't find child transform " + std::string(childName) + " in " +
                                    (start ? start->gameObject()->name : std::string("null")));
            return nullptr;
        }
        T* c = node->gameObject()->GetComponent<T>();
        if (!c) engine::Debug::LogError("Component is null, type = " + ShortTypeName<T>());
        return c;
    }

    template <class T>
    static void GetChildren(engine::Transform* t, bool includeInactive, std::vector<T*>& list) {
        if (!includeInactive && !t->gameObject()->activeSelf()) return;
        for (int i = 0; i < t->childCount(); ++i) GetChildren<T>(t->GetChild(i), includeInactive, list);
        if (T* c = t->gameObject()->GetComponent<T>()) list.push_back(c);
    }
};

}  // namespace Common
