/*
 * Turns each EndFrame call into one unconditional Prefs::Flush call.
 */
#include "engine/store/PrefsFlusher.h"

#include "engine/store/Prefs.h"

namespace engine {

void PrefsFlusher::EndFrame() { Prefs::Flush(); }

}  // namespace engine
