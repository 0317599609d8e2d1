/*
 * Builds a sample interface in code: a canvas with a backdrop, a main window of widgets and a
 * second panel that two buttons show and hide. BuildUiDemo makes the nodes from the outside in,
 * gives each its graphic, and then hands the finished parts to the Slider, InputField and
 * ScrollRect that drive them. The listeners it attaches do the rest once the scene runs. The
 * returned UiDemo holds plain pointers to parts of the scene and owns none of them.
 */
#include "UiDemo.h"

#include "Scene/SceneLook.h"

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace demo {

namespace {

using SceneLook::Fill;
using SceneLook::kButton;
using SceneLook::kPanel;
using SceneLook::kSecondary;
using SceneLook::kText;
using SceneLook::kTitleBar;
using SceneLook::Label;
using SceneLook::Node;
constexpr Color kDim = Color{0.05f, 0.07f, 0.12f, 0.6f};

Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& caption) {
    // Both anchors are the same point, so `size` is the button's real size; the caption below is
    // stretched over all of it instead.
    auto* rt = Node(name, parent, anchor, anchor, pos, size);
    auto* img = Fill(rt, kButton);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    Label(Node("Text", rt, {0, 0}, {1, 1}, {0, 0}, {0, 0}), caption, 40, kText, TextAnchor::MiddleCenter);
    return b;
}

// The three are switched together because alpha alone would leave an invisible panel that still
// catches clicks meant for the window under it.
void ShowGroup(CanvasGroup* g, bool on) {
    g->alpha = on ? 1.f : 0.f;
    g->interactable = on;
    g->blocksRaycasts = on;
}

}  // namespace

