#pragma once
#include <string>

// Every content file read through its own loader before the game starts, and the references between
// files checked (the unlock list against the catalogue), so a bad file stops the start with one
// message naming file, field and value instead of failing later, frame after frame.
class ContentCheck {
  public:
    // The first problem found under the content folder `root`, or empty when all content is sound.
    // Needs a running world: the catalogue builds its trigger templates.
    static std::string FirstError(const std::string& root);
    // The first problem of one file (`relative` to `root`) read through its loader, without the
    // references to other files.
    static std::string FileError(const std::string& root, const std::string& relative);
};
