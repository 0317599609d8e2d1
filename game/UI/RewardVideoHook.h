#pragma once
#include <functional>

// How a window asks for a rewarded video: the action runs only once the advert service has verified
// that a video was watched to its reward, never for a skipped or failed one. The scene wires it.
using RewardVideoHook = std::function<void(std::function<void()> onReward)>;
