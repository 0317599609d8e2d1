#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace platform {

// What the video overlay says; the game hands in its own texts in the player's language. `countdown`
// takes the seconds left as {0}.
struct AdvertOverlayWords {
    std::string title = "Rewarded video";
    std::string countdown = "Reward in {0} s";
    std::string earned = "Reward earned";
    std::string close = "Close";
};

// The desktop's rewarded video: a full-window overlay above everything, counting down in real time.
// Watched to the end, it reports completion once; its close button (there from the start) ends it and
// reports whether it was watched to the end.
class AdvertOverlay : public engine::Behaviour {
    ZORBEL_COMPONENT(AdvertOverlay)
  public:
    static constexpr const char* kObjectName = "AdvertOverlay";
    using Words = AdvertOverlayWords;

    AdvertOverlay() = default;
    AdvertOverlay(const AdvertOverlay& o) : engine::Behaviour(o), seconds(o.seconds) {}

    // Builds the overlay into the current world and starts its countdown.
    static AdvertOverlay* Open(float seconds, std::function<void()> onComplete,
                               std::function<void(bool watchedToEnd)> onClose, Words words = {});

    float seconds = 5;
    engine::Ref<engine::Text> countdown_Text;
    engine::Ref<engine::Button> close_Button;

    float remaining() const { return _remaining; }
    bool watched() const { return _watched; }
    // The close button's press.
    void Close();

  protected:
    void Update() override;

  private:
    void ShowRemaining();
    Words _words;
    float _remaining = 0;
    bool _watched = false;
    bool _closed = false;
    std::function<void()> _onComplete;
    std::function<void(bool)> _onClose;
};

}  // namespace platform
