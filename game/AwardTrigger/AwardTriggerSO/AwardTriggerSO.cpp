#include "AwardTrigger/AwardTriggerSO/AwardTriggerSO.h"
