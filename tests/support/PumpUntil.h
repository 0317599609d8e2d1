#pragma once
#include <functional>

#include "engine/app/Runtime.h"

namespace test {

// Runs frames, with a short real pause between them so other threads (a server, the sound device) get
// to run, until `done` holds or `capSeconds` of wall-clock time pass; returns whether it holds. The cap
// is generous: on a loaded machine another thread may not run for a long while, and any number of
// headless frames can pass before it does.
bool PumpUntil(engine::Runtime& rt, const std::function<bool()>& done, double capSeconds = 20);

}  // namespace test
