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
    // What a copy takes from its template; the object references among them are remapped. The effect
    // lines are taken from SOIntroduceRoot on wake-up.
    static constexpr auto CopiedFields() {
        return engine::Fields(
            &EffectTriggerInfo_UIWindow::icon_Image, &EffectTriggerInfo_UIWindow::name_Text,
            &EffectTriggerInfo_UIWindow::rarity_Text, &EffectTriggerInfo_UIWindow::type_Text,
            &EffectTriggerInfo_UIWindow::useNumber_Text, &EffectTriggerInfo_UIWindow::SOIntroduceRoot);
    }
    EffectTriggerInfo_UIWindow(const EffectTriggerInfo_UIWindow& o) : UIWindow(o) {
        CopiedFields().Copy(*this, o);
    }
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
