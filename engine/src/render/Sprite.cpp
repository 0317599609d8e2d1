/*
 * Builds sprites from a whole texture, a region of one, or a factory that runs later, and loads
 * them from disk by file extension. The whole-texture Create passes on to the region one, which
 * clips to the texture. A deferred sprite has its rect from the start, and Make() supplies the
 * pixels on demand. LoadSpriteFile returns null on failure.
 */
#include "engine/render/Sprite.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "engine/render/Shape.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::CreateDeferred(int width, int height, std::function<Texture()> make,
                                               std::string name) {
    auto s = std::make_shared<Sprite>();
    s->rect_ = {0, 0, width, height};
    s->make_ = std::move(make);
    s->made_ = std::make_shared<std::once_flag>();
    s->name_ = std::move(name);
    return s;
}

void Sprite::Make() const {
    // Concurrent callers wait for the first one to finish. If make_ throws, the flag stays unset
    // and the next call tries again. Of the creators here, only CreateDeferred sets made_, so
    // Make() must not run on the others.
    std::call_once(*made_, [this] {
        texture_ = std::make_shared<Texture>(make_());
        // Dropping the factory releases whatever it captured.
        make_ = nullptr;
    });
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
    // The size is read before the texture is moved away on the next line.
    RectInt whole = texture ? RectInt{0, 0, texture->width(), texture->height()} : RectInt{};
    return Create(std::move(texture), whole, std::move(name));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, RectInt rect, std::string name) {
    auto s = std::make_shared<Sprite>();
    // On a 16x16 texture, {-4, 0, 10, 8} becomes {0, 0, 6, 8}. Without a texture the rect is kept
    // as given.
    if (texture) rect = RectInt::Intersect(rect, {0, 0, texture->width(), texture->height()});
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->name_ = std::move(name);
    return s;
}

namespace {
bool EndsWith(const std::string& s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    // Only s is lowered, so tail must be lower case: "A.PNG" matches ".png".
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}
std::string StemOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "a/b.tile.png" gives "b.tile".
    auto dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}
}  // namespace

std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path) {
    if (EndsWith(path, ".png")) {
        auto tex = Texture::LoadPNG(path);
        if (!tex) return nullptr;
        return Sprite::Create(std::make_shared<Texture>(std::move(*tex)), StemOf(path));
    }
    if (EndsWith(path, ".json")) {
        std::ifstream in(path);
        if (!in) {
            Debug::LogError("LoadSpriteFile: cannot open " + path);
            return nullptr;
        }
        // The false turns exceptions off, so bad input comes back as a discarded value.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) {
            Debug::LogError("LoadSpriteFile: " + path + ": not valid JSON");
            return nullptr;
        }
        std::string error;
        auto desc = ParseShape(j, &error);
        if (!desc) {
            Debug::LogError("LoadSpriteFile: " + path + ": " + error);
            return nullptr;
        }
        return MakeShapeSprite(*desc, StemOf(path));
    }
    Debug::LogError("LoadSpriteFile: " + path + ": expected a .png or .json file");
    return nullptr;
}

}  // namespace engine
