#pragma once
#include <cstddef>
#include <string>

#include "MyCommon/Logger/CLogger.h"
#include "engine/app/JsonText.h"
#include "engine/assets/DataErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Common {

// The templates file at `path`, which must be one JSON object; what was wrong goes to `errors`.
inline engine::JsonFile ReadTemplatesJson(const std::string& path, engine::DataErrors& errors) {
    engine::JsonFile file = engine::ReadJsonFile(path);
    if (!file.json) errors.Add("", file.unreadable ? "cannot be opened: " + file.error : file.error);
    else if (!file.json->is_object()) errors.Add("", "is not a JSON object");
    return file;
}

// Templates read from one content file replace the ones in use all together or not at all: with any
// error the new ones are thrown away (and the error logged), and the old ones stay.
template <std::size_t N>
bool SwapTemplates(engine::Ref<engine::GameObject>* const (&into)[N], engine::GameObject* (&made)[N],
                   const engine::DataErrors& errors) {
    if (!errors.ok()) {
        for (engine::GameObject* go : made)
            if (go) engine::DestroyImmediate(go);
        CLogger::LogError(errors.Join());
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (engine::GameObject* old = into[i]->get()) engine::DestroyImmediate(old);
        *into[i] = made[i];
    }
    return true;
}

// The templates of the file at `path`, made by `build(path, errors, made)`, put in place of `into` as
// SwapTemplates does.
template <std::size_t N, class Build>
bool LoadTemplatesFile(const std::string& path, Build&& build, engine::Ref<engine::GameObject>* const (&into)[N]) {
    engine::DataErrors errors(path);
    engine::GameObject* made[N] = {};
    build(path, errors, made);
    return SwapTemplates(into, made, errors);
}

// The first problem of the templates file at `path` (empty when none): built the same way, then thrown away.
template <std::size_t N, class Build>
std::string TemplatesFileError(const std::string& path, Build&& build) {
    engine::DataErrors errors(path);
    engine::GameObject* made[N] = {};
    build(path, errors, made);
    for (engine::GameObject* go : made)
        if (go) engine::DestroyImmediate(go);
    return errors.ok() ? std::string() : errors.messages().front();
}

}  // namespace Common
