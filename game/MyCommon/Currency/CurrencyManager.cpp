/*
 * Keeps the amount inside the CurrencySO asset rather than in the manager, so managers holding the
 * same asset work on one amount. Awake loads it from the preferences, and each change updates the
 * asset first, then saves the result. Without an asset, changes do nothing and the getters return
 * empty text or 0.
 */
#include "MyCommon/Currency/CurrencyManager.h"

#include <limits>

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/log/Debug.h"

namespace Common {
namespace {

// A sum overflows only when both operands have the same sign, so the sign of b alone picks the
// limit.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    std::int32_t r = 0;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}
std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    std::int32_t r = 0;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    // Taking away a negative can only overflow upward: 2147483647 - (-1) gives the maximum, and
    // -2147483648 - 1 the minimum.
    return b < 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

}  // namespace

void CurrencyManager::Awake() {
    if (!currency) {
        // Without its asset the manager stays inert rather than crash the scene.
        engine::Debug::LogError("需要配置该管理器管理的具体货币");
        return;
    }
    currency->Value = PlayerPrefsExtend::GetInt(currency->Key, currency->initValue);
}

std::string CurrencyManager::GetName() { return currency ? currency->Name : std::string(); }
std::string CurrencyManager::GetIcon() { return currency ? currency->Icon : std::string(); }

void CurrencyManager::Add(std::int32_t value) {
    if (!currency) return;
    currency->Value = SaturatingAdd(currency->Value, value);
    PlayerPrefsExtend::SaveInt(currency->Key, currency->Value);
}

void CurrencyManager::Deduct(std::int32_t value) {
    if (!currency) return;
    currency->Value = SaturatingSub(currency->Value, value);
    PlayerPrefsExtend::SaveInt(currency->Key, currency->Value);
}

void CurrencyManager::SetValue(std::int32_t value) {
    if (!currency) return;
    currency->Value = value;
    PlayerPrefsExtend::SaveInt(currency->Key, currency->Value);
}

std::int32_t CurrencyManager::GetValue() { return currency ? currency->Value : 0; }

}  // namespace Common
