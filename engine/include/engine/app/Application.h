#pragma once
#include <string>

namespace engine {

// Facts about the running program and its folders.
class Application {
public:
    static bool isPlaying();
    static bool isEditor() { return false; }
    static bool isDebugBuild();
    // The platform the program runs on ("Linux" on this desktop build).
    static std::string platform();
    static const std::string& dataPath();
    static const std::string& persistentDataPath();
    static const std::string& streamingAssetsPath();
    static void SetDataPath(std::string path);
    static void SetPersistentDataPath(std::string path);
    static void SetStreamingAssetsPath(std::string path);
    // The folder holding the running program ("." when it cannot be told), and the content folder a
    // build places beside each program: the default for the asset database and the string tables.
    static std::string executableFolder();
    static std::string defaultContentFolder() { return executableFolder() + "/content"; }

    // Asks the main loop to stop after this frame.
    static void Quit();
    static bool quitRequested();
    // True from the quit notification on: nothing new should be created while the program winds down.
    static bool isQuitting();

    // Runtime hooks.
    static void SetPlaying(bool playing);
    static void SetQuitting(bool quitting);
    static void ClearQuitRequest();
};

}  // namespace engine
