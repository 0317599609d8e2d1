#pragma once
#include "engine/app/Runtime.h"

namespace engine {

// Once a frame, commits what the preferences could not commit before (a lock another process held
// past the frame's short wait), so a kept value lands without waiting for the next write.
class PrefsFlusher : public System {
  public:
    void EndFrame() override;
};

}  // namespace engine
