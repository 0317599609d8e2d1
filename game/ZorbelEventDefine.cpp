#include "ZorbelEventDefine.h"

#include "MyCommon/CommonUtilities.h"

// The framework's counter is constant-initialised, so this is the first id handed out: "1".
const std::string ZorbelEventDefine::NewRecordEvent_DropCoinManager =
    Common::CommonUtilities::GetEventString();
