#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"

namespace Common {

// Small helpers of the framework: running event ids, layers of object trees, and walks over
// two-dimensional tables.
class CommonUtilities {
public:
    static constexpr std::string_view Taptap_Symbol = "Taptap";

    // The next event id as decimal text: "1" on the first call, then "2", and so on.
    static std::string GetEventString();

    // Sets the layer named `layerName` on `target`, and on its whole subtree with `isRecursively`.
    // An unknown name is logged as an error and changes nothing.
    static void SetLayer(engine::GameObject* target, std::string_view layerName, bool isRecursively);

    // Calls `fun` with every present cell (a null pointer is absent), rows outer and columns inner.
    template <class T>
    static void TraverseTwoDimension(const std::vector<std::vector<T>>& tableData,
                                     const std::type_identity_t<std::function<void(const T&)>>& fun) {
        if (!fun) return;
        for (const auto& row : tableData)
            for (const T& cell : row)
                if (IsPresent(cell)) fun(cell);
    }

private:
    // A cell that can be null (a pointer, a handle) is present when it is not; a plain value always is.
    template <class T>
    static bool IsPresent(const T& cell) {
        if constexpr (requires { cell == nullptr; }) return !(cell == nullptr);
        else return true;
    }
    static void SetLayerRecursively(engine::Transform* target, int layer, bool isRecursively);
    static int StartEventId;
};

// True when the very object `data` is a cell of the table (identity, not equal value).
template <class T>
bool IsContain(const std::vector<std::vector<T*>>& tableData, const T* data) {
    for (const auto& row : tableData)
        for (const T* cell : row)
            if (cell == data) return true;
    return false;
}

}  // namespace Common
