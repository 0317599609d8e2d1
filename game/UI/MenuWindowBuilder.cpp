/*
 * Builds the manual, ranking and settings windows, each as a titled panel on a dimmed root with
 * its window component on that root. The manual and the ranking share a helper for a clipped,
 * vertically recycling list and then dress the cell template it returns; the settings window
 * combines two volume sliders with a gift code form. The window component is added after its
 * controls exist and receives references to them, and the close cross is wired last. No list data
 * is filled in here.
 */
#include "UI/MenuWindowBuilder.h"

#include <functional>
#include <string>

#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/UI/Component/LoopScrollView.h"
#include "UI/Book_UIWindow.h"
#include "UI/EconomyWindowBuilder.h"
#include "UI/Ranking_UIWindow.h"
#include "UI/Set_UIWindow.h"
#include "UI/UIWindowBuilder.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using namespace UIWindowBuilder;

namespace MenuWindowBuilder {

namespace {

constexpr Color kWell = Color::FromHex(0x141B2D);
constexpr Color kTrack = Color::FromHex(0x55607A);

// A vertical recycling list filling `area`: a clipped view, its content and the cell template
// (authored inside the content, as the list expects), `perLine` cells a line.
Common::LoopScrollView* ScrollList(RectTransform* area, RectTransform*& cell, Vector2 cellSize, int perLine,
                                   float spacing) {
    area->gameObject()->AddComponent<engine::Image>()->color = kWell;  // takes the drags between cells
    area->gameObject()->AddComponent<engine::RectMask2D>();
    auto* scroll = area->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    // Stretched across the view and pinned to its top edge with a top left pivot, so height given
    // to the content extends downwards and the first line stays at the top.
    RectTransform* content = Node("Content", area, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 1});
    scroll->content = content;
    scroll->viewport = area;
    // Handed back through the reference parameter so that the caller can add the graphics and
    // labels of one entry. It shares the content's top left corner as anchor and pivot.
    cell = Node("Cell", content, {0, 1}, {0, 1}, {0, 0}, cellSize, {0, 1});
    auto* list = area->gameObject()->AddComponent<Common::LoopScrollView>();
    list->m_Direction = Common::ScrollView_Direction::Vertical;
    // In this vertical list m_Row carries the number of cells on one line: 3 for the manual's
    // grid, 1 for the ranking.
    list->m_Row = perLine;
    list->m_Spacing = spacing;
    list->m_CellGameObject = cell->gameObject();
    return list;
}

engine::Slider* VolumeSlider(const std::string& name, RectTransform* panel, float y,
                             const std::string& caption) {
    Label(Node(name + "_Label", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {-250, y}, {340, 90}), caption,
          Look::kBodySize, Look::kText, TextAnchor::MiddleLeft);
    RectTransform* track = Node(name, panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, y}, {520, 40});
    RoundedFill(track, kTrack);
    // Starts with no width at the track's left edge and spans its full height; the slider receives
    // it as fillRect below.
    RectTransform* fill = Node("Fill", track, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    // The fill ignores presses, so one that lands on it reaches the track underneath, which
    // belongs to the slider.
    RoundedFill(fill, Look::kButton)->raycastTarget = false;
    RectTransform* area = Node("HandleArea", track, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* handle = Node("Handle", area, {0, 0}, {0, 1}, {0, 0}, {56, 40});
    RoundedFill(handle, Look::kText);
    auto* slider = track->gameObject()->AddComponent<engine::Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    return slider;
}

}  // namespace

Book_UIWindow* BuildBookWindow(Transform* parent) {
    RectTransform* root = WindowRoot("Book_UIWindow", parent, Look::kWindowDim);
    RectTransform* panel = Panel(root, {960, 1500}, Text("UI_Book_Title"));
    // The negative sizes are margins taken from the stretched panel: 960 - 80 leaves a width of
    // 880 and 1500 - 240 a height of 1260, moved down by 60 towards the bottom of the panel.
    RectTransform* area = Node("ETManualScrollView", panel, {0, 0}, {1, 1}, {0, -60}, {-80, -240});
    RectTransform* cell = nullptr;
    // Three cells of 260 with 30 between them take 840 of the 880 available; a fourth would need
    // 1130. Changing the cell width, the count or the spacing means checking this sum again.
    Common::LoopScrollView* list = ScrollList(area, cell, {260, 320}, 3, 30);
    RoundedFill(cell, Look::kTitleBar);
    // The picture hangs 30 below the cell's top and ends at 230. The name is 70 high and starts 20
    // above the bottom of the 320 high cell, so its top is also at 230 and the two meet without
    // overlapping.
    RectTransform* icon = Node("Image", cell, {0.5f, 1}, {0.5f, 1}, {0, -30}, {200, 200}, {0.5f, 1});
    auto* image = icon->gameObject()->AddComponent<engine::Image>();
    // The button sits on the picture rather than on the whole cell, so the name below it is not
    // part of the click area.
    icon->gameObject()->AddComponent<engine::Button>()->targetGraphic = image;
    Label(Node("Name", cell, {0, 0}, {1, 0}, {0, 20}, {0, 70}, {0.5f, 0}), "", Look::kBodySize, Look::kText,
          TextAnchor::MiddleCenter)
        ->bold = true;

    auto* window = root->gameObject()->AddComponent<Book_UIWindow>();
    window->ETManualScrollView = list;
    engine::Ref<Book_UIWindow> self(window);
    // The cross captures a Ref, not the raw pointer, and does nothing once the window is gone. The
    // other two windows are wired in the same way.
    EconomyWindowBuilder::CloseCross(panel, [self] {
        if (Book_UIWindow* w = self.get()) w->CloseBook_UIWindow();
    });
    return window;
}

Ranking_UIWindow* BuildRankingWindow(Transform* parent) {
    RectTransform* root = WindowRoot("Ranking_UIWindow", parent, Look::kWindowDim);
    RectTransform* panel = Panel(root, {960, 1500}, Text("UI_Ranking_Title"));
    // Makes one text column for the header or for a row. Anchor and pivot are both at the left
    // middle, so x is the column's left edge: the name runs from 150 to 610 and the score from 620
    // to 860, inside a row of 880.
    auto column = [](const std::string& name, Transform* row, float x, float width, TextAnchor align,
                     int size, Color colour) {
        engine::Text* t = Label(Node(name, row, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, 90}, {0, 0.5f}), "",
                                size, colour, align);
        t->supportRichText = false;  // nicknames come from the platform: shown as typed
        return t;
    };
    // The header is 960 - 80 = 880 wide, the same as a list cell, so equal x values line up in
    // both. Move a column here and in the cell below together.
    RectTransform* header = Node("Header", panel, {0, 1}, {1, 1}, {0, -130}, {-80, 80}, {0.5f, 1});
    // Appended: GCC 12 falsely warns (-Wrestrict) on assigning a short literal here.
    column("Rank", header, 20, 120, TextAnchor::MiddleLeft, Look::kSmallSize, Look::kSecondaryText)->text.append("#");
    column("Name", header, 150, 460, TextAnchor::MiddleLeft, Look::kSmallSize, Look::kSecondaryText)->text =
        Text("UI_Rank_Player");
    column("Score", header, 620, 240, TextAnchor::MiddleRight, Look::kSmallSize, Look::kSecondaryText)->text =
        Text("UI_Rank_Score");

