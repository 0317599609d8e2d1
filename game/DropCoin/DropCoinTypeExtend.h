#pragma once
#include <cstdint>

// The kind of a coin; a trigger may answer only some kinds.
enum class DropCoinType : std::int32_t { Coin = 0, Plant = 1 };

class DropCoinTypeExtend {};
