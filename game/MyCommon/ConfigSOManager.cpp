/*
 * Forwards Init to the singleton base, adding no step of its own.
 */
#include "MyCommon/ConfigSOManager.h"

namespace Common {

void ConfigSOManager::Init() { MonoSingleton<ConfigSOManager>::Init(); }

}  // namespace Common
