/*
 * Decides which folder the game's content is read from and then points the engine at it. A folder
 * counts when it holds the marker file. Find only looks and changes no engine state; its non-empty
 * answer is what Use expects.
 */
#include "ContentFolder.h"

#include <filesystem>
#include <vector>

#include "engine/app/Application.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/localization/Localization.h"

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
        // A given folder is taken as it stands or refused; there is no falling back to the search,
        // so a typo can't silently load other content.
        if (HoldsContent(given)) return given;
        error = "the content folder " + given + " holds no game content (no " + kMarker + ")";
        return {};
    }
    std::vector<fs::path> candidates;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // For /opt/zorbel/bin/zorbel these are /opt/zorbel/bin/content, /opt/zorbel/content and
        // /opt/zorbel/share/zorbel/content, and the first that holds content wins.
        candidates = {dir / "content", dir.parent_path() / "content", dir.parent_path() / "share/zorbel/content"};
    }
    candidates.emplace_back(ZORBEL_CONTENT_DIR);
    for (const fs::path& c : candidates)
        if (HoldsContent(c)) return fs::absolute(c, ec).lexically_normal().string();
    error = "the game's content was not found beside the executable nor at " + std::string(ZORBEL_CONTENT_DIR) +
            "; give it with --content DIR";
    return {};
}

void ContentFolder::Use(const std::string& folder) {
    engine::AssetDatabase::Current().SetContentRoot(folder);
    engine::Localization::SetFolder(folder + "/strings");
    engine::Application::SetDataPath(folder);
    engine::Application::SetStreamingAssetsPath(folder);
}
