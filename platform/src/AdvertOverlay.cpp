/*
 * Builds the video screen from UI nodes and runs its countdown. Open assembles the canvas, the
 * labels and the close button; Update then takes unscaled frame time off the remaining seconds,
 * and at zero marks the video watched and runs the completion callback. Close may come before or
 * after that point and hands the watched flag to the close callback, which is how the caller tells
 * a finished video from an abandoned one.
 */
#include "platform/AdvertOverlay.h"

#include <cmath>

#include "engine/localization/CompositeFormat.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace platform {
namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;

RectTransform* Node(const std::string& name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 pos, Vector2 size) {
    auto* go = engine::GameObject::Create(name);
    auto* rt = go->ReplaceTransform<RectTransform>();
    rt->SetParent(parent, false);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

engine::Text* Label(RectTransform* rt, const std::string& text, int size) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Color::FromHex(0xF2F5FF);
    t->alignment = engine::TextAnchor::MiddleCenter;
    // Labels take no presses, so the text lying over the close button leaves the press to the
    // button.
    t->raycastTarget = false;
    return t;
}

}  // namespace

AdvertOverlay* AdvertOverlay::Open(float seconds, std::function<void()> onComplete,
                                   std::function<void(bool)> onClose, Words words) {
    auto* root = engine::GameObject::Create(kObjectName);
    root->ReplaceTransform<RectTransform>();
    // Above every window and tip of the game.
    root->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    RectTransform* dim = Node("Dim", root->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The dim takes every press meant for the game behind the video.
    dim->gameObject()->AddComponent<engine::Image>()->color = Color{0.03f, 0.04f, 0.08f, 0.94f};
    RectTransform* screen = Node("Video", dim, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {900, 520});
    screen->gameObject()->AddComponent<engine::Image>()->color = Color::FromHex(0x8A4FD8);
    Label(Node("Title", screen, {0, 0}, {1, 1}, {0, 60}, {0, -200}), words.title, 56);
    auto* overlay = root->AddComponent<AdvertOverlay>();
    overlay->seconds = seconds;
    overlay->_remaining = seconds;
    overlay->_onComplete = std::move(onComplete);
    overlay->_onClose = std::move(onClose);
    // Copied before `words` is moved into the overlay, because the button's label is made only
    // after the move.
    const std::string closeWord = words.close;
    overlay->_words = std::move(words);
    overlay->countdown_Text = Label(Node("Countdown", screen, {0, 0}, {1, 0}, {0, 80}, {0, 100}), "", 40);

    RectTransform* closeRt = Node("Close_Button", dim, {1, 1}, {1, 1}, {-110, -110}, {160, 100});
    auto* closeImage = closeRt->gameObject()->AddComponent<engine::Image>();
    closeImage->color = Color::FromHex(0x55607A);
    auto* close = closeRt->gameObject()->AddComponent<engine::Button>();
    close->targetGraphic = closeImage;
    Label(Node("Text", closeRt, {0, 0}, {1, 1}, {0, 0}, {0, 0}), closeWord, 36);
    // The listener holds a Ref and checks it on each press, so a press that finds the overlay gone
    // does nothing.
    engine::Ref<AdvertOverlay> self(overlay);
    close->onClick.AddListener([self] {
        if (AdvertOverlay* o = self.get()) o->Close();
    });
    overlay->close_Button = close;
    overlay->ShowRemaining();
    return overlay;
}

void AdvertOverlay::ShowRemaining() {
    engine::Text* t = countdown_Text.get();
    if (!t) return;
    if (_watched) {
        t->text = _words.earned;
        return;
    }
    // Rounded up, so 4.2 seconds left shows 5 and 0.3 shows 1; zero never appears while time
    // remains.
    const std::string left = std::to_string(static_cast<int>(std::ceil(_remaining)));
    std::string text;
    // A text without a usable {0} still shows, with the seconds after it.
    t->text = engine::FormatComposite(_words.countdown, {left}, text) ? text : _words.countdown + " " + left;
}

void AdvertOverlay::Update() {
    // Once watched, the countdown stops for good, which keeps the completion callback to one run;
    // the overlay stays open until Close.
    if (_watched || _closed) return;
    _remaining -= engine::Time::unscaledDeltaTime();
    if (_remaining <= 0) {
        _remaining = 0;
        // Set before the callback runs, so a callback that closes the overlay has it reported as
        // watched.
        _watched = true;
        if (_onComplete) _onComplete();
    }
    ShowRemaining();
}

void AdvertOverlay::Close() {
    // A repeated close must not report twice.
    if (_closed) return;
    _closed = true;
    engine::Destroy(gameObject());
    if (_onClose) _onClose(_watched);
}

}  // namespace platform
