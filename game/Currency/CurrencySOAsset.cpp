/*
 * Fills a currency from JSON, collecting problems in errors instead of stopping at the first.
 */
#include "Currency/CurrencySOAsset.h"

#include <limits>

#include "engine/assets/DataFields.h"

void CurrencySOAsset::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    using engine::Need;
    engine::data::Read(json, "Name", currency.Name, errors);
    engine::data::Read(json, "Icon", currency.Icon, errors, Need::Optional);
    engine::data::Read(json, "Key", currency.Key, errors);
    if (currency.Key.empty()) errors.Add("Key", "must not be empty");
    int init = 0;
    if (engine::data::ReadInRange(json, "initValue", init, 0, std::numeric_limits<int>::max(), errors))
        currency.initValue = init;
    // The running amount starts at initValue; a failed read leaves initValue as it was, so both
    // still agree.
    currency.Value = currency.initValue;
}
