#pragma once
#include <vector>

#include "UI/UIWindow.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class EffectTrigger;

// The details of one trigger: icon, name, uses per play, rarity, type, and one line for its base
// earning and for each of its effects. Opened over every other window from the board, the manual and
// the chest reward window; it only reads the trigger.
class EffectTriggerInfo_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(EffectTriggerInfo_UIWindow)
  public:
    // The window that woke last.
    static inline engine::Ref<EffectTriggerInfo_UIWindow> Instance;
    // The base earning's line. Its own text: a money effect's line ("AddMoneySO") tells what the
    // effect adds on top, and a rune with both must not show two lines that read alike.
    static constexpr const char* earnKey = "EarnBase_Info";

    EffectTriggerInfo_UIWindow() = default;
    EffectTriggerInfo_UIWindow(const EffectTriggerInfo_UIWindow& o)
        : UIWindow(o),
          icon_Image(o.icon_Image),
          name_Text(o.name_Text),
          rarity_Text(o.rarity_Text),
          type_Text(o.type_Text),
          useNumber_Text(o.useNumber_Text),
          SOIntroduceRoot(o.SOIntroduceRoot) {}
    void OnCloned(const engine::CloneMap& map) override;

    // TopUI
    engine::Ref<engine::Image> icon_Image;
    engine::Ref<engine::Text> name_Text;
    engine::Ref<engine::Text> rarity_Text;
    engine::Ref<engine::Text> type_Text;
    engine::Ref<engine::Text> useNumber_Text;
    // EffectSO介绍信息: the lines are the text labels of its direct children, taken on wake-up.
    engine::Ref<engine::Transform> SOIntroduceRoot;
    std::vector<engine::Ref<engine::Text>> SOIntroduces;

    void OpenEffectInfo_UIWindow(EffectTrigger* effect);
    void CloseEffectInfo_UIWindow();
    void ShowEffectTriggerInfo(EffectTrigger* effect);
    void ClearEffectTriggerInfo();

  protected:
    void Awake() override;
    void Start() override;

  private:
    void ShowTopUI(EffectTrigger* effect);
    void ShowSOIntroduces(EffectTrigger* effect);
    // Line `index`, or null (logged) where the scene has no such line or it carries no label.
    engine::Text* Line(std::size_t index) const;
};
