#pragma once
#include <string>

// Finds the game's content: the folder given on the command line, else content/ beside the executable
// (where the build puts it), else ../share/zorbel from it (an installed game). No folder of the tree the
// program was built from is remembered, so a moved or installed game finds its own.
class ContentFolder {
  public:
    // Empty, with the reason in `error`, when the given folder holds no content or none is found.
    static std::string Find(const std::string& given, std::string& error);
    // Points the running runtime's asset database, the string tables and the application's folders at `folder`.
    static void Use(const std::string& folder);
    // Says where the content comes from (an info line on the console).
    static void Announce(const std::string& folder);
};
