#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class GoldCoinManager;

// The price labels of one window, each coloured by whether the money covers the price it shows, and
// coloured again after every change of the money: a purchase takes its money after its row shows the
// next price, and the other rows' prices may fall out of reach with it.
class PriceLabels {
  public:
    PriceLabels() = default;
    // A copied window shows its own labels.
    PriceLabels(const PriceLabels&) {}
    PriceLabels& operator=(const PriceLabels&) = delete;
    ~PriceLabels();

    // Writes the short form of `price` into `label` and keeps the label's colour following the money.
    void Show(engine::Text* label, std::int32_t price);

  private:
    struct Shown {
        engine::Ref<engine::Text> label;
        std::int32_t price;
    };
    void Follow(GoldCoinManager* money);
    void Unfollow();
    void Recolour() const;

    std::vector<Shown> shown_;
    engine::Ref<GoldCoinManager> money_;
    std::uint64_t listener_ = 0;
};
