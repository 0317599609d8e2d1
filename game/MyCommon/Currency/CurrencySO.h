#pragma once
#include <cstdint>
#include <string>

namespace Common {

// A currency's data asset ("MyCommon/CurrencySO"). Value is the live amount: loaded from the store
// when the currency's manager wakes and kept current on every change; other code may read it.
class CurrencySO {
  public:
    std::string Name;
    std::string Icon;  // the icon's sprite key
    std::int32_t Value = 0;
    std::string Key;
    std::int32_t initValue = 0;
};

}  // namespace Common
