/*
 * Keeps each label with the price it shows and listens to one money manager at a time. Show
 * records the price, follows the current manager and recolours; later changes of the money
 * recolour the whole list.
 */
#include "UI/PriceLabels.h"

#include <algorithm>
#include <string>

#include "Currency/GoldCoinManager.h"
#include "MyCommon/Currency/NumberUnitConversion.h"
#include "UI/WindowRows.h"

// The listener holds a plain pointer to this object, so it has to be removed before the object
// goes.
PriceLabels::~PriceLabels() { Unfollow(); }

void PriceLabels::Show(engine::Text* label, std::int32_t price) {
    if (!label) return;
    label->text = Common::NumberUnitConversion::FormatCurrency(price, 1);
    auto it =
        std::find_if(shown_.begin(), shown_.end(), [label](const Shown& s) { return s.label == label; });
    if (it == shown_.end())
        shown_.push_back({label, price});
    else
        it->price = price;
    Follow(GoldCoinManager::Instance.get());
    Recolour();
}

void PriceLabels::Follow(GoldCoinManager* money) {
    // Repeated Show calls keep a single subscription.
    if (money_ == money) return;
    Unfollow();
    if (!money) return;
    money_ = money;
    // Every change of the money refreshes its label through this event, after the value changed.
    listener_ = money->value_Text.Subscribe([this](const std::string&) { Recolour(); });
}

void PriceLabels::Unfollow() {
    if (GoldCoinManager* money = money_.get()) money->value_Text.Unsubscribe(listener_);
    money_.reset();
    listener_ = 0;
}

void PriceLabels::Recolour() const {
    GoldCoinManager* money = money_.get();
    // Destroyed labels are skipped; without a manager the rest take the normal colour.
    for (const Shown& s : shown_)
        if (engine::Text* label = s.label.get())
            label->color =
                money && !money->IsEnoughCurrency(s.price) ? WindowRows::kPriceShort : WindowRows::kPrice;
}
