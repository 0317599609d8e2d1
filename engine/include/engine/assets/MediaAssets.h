#pragma once
#include <memory>

#include "engine/assets/Asset.h"

namespace engine {

class Sprite;
class AudioClip;

// A sprite from content: "sprites/<name>.png" or a shape description "sprites/<name>.json".
class SpriteAsset final : public Asset {
public:
    std::shared_ptr<Sprite> sprite;
};

// A sound: "sounds/<name>.wav" in the content folder (where the build puts the sounds it synthesises).
class ClipAsset final : public Asset {
public:
    std::shared_ptr<AudioClip> clip;
};

}  // namespace engine
