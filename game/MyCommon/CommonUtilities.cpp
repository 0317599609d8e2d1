/*
 * Hands out event ids from one shared counter and assigns layers to object trees. SetLayer
 * resolves the name once, then the recursive walk passes the number down, parent before children.
 */
#include "MyCommon/CommonUtilities.h"

#include "engine/core/LayerMask.h"
#include "engine/log/Debug.h"

namespace Common {

int CommonUtilities::StartEventId = 0;

std::string CommonUtilities::GetEventString() {
    ++StartEventId;
    return std::to_string(StartEventId);
}

void CommonUtilities::SetLayer(engine::GameObject* target, std::string_view layerName, bool isRecursively) {
    int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer == -1) {
        engine::Debug::LogError("Layer not found: " + std::string(layerName));
        return;
    }
    // The name is checked first, so an unknown layer is logged even when target is null.
    if (!target) return;
    SetLayerRecursively(target->transform(), layer, isRecursively);
}

void CommonUtilities::SetLayerRecursively(engine::Transform* target, int layer, bool isRecursively) {
    target->gameObject()->layer = layer;
    if (!isRecursively) return;
    for (engine::Transform* child : target->children()) SetLayerRecursively(child, layer, true);
}

}  // namespace Common
