// Loaders of the engine's own media kinds, registered by every asset database.
#include <filesystem>

#include "assets/MediaLoaders.h"
#include "engine/app/JsonText.h"
#include "engine/assets/MediaAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// Keys come from content and saves: a key may not leave its folder.
bool SafeRelative(const std::string& key) {
    // Compared part by part: "a..b" is accepted, while "a/../b" is refused even though it would
    // end up inside the folder.
    std::filesystem::path p(key);
    if (p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// The file when it is there; a name the system refuses (too long, a loop of links) counts as missing.
std::string Existing(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

}  // namespace

void RegisterMediaLoaders(AssetDatabase& db) {
    db.RegisterLoader<SpriteAsset>("sprites/", [&db](const std::string& key, std::string& error) -> std::shared_ptr<Asset> {
        if (!SafeRelative(key)) {
            error = "the key leaves the content folder";
            return nullptr;
        }
        std::string path = Existing(db.contentRoot() + "/" + key);
        if (path.empty()) {
            error = "no such file in the content folder";
            return nullptr;
        }
        auto sprite = LoadSpriteFile(path);
        if (!sprite) {
            error = "the file is not a sprite (see the line above)";
            return nullptr;
        }
        auto a = std::make_shared<SpriteAsset>();
        a->sprite = std::move(sprite);
        return a;
    });
    db.RegisterLoader<ClipAsset>("sounds/", [&db](const std::string& key, std::string& error) -> std::shared_ptr<Asset> {
        if (!SafeRelative(key)) {
            error = "the key leaves the content folder";
            return nullptr;
        }
        std::string path = Existing(db.contentRoot() + "/" + key);
        if (path.empty()) {
            error = "no such sound in the content folder";
            return nullptr;
        }
        // While start-up shares its reads, a sound named by many catalogue entries (and by the content
        // check before the scene) is opened and parsed once; a file that failed is tried, and
        // reported, again.
        auto slot = SharedFileSlot(path);
        std::shared_ptr<AudioClip> clip;
        if (slot && *slot)
            clip = std::const_pointer_cast<AudioClip>(std::static_pointer_cast<const AudioClip>(*slot));
        else
            clip = AudioClip::LoadWav(path);
        if (!clip) {
            error = "the file is not a readable WAV (see the line above)";
            return nullptr;
        }
        if (slot) *slot = clip;
        auto a = std::make_shared<ClipAsset>();
        a->clip = std::move(clip);
        return a;
    });
}

}  // namespace engine
