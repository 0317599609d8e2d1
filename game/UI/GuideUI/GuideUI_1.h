#pragma once
#include <cstdint>

#include "engine/Engine.h"
#include "engine/ui/Text.h"

// The tutorial overlay: four steps, each pointing at a part of the screen (Guide1 to Guide4) with a
// short text in the Tips panel. A control in the overlay advances it; past the fourth step the
// tutorial is completed and the overlay destroyed.
class GuideUI_1 : public engine::Behaviour {
    ZORBEL_COMPONENT(GuideUI_1)
  public:
    static constexpr const char* step1_Tips = "GuideTips_1_1";
    static constexpr const char* step2_Tips = "GuideTips_1_2";
    static constexpr const char* step3_Tips = "GuideTips_1_3";
    static constexpr const char* step4_Tips = "GuideTips_1_4";
    // The slot the first step makes sure holds a trigger, and the catalogue id it places there.
    static constexpr const char* kStarterSlot = "0-4";
    static constexpr std::int32_t kStarterTrigger = 0;
    static constexpr float kStep4TipsY = 200;

    GuideUI_1() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&GuideUI_1::Guide1, &GuideUI_1::Guide2, &GuideUI_1::Guide3, &GuideUI_1::Guide4,
                              &GuideUI_1::Tips);
    }
    GuideUI_1(const GuideUI_1& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    // Editor data.
    engine::Ref<engine::GameObject> Guide1;
    engine::Ref<engine::GameObject> Guide2;
    engine::Ref<engine::GameObject> Guide3;
    engine::Ref<engine::GameObject> Guide4;
    engine::Ref<engine::GameObject> Tips;

    void OpenGuideUI_1();
    void CloseGuideUI_1();
    void NextStep();

    std::int32_t currentStep() const { return step; }
    engine::Text* tipsText() const { return tips_Text.get(); }

  protected:
    void Awake() override;

  private:
    void Init();
    void StepFunc();
    void OnStep1();
    void OnStep2();
    void OnStep3();
    void OnStep4();
    void OnStep5();
    void SetTips(const char* key);
    void PlaceStarterTrigger();

    engine::Ref<engine::Text> tips_Text;
    std::int32_t step = 0;
};
