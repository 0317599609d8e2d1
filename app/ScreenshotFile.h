#pragma once
#include <string>

#include "engine/render/Texture.h"

// The picture a player asked for with --screenshot: an ordinary file of theirs (mode 0666 under the
// umask they started the game with, though the game keeps its own files private), and every failed
// write reported, a full disk or device included.
namespace ScreenshotFile {
// False, with the reason in `error`, when the picture could not be written whole. `scratchFolder` is a
// folder of the game's where the picture is encoded first.
bool Write(const engine::Texture& picture, const std::string& path, const std::string& scratchFolder,
           std::string& error);
}  // namespace ScreenshotFile
