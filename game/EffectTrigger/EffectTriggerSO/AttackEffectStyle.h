#pragma once

// The visual of an attack between the attacking trigger and each target.
enum class AttackEffectStyle { None = 0, Arrow = 1, Magic = 2 };
