#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Common {

// Short number texts for amounts and prices: 1500 -> "1.5K", 2147483647 -> "2.1B".
class NumberUnitConversion {
  public:
    // num divided by 1000 while it is 1000 or more (in 32-bit floats), rounded half up to `digit`
    // decimals and followed by its unit. The unit is chosen before rounding, so 999950 gives "1000K".
    // Numbers below 1000, negative ones included, are written whole. Past "T" an error is logged and
    // the plain number returned.
    static std::string FormatCurrency(std::int64_t num, int digit = 1);
    // value rounded half up to `digits` decimals, each step in 32-bit floats.
    static float Round(float value, int digits = 1);

  private:
    static const std::array<const char*, 5> unitList;
};

}  // namespace Common
