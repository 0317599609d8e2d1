#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class PlayResult_UIWindow;
class TipWindow;
class TipsManager;

// The objects of the windows and tip dialogs, built under a canvas (or any UI parent) so the main
// scene can compose them. Every window is built hidden; its texts come from the string table.
namespace UIWindowBuilder {

// The look shared by every window.
namespace Look {
constexpr engine::Color kPanel = engine::Color::FromHex(0x22304F);
constexpr engine::Color kTitleBar = engine::Color::FromHex(0x2E4170);
constexpr engine::Color kButton = engine::Color::FromHex(0x3F6FD8);
constexpr engine::Color kButtonPressed = engine::Color::FromHex(0x3258B0);
constexpr engine::Color kAdvertButton = engine::Color::FromHex(0x8A4FD8);
constexpr engine::Color kText = engine::Color::FromHex(0xF2F5FF);
constexpr engine::Color kSecondaryText = engine::Color::FromHex(0xAAB4CC);
constexpr engine::Color kGold = engine::Color::FromHex(0xFFC83D);
constexpr engine::Color kWindowDim{0.05f, 0.07f, 0.12f, 0.6f};
constexpr engine::Color kTipDim{0.05f, 0.07f, 0.12f, 0.35f};
// Tips stand out from the window under them: a lighter panel of their own, narrower, with a shadow.
constexpr engine::Color kTipPanel = engine::Color::FromHex(0x33497A);
constexpr engine::Color kTipTitleBar = engine::Color::FromHex(0x4560A0);
constexpr engine::Color kTipShadow{0, 0, 0, 0.45f};
constexpr float kTipWidth = 720;
constexpr float kCornerRadius = 24;
constexpr int kTitleSize = 56;
constexpr int kBodySize = 40;
constexpr int kSmallSize = 30;
}  // namespace Look

// The string table's text of `key`.
std::string Text(const char* key);

// A rectangle under `parent`, with its anchors, anchored position, size and pivot.
engine::RectTransform* Node(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 pos, engine::Vector2 size,
                            engine::Vector2 pivot = {0.5f, 0.5f});
// A rounded rectangle (24 px corners at the reference size) tinted `color`, on the node.
engine::Image* RoundedFill(engine::RectTransform* rt, engine::Color color);
engine::Text* Label(engine::RectTransform* rt, const std::string& text, int size, engine::Color color,
                    engine::TextAnchor align);
// A rounded button with a centred caption (its text label is the caption's only child).
// The play mark of advert buttons.
std::shared_ptr<engine::Sprite> PlaySprite();
// A rectangle filling its parent.
engine::RectTransform* Stretch(const std::string& name, engine::Transform* parent);
// A window's root: full screen, hidden, with a dim that takes the presses meant for what lies behind
// while it shows.
engine::RectTransform* WindowRoot(const std::string& name, engine::Transform* parent, engine::Color dim);
// The centred panel of a window with its title bar.
engine::RectTransform* Panel(engine::RectTransform* root, engine::Vector2 size, const std::string& title,
                             engine::Color fill = Look::kPanel, engine::Color bar = Look::kTitleBar);
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                           engine::Vector2 size, const std::string& caption,
                           engine::Color color = Look::kButton);

// One tip dialog: a dimmed screen that takes every press, a centred panel with the message, the
// acknowledge button, and the yes/no pair whose yes can carry the advert mark.
TipWindow* BuildTipWindow(engine::Transform* parent);
// The tip manager with `count` dialogs below it; place it last under the canvas so tips draw over
// every window.
TipsManager* BuildTipsManager(engine::Transform* parent, int count = 3);
// The result window: a centred panel over a dimmed screen with the total, the new-record mark or the
// previous best, the unlock area and the claim and next-level buttons at one place.
PlayResult_UIWindow* BuildPlayResultWindow(engine::Transform* parent);

}  // namespace UIWindowBuilder
