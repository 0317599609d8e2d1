#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

class TipWindow;

// The one way to tell the player something or ask a question. Owns a fixed pool of tip dialogs
// below its object; a tip takes the first dialog that is not showing. There is no queue: with every
// dialog showing, a further tip is dropped and logged.
class TipsManager : public engine::Behaviour {
    ZORBEL_COMPONENT(TipsManager)
  public:
    TipsManager() = default;
    TipsManager(const TipsManager& o) : engine::Behaviour(o) {}

    // The manager that woke last; callers reach the tips through it.
    static inline engine::Ref<TipsManager> Instance;

    // Collected on wake-up, in hierarchy order, inactive ones included.
    std::vector<engine::Ref<TipWindow>> uiTips;

    // No callback: a plain message. A callback: a yes/no question (true for yes); `isAD` puts the
    // advert mark on the yes button. The caller is not told whether the tip could be shown.
    void ShowTip(const std::string& message, std::function<void(bool)> callback = nullptr, bool isAD = false);

  protected:
    void Awake() override;

  private:
    TipWindow* GetAvailableTip() const;
};
