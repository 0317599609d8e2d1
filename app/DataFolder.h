#pragma once
#include <memory>
#include <string>

// Where saves and logs go, and the checks a folder named from outside (a flag, HOME, XDG_DATA_HOME)
// passes before anything is made in it.
class DataFolder {
  public:
    // $XDG_DATA_HOME/zorbel when that is an absolute path, else $HOME/.local/share/zorbel. Empty, with
    // the reason in `error`, when neither gives an absolute folder: the saves never land silently under
    // the working folder. `notice` says when a relative XDG_DATA_HOME was passed over.
    static std::string Default(std::string& error, std::string& notice);

    // Makes `path` ready for saves: creates it (and, with `createParents`, the folders above it) and checks
    // that a file can be written there. Answers what is wrong, or an empty string when it is ready.
    static std::string Prepare(const std::string& path, bool createParents);

    // A path from outside that the file system can take: not too long as a whole or in any part, and
    // every folder on the way that exists can be entered. False with a clear reason otherwise.
    static bool CheckPath(const std::string& path, const std::string& what, std::string& error);

    // Holds the folder for this process: a second instance on the same folder is refused, since the
    // two would overwrite each other's progress. Null, with the reason, when the folder is taken.
    class Lock;
    static std::unique_ptr<Lock> Acquire(const std::string& folder, std::string& error);
};

class DataFolder::Lock {
  public:
    explicit Lock(int fd) : fd_(fd) {}
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    int fd_;
};
