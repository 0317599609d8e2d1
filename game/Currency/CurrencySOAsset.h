#pragma once
#include "MyCommon/Currency/CurrencySO.h"
#include "engine/assets/DataAsset.h"

// A currency asset as content: {"type": "MyCommon/CurrencySO", "Name", "Icon", "Key", "initValue"}.
class CurrencySOAsset : public engine::DataAsset {
    ZORBEL_DATA_ASSET(CurrencySOAsset, "MyCommon/CurrencySO")

  public:
    Common::CurrencySO currency;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
