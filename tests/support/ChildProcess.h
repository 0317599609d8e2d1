#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace test {

// Runs `body` in a forked child and gives its exit code (128 + the signal when it was killed).
// With `unprivileged`, a child of root first hands `owned` to the user nobody and becomes that user,
// so file modes bind it as they bind a player.
struct ChildResult {
    int code = -1;
    std::string output;  // what the body wrote to `out`
};
ChildResult RunChild(const std::function<int(std::string& out)>& body, bool unprivileged = false,
                     const std::filesystem::path& owned = {});

}  // namespace test
