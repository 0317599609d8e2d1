/*
 * Supplies the money currency before the base class wakes and publishes the manager as Instance.
 */
#include "Currency/GoldCoinManager.h"

#include "Currency/CurrencySOAsset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Debug.h"

void GoldCoinManager::Awake() {
    if (!currency) {
        auto handle = engine::AssetDatabase::Current().Load<CurrencySOAsset>(currencyKey);
        // A copy, so changes to the money do not write into the loaded asset.
        if (handle) SetCurrency(std::make_shared<Common::CurrencySO>(handle->currency));
    }
    Common::CurrencyManager_UI::Awake();
    if (Instance && Instance.get() != this) engine::Debug::LogError("单例模式，只能存在一个");
    Instance = this;
}

bool GoldCoinManager::IsEnoughCurrency(std::int32_t amount) { return GetValue() >= amount; }
