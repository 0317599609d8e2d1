#pragma once
#include <string>

// The folder where saves and logs go.
class DataFolder {
  public:
    // The platform's per-user data folder: $XDG_DATA_HOME/zorbel, else ~/.local/share/zorbel.
    static std::string Default();
    // Makes `path` ready for saves: creates it (and, with `createParents`, the folders above it) and checks
    // that a file can be written there. Answers what is wrong, or an empty string when it is ready.
    static std::string Prepare(const std::string& path, bool createParents);
};
