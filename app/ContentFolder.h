#pragma once
#include <string>

// Finds the game's content: the folder given on the command line, else one beside the executable
// (content/, ../content/, ../share/zorbel/content/), else the folder the build was made from, so an
// installed or moved build still runs.
class ContentFolder {
  public:
    // Empty, with the reason in `error`, when the given folder holds no content or none is found.
    static std::string Find(const std::string& given, std::string& error);
    // Points the running runtime's asset database, the string tables and the application's folders at `folder`.
    static void Use(const std::string& folder);
};
