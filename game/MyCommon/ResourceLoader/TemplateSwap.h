#pragma once
#include <cstddef>
#include <string>

#include "MyCommon/Logger/CLogger.h"
#include "engine/assets/DataErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Common {

// Templates read from one content file replace the ones in use all together or not at all: with any
// error the new ones are thrown away (and the error logged), and the old ones stay.
template <std::size_t N, class Kind>
bool SwapTemplates(const Kind (&kinds)[N], engine::GameObject* (&made)[N], const engine::DataErrors& errors) {
    if (!errors.ok()) {
        for (engine::GameObject* go : made)
            if (go) engine::DestroyImmediate(go);
        CLogger::LogError(errors.Join());
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (engine::GameObject* old = kinds[i].into->get()) engine::DestroyImmediate(old);
        *kinds[i].into = made[i];
    }
    return true;
}

// Templates built only to check their file: thrown away, and the first problem answered (empty when none).
template <std::size_t N>
std::string DiscardTemplates(engine::GameObject* (&made)[N], const engine::DataErrors& errors) {
    for (engine::GameObject* go : made)
        if (go) engine::DestroyImmediate(go);
    return errors.ok() ? std::string() : errors.messages().front();
}

}  // namespace Common
