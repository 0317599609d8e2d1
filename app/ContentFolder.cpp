/*
 * Picks the content folder by looking for one marker file, then hands the chosen path to the
 * engine. A folder given by the player is the only one tried, so a wrong one is an error and not a
 * silent fallback. Use needs a runtime to exist, as it sets the content root on the current asset
 * database.
 */
#include "ContentFolder.h"

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/localization/Localization.h"
#include "engine/log/Debug.h"

namespace fs = std::filesystem;

namespace {
// A folder is the game's content when it holds the trigger catalogue.
constexpr const char* kMarker = "catalogue/EffectTriggerListSO.json";

bool HoldsContent(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / kMarker, ec);
}
}  // namespace

std::string ContentFolder::Find(const std::string& given, std::string& error) {
    if (!given.empty()) {
        if (HoldsContent(given)) return given;
        error = "the content folder " + given + " holds no game content (no " + kMarker + ")";
        return {};
    }
    const fs::path dir = engine::Application::executableFolder();
    // Content beside the executable wins. For an executable in /opt/game/bin the second candidate
    // becomes /opt/game/share/zorbel, worked out on the text of the path alone.
    const fs::path candidates[] = {dir / "content", (dir / ".." / "share/zorbel").lexically_normal()};
    std::error_code ec;
    for (const fs::path& c : candidates)
        if (HoldsContent(c)) return fs::absolute(c, ec).lexically_normal().string();
    error = "the game's content was found neither at " + candidates[0].string() + " nor at " +
            candidates[1].string() + "; give it with --content DIR";
    return {};
}

void ContentFolder::Announce(const std::string& folder) { engine::Debug::Log("zorbel: content from " + folder); }

void ContentFolder::Use(const std::string& folder) {
    engine::AssetDatabase::Current().SetContentRoot(folder);
    engine::Localization::SetFolder(folder + "/strings");
    engine::Application::SetDataPath(folder);
    engine::Application::SetStreamingAssetsPath(folder);
}
