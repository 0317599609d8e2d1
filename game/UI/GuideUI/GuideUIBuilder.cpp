/*
 * Assembles the tutorial overlay and hands its parts to GuideUI_1. Each of the four steps is a
 * hidden full-screen mask with its own guide components, aimed either at an interface rectangle or
 * at a board object. The Tips panel sits above the masks as a later sibling, and its button calls
 * NextStep. The overlay's root stays inactive throughout the building, so the references are in
 * place before it is opened.
 */
#include "UI/GuideUI/GuideUIBuilder.h"

#include <string>

#include "MyCommon/Localization/LanguageManager.h"
#include "UI/GuideUI/GuideFocus.h"
#include "UI/GuideUI/GuideUI_1.h"
#include "UI/UIWindowBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Material.h"
#include "engine/ui/Text.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace UIWindowBuilder;

namespace GuideUIBuilder {

namespace {

constexpr engine::Color kDim{0.02f, 0.03f, 0.06f, 0.72f};
constexpr float kTipsY = 640;

// One step's mask over the whole screen; the hole's form and target are set by the caller.
GuideFocus* Step(const std::string& name, engine::Transform* parent, Common::GuideType type) {
    RectTransform* rt = Node(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject* go = rt->gameObject();
    // The mask starts hidden; GuideUI_1 activates it when its step comes, and that enabling makes
    // GuideFocus measure the control and bring the hole down.
    go->SetActive(false);
    go->AddComponent<engine::Image>()->color = kDim;
    go->AddComponent<Common::RectGuide>();
    go->AddComponent<Common::CircleGuide>();
    auto* controller = go->AddComponent<Common::GuideController>();
    // Each step gets its own pair of materials, whichever shape it uses, so the steps do not share
    // one material's settings.
    controller->rectMat = engine::Material::Create(engine::Material::kRectHole);
    controller->circleMat = engine::Material::Create(engine::Material::kCircleHole);
    auto* focus = go->AddComponent<GuideFocus>();
    focus->guideType = type;
    return focus;
}

void PointAtBoard(GuideFocus* focus, engine::Transform* at, Vector2 size) {
    // worldTarget takes precedence over target in GuideFocus. If `at` is null there is nothing to
    // point at, since target is left unset for these steps.
    focus->worldTarget = at;
    focus->worldSize = size;
}

}  // namespace

GuideUI_1* BuildGuideUI_1(engine::Transform* parent, const GuideTargets& targets) {
    RectTransform* root = Node("GuideUI_1", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    root->gameObject()->SetActive(false);

    GuideFocus* one = Step("Guide1", root, Common::GuideType::Circle);
    PointAtBoard(one, targets.starterSlot, targets.starterSize);
    GuideFocus* two = Step("Guide2", root, Common::GuideType::Rect);
    two->target = targets.dropButton;
    GuideFocus* three = Step("Guide3", root, Common::GuideType::Rect);
    PointAtBoard(three, targets.slotArea, targets.slotAreaSize);
    GuideFocus* four = Step("Guide4", root, Common::GuideType::Rect);
    four->target = targets.bottomBar;

    // The text comes first under the panel: the overlay takes the first label it finds as its text.
    RectTransform* tips = Node("Tips", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kTipsY}, {940, 300});
    RoundedFill(tips, Look::kPanel);
    // The label is inset to 860 x 180 (940 - 80 by 300 - 120) and raised by 50, which leaves the
    // lower part of the panel to the button.
    Label(Node("Tips_Text", tips, {0, 0}, {1, 1}, {0, 50}, {-80, -120}), "",
                               Look::kBodySize, Look::kText, engine::TextAnchor::MiddleCenter);
    engine::Button* next = MakeButton("Next_Button", tips, {0, -90}, {300, 100},
                                      Common::LanguageManager::GetStringByKey("UI_GuideNext"));

    auto* guide = root->gameObject()->AddComponent<GuideUI_1>();
    guide->Guide1 = one->gameObject();
    guide->Guide2 = two->gameObject();
    guide->Guide3 = three->gameObject();
    guide->Guide4 = four->gameObject();
    guide->Tips = tips->gameObject();
    // Wired as the scene's own control: it stays for the overlay's life.
    engine::Ref<GuideUI_1> self(guide);
    next->onClick.AddPersistentListener([self] {
        // The listener keeps a Ref and checks it on each press, because the overlay it advances is
        // destroyed at the end of the tutorial.
        if (GuideUI_1* g = self.get()) g->NextStep();
    });
    return guide;
}

}  // namespace GuideUIBuilder
