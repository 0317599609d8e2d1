#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

#include "UI/PriceLabels.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// What the shop's and the upgrade window's rows share: their button wiring, the money check and
// payment, the tips and the rewarded video.
namespace WindowRows {

// The price label's colours: affordable, and short of money.
inline constexpr engine::Color kPrice = engine::Color::FromHex(0xFFC83D);
inline constexpr engine::Color kPriceShort = engine::Color::FromHex(0xFF5A5A);

template <class W>
struct Binding {
    const engine::Ref<engine::Button>& button;
    void (W::*handler)();
};

// Adds each handler to its button's click, keeping the listener ids for Unbind.
template <class W, std::size_t N>
void Bind(W* window, engine::UIEvent<>::Id (&ids)[N], std::initializer_list<Binding<W>> bindings) {
    engine::Ref<W> self(window);
    std::size_t i = 0;
    for (const Binding<W>& b : bindings) {
        if (i >= N) break;
        if (engine::Button* button = b.button.get()) {
            auto handler = b.handler;
            ids[i] = button->onClick.AddListener([self, handler] {
                if (W* w = self.get()) (w->*handler)();
            });
        }
        ++i;
    }
}

template <std::size_t N>
void Unbind(engine::UIEvent<>::Id (&ids)[N],
            std::initializer_list<std::reference_wrapper<const engine::Ref<engine::Button>>> buttons) {
    std::size_t i = 0;
    for (const engine::Ref<engine::Button>& b : buttons) {
        if (i >= N) break;
        if (engine::Button* button = b.get()) button->onClick.RemoveListener(ids[i]);
        ++i;
    }
}

// A shop row: sold out shows the mark in place of the button and leaves the price label as it was;
// otherwise the button and the price, shown through the window's `prices`.
void RefreshSoldOut(engine::Button* buy, engine::GameObject* soldOut, PriceLabels& prices,
                    engine::Text* price, bool available, const std::function<std::int32_t()>& currentPrice);
// Whether the money covers `price` (equal is enough); if not, the tip of `tipKey`.
bool IsEnoughMoney(std::int32_t price, const char* tipKey);
void Pay(std::int32_t price);
// The message tip of a string-table key.
void Tip(const char* key);
// A rewarded video through the platform's advert service; `onReward` runs on the main thread only
// once the service verified that the video was watched to its reward.
void PlayVideo(std::function<void()> onReward);

}  // namespace WindowRows
