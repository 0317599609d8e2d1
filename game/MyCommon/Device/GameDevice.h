#pragma once
#include "engine/core/Behaviour.h"

namespace Common {

// A scene component kept for the device object of the scene; it has no behaviour of its own.
class GameDevice : public engine::Behaviour {
    ZORBEL_COMPONENT(GameDevice)
};

}  // namespace Common
