#pragma once
#include <string>

// Names of the game's messages, taken from the framework's running event ids at start-up.
class ZorbelEventDefine {
  public:
    // Sent with the new best total (std::int32_t) when a play beats the best record.
    static const std::string NewRecordEvent_DropCoinManager;
};