UiDemo BuildUiDemo() {
    UiDemo d;
    // Reuses an event system that is already in the scene, so that input is not handled twice.
    if (!FindObjectOfType<EventSystem>()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    auto* canvasGo = GameObject::Create("DemoCanvas");
    canvasGo->ReplaceTransform<RectTransform>();
    d.canvas = canvasGo->AddComponent<Canvas>();
    // Read only after ReplaceTransform, since a pointer taken earlier would be to the transform
    // that was replaced.
    Transform* root = canvasGo->transform();
    // The backdrop covers the whole canvas, so it is kept out of raycasts and takes no pointer
    // events.
    Fill(Node("Dim", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}), kDim)->raycastTarget = false;

    // The main window.
    d.window = Node("Window", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {920, 1500});
    Fill(d.window, kPanel);
    auto* bar = Node("TitleBar", d.window, {0, 1}, {1, 1}, {0, 0}, {0, 120}, {0.5f, 1});
    Fill(bar, kTitleBar);
    d.title = Label(Node("Title", bar, {0, 0}, {1, 1}, {0, 0}, {-40, 0}), "Zorbel UI", 56, kText,
                    TextAnchor::MiddleCenter);
    d.title->bold = true;
    // Where the anchors span the parent, the size is a difference from it: -80 on a window 920
    // wide gives 840, a margin of 40 on each side.
    d.greeting = Label(Node("Greeting", d.window, {0, 1}, {1, 1}, {0, -140}, {-80, 80}, {0.5f, 1}), "你好，世界",
                       56, kText, TextAnchor::MiddleLeft);

    // Slider with its value beside it.
    auto* sliderRt = Node("Slider", d.window, {0, 1}, {0, 1}, {40, -260}, {620, 60}, {0, 1});
    Fill(sliderRt, Color::FromHex(0x55607A));
    auto* fill = Node("Fill", sliderRt, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    Fill(fill, kButton)->raycastTarget = false;
    auto* area = Node("HandleArea", sliderRt, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Stretched in height only: 40 wide, and 60 + 30 = 90 tall, so it stands out above and below
    // the bar.
    auto* handle = Node("Handle", area, {0, 0}, {0, 1}, {0, 0}, {40, 30});
    Fill(handle, kText);
    d.slider = sliderRt->gameObject()->AddComponent<Slider>();
    d.slider->fillRect = fill;
    d.slider->handleRect = handle;
    d.slider->SetMaxValue(100);
    d.slider->SetWholeNumbers(true);
    d.sliderValue = Label(Node("SliderValue", d.window, {1, 1}, {1, 1}, {-40, -250}, {180, 80}, {1, 1}), "0", 40,
                          kSecondary, TextAnchor::MiddleRight);
    // The listener outlives this call, so it captures the label's pointer by value and not `d`,
    // which is a local.
    Text* valueLabel = d.sliderValue;
    d.slider->onValueChanged.AddPersistentListener(
        [valueLabel](float v) { valueLabel->text = std::to_string(static_cast<int>(v)); });
    // Set after the range, so that 40 is within it, and after the listener, so that the label
    // changes from "0" to "40".
    d.slider->SetValue(40);

    // Single-line input with a placeholder.
    auto* fieldRt = Node("Input", d.window, {0, 1}, {1, 1}, {0, -360}, {-80, 100}, {0.5f, 1});
    Fill(fieldRt, Color::FromHex(0x141B2D));
    d.input = fieldRt->gameObject()->AddComponent<InputField>();
    d.input->textComponent =
        Label(Node("Text", fieldRt, {0, 0}, {1, 1}, {0, 0}, {-40, 0}), "", 40, kText, TextAnchor::MiddleLeft);
    d.input->placeholder = Label(Node("Placeholder", fieldRt, {0, 0}, {1, 1}, {0, 0}, {-40, 0}), "Type a name…", 40,
                                 kSecondary, TextAnchor::MiddleLeft);
    d.input->SetCharacterLimit(16);

    // Fifty rows in a clipped, vertical scroll view.
    // Between the input field and the button: 200 to 1010 units up the window.
    auto* view = Node("List", d.window, {0, 0}, {1, 1}, {0, 200}, {-80, -690}, {0.5f, 0});
    Fill(view, Color::FromHex(0x1E2A44));
    view->gameObject()->AddComponent<RectMask2D>();
    constexpr int kRows = 50;
    constexpr float kRowHeight = 100;
    // 50 rows of 100 make the content 5000 tall against a view of 1500 - 690 = 810. The pivot at
    // the top edge lets rows be placed downwards from there.
    auto* content = Node("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, kRows * kRowHeight}, {0.5f, 1});
    for (int i = 0; i < kRows; ++i) {
        // Row i hangs i * 100 below the top, so "Row3" (i = 2) is at -200; its height of 92 leaves
        // a gap of 8 before the next.
        auto* row = Node("Row" + std::to_string(i + 1), content, {0, 1}, {1, 1}, {0, -i * kRowHeight},
                         {-20, kRowHeight - 8}, {0.5f, 1});
        Fill(row, i % 2 ? Color::FromHex(0x2F6F4F) : Color::FromHex(0x3C8A62));
        Label(Node("Text", row, {0, 0}, {1, 1}, {0, 0}, {-40, 0}), "Row " + std::to_string(i + 1), 40, kText,
              TextAnchor::MiddleLeft);
    }
    d.list = view->gameObject()->AddComponent<ScrollRect>();
    d.list->content = content;
    d.list->viewport = view;
    d.list->horizontal = false;

    d.openButton = MakeButton("Open", d.window, {0.5f, 0}, {0, 80}, {400, 110}, "Open");

    // The second panel: a later sibling of the window, so it draws over it; hidden by its group.
    d.popup = Node("Popup", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {700, 600});
    Fill(d.popup, kTitleBar);
    d.popupGroup = d.popup->gameObject()->AddComponent<CanvasGroup>();
    Label(Node("Message", d.popup, {0, 0}, {1, 1}, {0, 80}, {-60, -200}), "A second panel, over the first", 40, kText,
          TextAnchor::MiddleCenter);
    d.closeButton = MakeButton("Close", d.popup, {0.5f, 0}, {0, 90}, {300, 110}, "Close");
    CanvasGroup* group = d.popupGroup;
    // The panel starts closed but stays in the scene, so opening it only changes its group and
    // builds nothing.
    ShowGroup(group, false);
    d.openButton->onClick.AddPersistentListener([group] { ShowGroup(group, true); });
    d.closeButton->onClick.AddPersistentListener([group] { ShowGroup(group, false); });
    return d;
}

}  // namespace demo
