/*
 * Keeps one table of layer names for the whole program; lookups scan it, and only layers that
 * aren't built in can be renamed.
 */
#include "engine/core/LayerMask.h"

#include <array>

#include "engine/log/Debug.h"

namespace engine {
namespace {
// Filled on first use, so it is ready even if another static initialiser asks for it. Slots not
// set here stay empty, which means unnamed.
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
bool InTable(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }
}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
    // Without this an empty name would match the first unnamed slot.
    if (layerName.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return InTable(layer) ? Names()[static_cast<std::size_t>(layer)] : std::string();
}

bool LayerMask::IsBuiltIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }

// Duplicates are accepted, and NameToLayer then finds the lowest index. An empty name makes the
// layer unnamed again.
bool LayerMask::SetLayerName(int layer, std::string_view layerName) {
    if (!InTable(layer)) {
        Debug::LogError("Layer index " + std::to_string(layer) + " is outside the layer table");
        return false;
    }
    if (IsBuiltIn(layer)) {
        Debug::LogError("Layer " + std::to_string(layer) + " is an engine layer and keeps its name");
        return false;
    }
    Names()[static_cast<std::size_t>(layer)] = std::string(layerName);
    return true;
}

}  // namespace engine
