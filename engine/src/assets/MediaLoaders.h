/*
 * Declares the call that adds the sprite and sound loaders.
 */
#pragma once
#include "engine/assets/AssetDatabase.h"

namespace engine {
void RegisterMediaLoaders(AssetDatabase& db);
}
