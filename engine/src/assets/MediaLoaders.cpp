// Loaders of the engine's own media kinds, registered by every asset database.
#include <filesystem>

#include "assets/MediaLoaders.h"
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

// The order of the candidates is their priority. An empty result means that none of them is a
// regular file.
std::string Existing(std::initializer_list<std::string> candidates) {
    for (const auto& c : candidates)
        if (!c.empty() && std::filesystem::is_regular_file(c)) return c;
    return {};
}

}  // namespace

// The loaders keep a reference to `db`, so they must not be called after it is gone. The content
// root is asked for on each load rather than stored here.
void RegisterMediaLoaders(AssetDatabase& db) {
    db.RegisterLoader<SpriteAsset>("sprites/", [&db](const std::string& key, std::string& error) -> std::shared_ptr<Asset> {
        if (!SafeRelative(key)) {
            error = "the key leaves the content folder";
            return nullptr;
        }
        // Building the path waits until the key has passed the check above.
        std::string path = Existing({db.contentRoot() + "/" + key});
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
        // The generated folder comes first, so a generated sound hides one with the same key in
        // the content folder.
        std::string path = Existing({std::string(ZORBEL_GENERATED_CONTENT_DIR) + "/" + key, db.contentRoot() + "/" + key});
        if (path.empty()) {
            error = "no such sound (generated or in the content folder)";
            return nullptr;
        }
        // LoadWav reads the headers now and the samples on the first call of data(), so the file
        // must stay in place after this load.
        auto clip = AudioClip::LoadWav(path);
        if (!clip) {
            // LoadWav logs the exact cause before it returns null, which is the line this message
            // points to.
            error = "the file is not a readable WAV (see the line above)";
            return nullptr;
        }
        auto a = std::make_shared<ClipAsset>();
        a->clip = std::move(clip);
        return a;
    });
}

}  // namespace engine
