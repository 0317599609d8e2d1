#pragma once
#include <string>
#include <string_view>

namespace engine {

// The table of the 32 object layers and their names. The engine names layers 0, 1, 2, 4 and 5
// ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"); the game names the others it uses.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // The layer with this name, or -1 when none has it.
    static int NameToLayer(std::string_view layerName);
    // The name of a layer; empty for an unnamed layer or an index outside the table.
    static std::string LayerToName(int layer);
    // Names (or, with an empty name, unnames) one of the game's layers. The engine's own layers and
    // indices outside the table are refused with an error.
    static bool SetLayerName(int layer, std::string_view layerName);
    static bool IsBuiltIn(int layer);
};

}  // namespace engine
