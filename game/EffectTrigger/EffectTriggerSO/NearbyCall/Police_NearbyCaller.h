#pragma once
#include "EffectTrigger/EffectTriggerSO/NearbyCall/NearbyCaller_ByClass.h"
#include "EffectTrigger/EffectTriggerSO/NearbyCall/Thief_NearbyCalled.h"

// Makes every thief in range spit out the coins it swallowed, twice over.
class Police_NearbyCaller final : public NearbyCaller_ByClass<Thief_NearbyCalled> {
    ZORBEL_DATA_ASSET(Police_NearbyCaller, "Police_NearbyCaller")
  public:
    std::string GetIntroduce() override {
        return "If there are thieves around, Will grab him and make him spit out a lot of coins";
    }
};
