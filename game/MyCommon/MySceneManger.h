#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "MyCommon/MonoSingleton.h"

namespace Common {

// Loads a scene of the game by name through the engine's scene manager and tells the caller when the
// scene is there. A name the engine does not know is reported by the engine, and `handle` is not
// called: the scene is not there.
class MySceneManger : public MonoSingleton<MySceneManger> {
    ZORBEL_COMPONENT(MySceneManger)
  public:
    static std::string_view FullName() { return "Common.MySceneManger"; }

    // Loads `name` and calls `handle` before returning.
    void LoadScene(const std::string& name, const std::function<void()>& handle);
    // Starts the load on the manager's registered instance and returns; `handle` runs once, in the
    // frame the load finishes. Several loads may run at once, each with its own `handle`.
    void LoadSceneAsync(const std::string& name, std::function<void()> handle);

  private:
    engine::Coroutine _LoadSceneAsync(std::string name, std::function<void()> handle);
};

}  // namespace Common
