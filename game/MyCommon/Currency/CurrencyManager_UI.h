#pragma once
#include <string>

#include "MyCommon/Currency/CurrencyManager.h"
#include "engine/events/Event.h"

namespace Common {

// A currency whose label and icon follow the amount. The label shows the short form of the amount
// (NumberUnitConversion::FormatCurrency with one decimal) after wake-up and after every change.
class CurrencyManager_UI : public CurrencyManager {
  public:
    CurrencyManager_UI() = default;
    // The label hooks are wired per object by the scene, so a copy starts unwired.
    CurrencyManager_UI(const CurrencyManager_UI& o) : CurrencyManager(o) {}

    // Stand-ins for the UI toolkit's Text and Image until they land: the scene subscribes the
    // label's and the image's setters. value_Text hears the label text, icon_Image the sprite key.
    engine::Event<const std::string&> value_Text;
    engine::Event<const std::string&> icon_Image;

    void Add(std::int32_t value) override;
    void Deduct(std::int32_t value) override;
    void SetValue(std::int32_t value) override;

  protected:
    void Awake() override;

  private:
    void RefreshLabel();
};

}  // namespace Common