    RectTransform* area = Node("RankingScrollView", panel, {0, 0}, {1, 1}, {0, -100}, {-80, -320});
    RectTransform* cell = nullptr;
    Common::LoopScrollView* list = ScrollList(area, cell, {880, 110}, 1, 12);
    // The row's background ignores presses, leaving them to the well behind it, which takes the
    // drags that scroll the list.
    RoundedFill(cell, Look::kPanel)->raycastTarget = false;
    column("Rank", cell, 20, 120, TextAnchor::MiddleLeft, Look::kBodySize, Look::kGold)->bold = true;
    column("Name", cell, 150, 460, TextAnchor::MiddleLeft, Look::kBodySize, Look::kText);
    column("Score", cell, 620, 240, TextAnchor::MiddleRight, Look::kBodySize, Look::kText);

    auto* window = root->gameObject()->AddComponent<Ranking_UIWindow>();
    window->RankingScrollView = list;
    engine::Ref<Ranking_UIWindow> self(window);
    EconomyWindowBuilder::CloseCross(panel, [self] {
        if (Ranking_UIWindow* w = self.get()) w->CloseRanking_UIWindow();
    });
    return window;
}

Set_UIWindow* BuildSetWindow(Transform* parent) {
    RectTransform* root = WindowRoot("Set_UIWindow", parent, Look::kWindowDim);
    RectTransform* panel = Panel(root, {960, 1000}, Text("UI_Set_Title"));
    engine::Slider* music = VolumeSlider("BGM_Slider", panel, 240, Text("UI_Music"));
    engine::Slider* sound = VolumeSlider("SFX_Slider", panel, 100, Text("UI_Sound"));

    // Parent of the caption, the input field and the claim button, so that the form can be handled
    // as one object through giftCodeGO.
    RectTransform* gift = Node("GiftCode", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -220}, {880, 420});
    RoundedFill(gift, Look::kTitleBar)->raycastTarget = false;
    Label(Node("GiftCode_Label", gift, {0.5f, 1}, {0.5f, 1}, {0, -20}, {800, 80}, {0.5f, 1}),
          Text("UI_GiftCode"), Look::kBodySize, Look::kText, TextAnchor::MiddleCenter);
    RectTransform* field = Node("Code_InputField", gift, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {760, 110});
    RoundedFill(field, kWell);
    auto* input = field->gameObject()->AddComponent<engine::InputField>();
    // The typed text and the placeholder use the same rectangle, 50 narrower than the field, so
    // the hint and the code appear in the same place.
    input->textComponent = Label(Node("Text", field, {0, 0}, {1, 1}, {0, 0}, {-50, 0}), "", Look::kBodySize,
                                 Look::kText, TextAnchor::MiddleCenter);
    input->placeholder =
        Label(Node("Placeholder", field, {0, 0}, {1, 1}, {0, 0}, {-50, 0}), Text("UI_GiftCode_Hint"),
              Look::kSmallSize, Look::kSecondaryText, TextAnchor::MiddleCenter);
    // Room for a mistyped code, which the claim then refuses, rather than cutting it to a valid length.
    input->SetCharacterLimit(32);
    engine::Button* claim = MakeButton("Claim_Button", gift, {0, -140}, {360, 110}, Text("UI_Claim"));

    // The sliders, field and button are passed as direct references, so renaming their objects
    // does not affect these assignments.
    auto* window = root->gameObject()->AddComponent<Set_UIWindow>();
    window->bgm_VolumeSlider = music;
    window->sfx_VolumeSlider = sound;
    window->giftCodeGO = gift->gameObject();
    window->codeInputField = input;
    window->Claim_Button = claim;
    engine::Ref<Set_UIWindow> self(window);
    EconomyWindowBuilder::CloseCross(panel, [self] {
        if (Set_UIWindow* w = self.get()) w->CloseSet_UIWindow();
    });
    return window;
}

}  // namespace MenuWindowBuilder
