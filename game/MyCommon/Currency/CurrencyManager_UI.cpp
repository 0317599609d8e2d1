/*
 * Adds display to the amount operations: each override lets the base change and save the amount,
 * then refreshes the label. That order matters, because RefreshLabel reads the amount through
 * GetValue.
 */
#include "MyCommon/Currency/CurrencyManager_UI.h"

#include "MyCommon/Currency/NumberUnitConversion.h"

namespace Common {

void CurrencyManager_UI::Awake() {
    CurrencyManager::Awake();
    if (!currency) return;
    // The icon is sent only here, at wake-up.
    icon_Image.Invoke(GetIcon());
    RefreshLabel();
}

void CurrencyManager_UI::Add(std::int32_t value) {
    CurrencyManager::Add(value);
    RefreshLabel();
}

void CurrencyManager_UI::Deduct(std::int32_t value) {
    CurrencyManager::Deduct(value);
    RefreshLabel();
}

void CurrencyManager_UI::SetValue(std::int32_t value) {
    CurrencyManager::SetValue(value);
    RefreshLabel();
}

void CurrencyManager_UI::RefreshLabel() {
    if (!currency) return;
    value_Text.Invoke(NumberUnitConversion::FormatCurrency(GetValue(), 1));
}

}  // namespace Common
