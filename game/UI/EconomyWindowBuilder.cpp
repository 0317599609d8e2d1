/*
 * Assembles the object trees of five windows in code and stores the labels, buttons and images in
 * the fields through which each window class reaches them. The helpers in the unnamed namespace
 * make the pieces that repeat, such as a row, its price line and its buttons, placed by offsets
 * from the centre of their parent. Each builder makes the root and panel, adds the window
 * component, then fills its fields and returns it. Later siblings draw over earlier ones, so the
 * order of creation is also the drawing order. The chest window takes the reward window as an
 * argument, so a caller builds that one first.
 */
#include "UI/EconomyWindowBuilder.h"

#include <memory>
#include <string>

#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/Chest_UIWindow.h"
#include "UI/EffectTriggerInfo_UIWindow.h"
#include "UI/Shop_UIWindow.h"
#include "UI/UIWindowBuilder.h"
#include "UI/Upgrade_UIWindow.h"
#include "UI/WindowRows.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Shape.h"
#include "engine/ui/UIParticles.h"

using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using namespace UIWindowBuilder;

namespace EconomyWindowBuilder {

namespace {

constexpr Color kSoldOut = Color::FromHex(0x55607A);
constexpr Color kRow = Color::FromHex(0x2A3A5E);

// Each shape made through here is 128 by 128 with an outline 8 wide. Neither the chest nor the
// star passes `sides`, so both get 6.
std::shared_ptr<engine::Sprite> ShapeSprite(engine::ShapeKind kind, Color fill, Color outline,
                                            const char* name, int sides = 6) {
    engine::ShapeDesc d;
    d.kind = kind;
    d.width = 128;
    d.height = 128;
    d.fill = fill;
    d.outline = outline;
    d.outlineWidth = 8;
    d.cornerRadius = 18;
    d.sides = sides;
    return engine::MakeShapeSprite(d, name);
}

std::shared_ptr<engine::Sprite> ChestSprite() {
    return ShapeSprite(engine::ShapeKind::RoundedRect, Color::FromHex(0xB8742A), Look::kGold, "UIChest");
}
std::shared_ptr<engine::Sprite> CoinSprite() {
    engine::ShapeDesc d;
    d.kind = engine::ShapeKind::Circle;
    d.width = d.height = 64;
    d.fill = Look::kGold;
    d.outline = Color::FromHex(0xFFE69A);
    d.outlineWidth = 6;
    return engine::MakeShapeSprite(d, "UICoin");
}

// Places `sprite` at an offset from the centre of `parent`. The picture is no raycast target, so a
// press on it goes to what lies beneath, such as the advert button under its play mark. The sprite
// may be null for a picture that is filled later, as with icon_Image.
engine::Image* Icon(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                    std::shared_ptr<engine::Sprite> sprite, Color tint = Color::white()) {
    auto* img = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)
                    ->gameObject()
                    ->AddComponent<engine::Image>();
    img->sprite = std::move(sprite);
    img->color = tint;
    img->raycastTarget = false;
    return img;
}

// The pivot is at the left middle, so `pos` is where the text begins and a wider box grows to the
// right only. At x -290 with a width of 360 the box runs from -290 to 70.
engine::Text* LeftLabel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                        const std::string& text, int fontSize, Color colour) {
    return Label(Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, {0, 0.5f}), text, fontSize, colour,
                 TextAnchor::MiddleLeft);
}

// An advert button: the advert colour, the play mark and a caption.
engine::Button* AdvertButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                             const std::string& caption) {
    // The button starts with an empty caption. Its label is child 0 and the play mark is added
    // after it, so GetChild(0) below still finds the label.
    engine::Button* b = MakeButton(name, parent, pos, size, "", Look::kAdvertButton);
    auto* rt = static_cast<RectTransform*>(b->transform());
    Icon("Play", rt, {-size.x / 2 + 34, 0}, {36, 36}, PlaySprite(), Look::kText);
    engine::Text* t = b->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
    t->text = caption;
    t->fontSize = Look::kSmallSize;
    t->bold = true;  // thin strokes fade on the advert colour at this size
    // The caption keeps between the play mark and the button's right edge, clear of both.
    auto* captionRt = static_cast<RectTransform*>(t->transform());
    // The negative width is taken off the button's own, which relies on the label being stretched
    // across the button. On a 180 wide button the caption is 106 wide around x 31, from -22 to 84,
    // while the mark covers -74 to -38 and the button ends at 90.
    captionRt->SetSizeDelta({-74, 0});
    captionRt->SetAnchoredPosition({31, 0});
    return b;
}

// One row of a shop or upgrade panel: the background, the icon and the name.
RectTransform* Row(const std::string& name, RectTransform* panel, float y,
                   std::shared_ptr<engine::Sprite> icon, const std::string& title, float titleY) {
    // The three-row panels place their rows at y 170, -50 and -270. With a height of 200 that
    // leaves 20 between neighbours, and the width of 920 leaves 20 on either side of a 960 wide
    // panel.
    RectTransform* row = Node(name, panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {920, 200});
    RoundedFill(row, kRow)->raycastTarget = false;
    // The icon covers x -440 to -310, so the name starting at -290 stands 20 clear of it. The name
    // box ends at 70, just where RowButton's box begins.
    Icon("Icon", row, {-375, 0}, {130, 130}, std::move(icon));
    LeftLabel("Name", row, {-290, titleY}, {360, 60}, title, Look::kBodySize, Look::kText)->bold = true;
    return row;
}

// The price line of a row: a small coin and the short price.
engine::Text* PriceLine(RectTransform* row, float y) {
    // The coin ends at x -248 and the price starts at -236, a gap of 12. The price box ends at 4,
    // well short of the button at 70.
    Icon("Coin", row, {-268, y}, {40, 40}, CoinSprite());
    engine::Text* price =
        LeftLabel("Price_Text", row, {-236, y}, {240, 56}, "", Look::kBodySize, WindowRows::kPrice);
    price->bold = true;
    return price;
}

// A row's button: its caption in the small type, so every language's word fits with room either side.
engine::Button* RowButton(const std::string& name, RectTransform* row, const std::string& caption) {
    engine::Button* b = MakeButton(name, row, {170, 0}, {200, 110}, caption);
    // Relies on the label being the button's first child, so nothing may be inserted before it.
    b->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->fontSize = Look::kSmallSize;
    return b;
}

// A shop row's buy button and the sold-out mark at its place.
engine::Button* BuyButton(RectTransform* row, engine::GameObject*& soldOut) {
    engine::Button* buy = RowButton("Buy_Button", row, Text("UI_Buy"));
    // Has the button's place and size and is created after it, so it covers the whole button once
    // active. Starting inactive leaves the button in view.
    RectTransform* mark = Node("SoldOut", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 0}, {200, 110});
    RoundedFill(mark, kSoldOut)->raycastTarget = false;
    Label(Stretch("Text", mark), Text("UI_SoldOut"), Look::kSmallSize, Look::kSecondaryText,
          TextAnchor::MiddleCenter);
    mark->gameObject()->SetActive(false);
    soldOut = mark->gameObject();
    return buy;
}

}  // namespace

engine::Button* CloseCross(RectTransform* panel, std::function<void()> close) {
    Transform* bar = panel->Find("TitleBar");
    // Anchored to the right middle of its parent, the 100 wide cross lies between 120 and 20 units
    // in from the right edge. In a panel with no TitleBar child it sits at the panel's own right
    // edge, halfway up.
    RectTransform* rt = Node("Close_Button", bar ? bar : panel, {1, 0.5f}, {1, 0.5f}, {-70, 0}, {100, 100});
    engine::Image* img = RoundedFill(rt, Look::kTitleBar);
    auto* b = rt->gameObject()->AddComponent<engine::Button>();
    b->targetGraphic = img;
    Label(Stretch("Text", rt), "×", 72, Look::kText, TextAnchor::MiddleCenter);
    b->onClick.AddPersistentListener(std::move(close));
    return b;
}

EffectTriggerInfo_UIWindow* BuildEffectTriggerInfoWindow(Transform* parent) {
    RectTransform* root = WindowRoot("EffectTriggerInfo_UIWindow", parent, Look::kWindowDim);
    // The lines are collected on wake-up, so the window wakes after they exist.
    root->gameObject()->SetActive(false);
    RectTransform* panel = Panel(root, {960, 1180}, Text("UI_Info_Title"));
    auto* window = root->gameObject()->AddComponent<EffectTriggerInfo_UIWindow>();
    // The close handler keeps a Ref and asks it again at each press, so it calls the window only
    // while the Ref still yields one. The shop, upgrade and chest builders wire their crosses the
    // same way.
    engine::Ref<EffectTriggerInfo_UIWindow> self = window;
    CloseCross(panel, [self] {
        if (auto* w = self.get()) w->CloseEffectInfo_UIWindow();
    });

    // The icon covers x -420 to -180. The labels beside it run from -140 to 440, inside the
    // panel's half width of 480.
    window->icon_Image = Icon("icon_Image", panel, {-300, 320}, {240, 240}, nullptr);
    window->name_Text =
        LeftLabel("name_Text", panel, {-140, 400}, {580, 80}, "", Look::kTitleSize, Look::kText);
    window->name_Text->bold = true;
    window->rarity_Text =
        LeftLabel("rarity_Text", panel, {-140, 320}, {580, 60}, "", Look::kBodySize, Look::kText);
    window->type_Text =
        LeftLabel("type_Text", panel, {-140, 255}, {580, 60}, "", Look::kBodySize, Look::kText);
    window->useNumber_Text =
        LeftLabel("useNumber_Text", panel, {-140, 190}, {580, 60}, "", Look::kBodySize, Look::kSecondaryText);

    RectTransform* lines = Node("SOIntroduceRoot", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {860, 620});
    // The number of lines made here limits what the window can describe: the base earning and four
    // effects, or five effects without it. ShowSOIntroduces leaves out the rest.
    for (int i = 0; i < 5; ++i) {
        RectTransform* line = Node("SOIntroduce_" + std::to_string(i), lines, {0, 1}, {1, 1}, {0, -i * 125.f},
                                   {0, 115}, {0.5f, 1});
        Label(line, "", Look::kBodySize, Look::kText, TextAnchor::UpperLeft);
    }
    // Must be set before the root is activated below: Awake walks these children and keeps their
    // labels, so with no root set the window would have no lines to write to.
    window->SOIntroduceRoot = lines;
    root->gameObject()->SetActive(true);
    return window;
}

Shop_UIWindow* BuildShopWindow(Transform* parent) {
    RectTransform* root = WindowRoot("Shop_UIWindow", parent, Look::kWindowDim);
    RectTransform* panel = Panel(root, {960, 820}, Text("UI_Shop_Title"));
    auto* window = root->gameObject()->AddComponent<Shop_UIWindow>();
    engine::Ref<Shop_UIWindow> self = window;
    CloseCross(panel, [self] {
        if (auto* w = self.get()) w->CloseShop_UIWindow();
    });

    engine::GameObject* soldOut = nullptr;
    // The single chest row gets no advert button, so the space to the right of its buy button
    // stays empty.
    RectTransform* chest = Row("Row_Chest", panel, 170, ChestSprite(), Text("UI_Shop_Chest"), 35);
    window->pricesChest_Text = PriceLine(chest, -40);
    window->Chest_Button = BuyButton(chest, soldOut);
    window->BanBuyShow_Chest = soldOut;

    RectTransform* chest10 = Row("Row_Chest10", panel, -50, ChestSprite(), Text("UI_Shop_Chest10"), 35);
    // Created after the row's icon, so the count lies over the icon's lower right corner: it
    // covers x -385 to -295, and the icon ends at -310.
    Label(Node("Count", chest10, {0.5f, 0.5f}, {0.5f, 0.5f}, {-340, -40}, {90, 50}), "x10", Look::kSmallSize,
          Look::kText, TextAnchor::MiddleCenter)
        ->bold = true;
    window->pricesChest10_Text = PriceLine(chest10, -40);
    window->Chest10_Button = BuyButton(chest10, soldOut);
    window->BanBuyShow_Chest10 = soldOut;
    // The advert button spans x 275 to 455, which is 5 clear of the buy button ending at 270 and 5
    // short of the row's edge at 460.
    window->Chest10AD_Button = AdvertButton("AD_Button", chest10, {365, 0}, {180, 110}, Text("UI_Free"));

    RectTransform* coin = Row("Row_DropCoin", panel, -270, CoinSprite(), Text("UI_Shop_DropCoin"), 35);
    window->pricesDropCoin_Text = PriceLine(coin, -40);
    window->DropCoin_Button = BuyButton(coin, soldOut);
    window->BanBuyShow_DropCoin = soldOut;
    window->DropCoinAD_Button = AdvertButton("AD_Button", coin, {365, 0}, {180, 110}, "x10");
    return window;
}

Upgrade_UIWindow* BuildUpgradeWindow(Transform* parent) {
    RectTransform* root = WindowRoot("Upgrade_UIWindow", parent, Look::kWindowDim);
    RectTransform* panel = Panel(root, {960, 820}, Text("UI_Upgrade_Title"));
    auto* window = root->gameObject()->AddComponent<Upgrade_UIWindow>();
    engine::Ref<Upgrade_UIWindow> self = window;
    CloseCross(panel, [self] {
        if (auto* w = self.get()) w->CloseUpgrade_UIWindow();
    });
    // Fills both fields through references. Every field passed has the same type, so swapping the
    // two, or naming another row's, would still compile and put the wrong button behind a field.
    auto buttons = [](RectTransform* row, engine::Ref<engine::Button>& buy,
                      engine::Ref<engine::Button>& video) {
        buy = RowButton("Upgrade_Button", row, Text("UI_Upgrade"));
        video = AdvertButton("AD_Button", row, {365, 0}, {180, 110}, Text("UI_Free"));
    };

    // The title sits at y 55, not at the shop's 35, to make room for a third line. The title
    // covers 25 to 85, the level line -25 to 25 and the price -83 to -27, all within the row's 100
    // above and below its centre.
    RectTransform* award =
        Row("Row_Award", panel, 170,
            ShapeSprite(engine::ShapeKind::Star, Look::kGold, Color::FromHex(0xFFE69A), "UIStar"),
            Text("UI_Upgrade_Award"), 55);
    // This caption is fixed text, so no field keeps it. The three labels that follow on the same
    // line start empty and are stored for the window to fill.
    LeftLabel("Level_Caption", award, {-290, 0}, {110, 50}, Text("UI_Level"), Look::kSmallSize,
              Look::kSecondaryText);
    window->currentAwardLevel_Text =
        LeftLabel("currentAwardLevel_Text", award, {-175, 0}, {70, 50}, "", Look::kSmallSize, Look::kText);
    window->HighMultiple_Text =
        LeftLabel("HighMultiple_Text", award, {-100, 0}, {90, 50}, "", Look::kSmallSize, Look::kGold);
    window->Multiple_Text =
        LeftLabel("Multiple_Text", award, {-5, 0}, {90, 50}, "", Look::kSmallSize, Look::kText);
    window->pricesAwardLevel_Text = PriceLine(award, -55);
    buttons(award, window->AwardLevel_Button, window->AwardLevelAD_Button);

    RectTransform* capacity = Row("Row_Capacity", panel, -50, CoinSprite(), Text("UI_Upgrade_Capacity"), 55);
    // One label holds the whole middle line here and in the earn row, where the award row splits
    // it into several.
    window->currentCapacity_Text =
        LeftLabel("currentCapacity_Text", capacity, {-290, 0}, {200, 50}, "", Look::kSmallSize, Look::kText);
    window->pricesCapacity_Text = PriceLine(capacity, -55);
    buttons(capacity, window->CapacityLevel_Button, window->CapacityLevelAD_Button);

    RectTransform* earn = Row("Row_Earn", panel, -270, CoinSprite(), Text("UI_Upgrade_Earn"), 55);
    window->currentEarn_Text =
        LeftLabel("currentEarn_Text", earn, {-290, 0}, {200, 50}, "", Look::kSmallSize, Look::kText);
    window->pricesEarnLevel_Text = PriceLine(earn, -55);
    buttons(earn, window->EarnLevel_Button, window->EarnLevelAD_Button);
    return window;
}

BuyETReturn_UIWindow* BuildChestRewardWindow(Transform* parent) {
    RectTransform* root = WindowRoot("BuyETReturn_UIWindow", parent, Look::kWindowDim);
    RectTransform* panel = Panel(root, {860, 1000}, Text("UI_ChestReward_Title"));
    auto* window = root->gameObject()->AddComponent<BuyETReturn_UIWindow>();

    // The rarity particles, over the panel and behind the rune, drawn by the interface itself.
    RectTransform* sfx = Node("RaritySFX", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {10, 10});
    auto* particles = sfx->gameObject()->AddComponent<engine::ParticleSystem>();
    sfx->gameObject()->AddComponent<engine::UIParticles>();
    particles->shape.type = engine::ParticleShapeType::Circle;
    // Particles start within 60 of the centre and travel 120 * 1.2 = 144, so they reach about 204,
    // past the picture's half width of 130. At 40 a second, about 48 are alive at once.
    particles->shape.radius = 60;
    particles->startSpeed = 120;
    particles->startSize = 26;
    particles->startLifetime = 1.2f;
    particles->emission.rateOverTime = 40;
    sfx->gameObject()->SetActive(false);
    window->RaritySFXGO = sfx->gameObject();

    RectTransform* iconRt = Node("RewardShow_Image", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {260, 260});
    // Added directly, not through Icon(), which would switch off raycastTarget: this picture has
    // to take presses for the button on the same object.
    auto* icon = iconRt->gameObject()->AddComponent<engine::Image>();
    iconRt->gameObject()->AddComponent<engine::Button>()->targetGraphic = icon;
    window->RewardShow_Image = icon;
    window->RewardName_Text = Label(Node("RewardName_Text", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {780, 80}),
                                    "", Look::kTitleSize, Look::kText, TextAnchor::MiddleCenter);
    window->RewardName_Text->bold = true;
    Label(Node("Hint", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {780, 60}), Text("UI_TapRuneHint"),
          Look::kSmallSize, Look::kSecondaryText, TextAnchor::MiddleCenter);

    // The two choices cover x -370 to -30 and 30 to 370, leaving 60 between them. The upgrade
    // button has the line below to itself, so hiding it leaves no gap between the others.
    window->Retention_Button =
        MakeButton("Retention_Button", panel, {-200, -200}, {340, 120}, Text("UI_Keep"));
    window->Forgo_Button = MakeButton("Forgo_Button", panel, {200, -200}, {340, 120}, Text("UI_Forgo"));
    window->Upgrade_Button = AdvertButton("Upgrade_Button", panel, {0, -360}, {440, 120}, Text("UI_Upgrade"));
    window->Upgrade_Button->gameObject()->SetActive(false);
    return window;
}

Chest_UIWindow* BuildChestWindow(Transform* parent, BuyETReturn_UIWindow* reward) {
    RectTransform* root = WindowRoot("Chest_UIWindow", parent, Look::kWindowDim);
    RectTransform* panel = Panel(root, {860, 860}, Text("UI_Chest_Title"));
    auto* window = root->gameObject()->AddComponent<Chest_UIWindow>();
    engine::Ref<Chest_UIWindow> self = window;
    CloseCross(panel, [self] {
        if (auto* w = self.get()) w->CloseChest_UIWindow();
    });
    Transform* bar = panel->Find("TitleBar");
    // Mirrors the close cross at the other end of the bar, between 20 and 120 units in from the
    // left edge.
    RectTransform* info = Node("OpenInfo_Button", bar, {0, 0.5f}, {0, 0.5f}, {70, 0}, {100, 100});
    auto* infoButton = info->gameObject()->AddComponent<engine::Button>();
    infoButton->targetGraphic = RoundedFill(info, Look::kTitleBar);
    Label(Stretch("Text", info), "?", Look::kTitleSize, Look::kText, TextAnchor::MiddleCenter)->bold = true;
    window->OpenInfo_Button = infoButton;

    Icon("Chest_Image", panel, {0, 150}, {300, 300}, ChestSprite());
    // The "x0" stands until RefreshChest writes the count in the same form.
    window->chestETNumber_Text =
        Label(Node("chestETNumber_Text", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {600, 90}), "x0",
              Look::kTitleSize, Look::kGold, TextAnchor::MiddleCenter);
    window->chestETNumber_Text->bold = true;
    window->OpenET_Button = MakeButton("OpenET_Button", panel, {0, -250}, {360, 130}, Text("UI_OpenChest"));
    window->ETReward_UIWindow = reward;
    auto* creak = root->gameObject()->AddComponent<engine::AudioSource>();
    // Keeps the source silent when it wakes; OpenChestET starts the creak once a chest has opened.
    creak->playOnAwake = false;
    window->audioSource = creak;
    // The clip is kept in the window and not set on the source, because OpenChestET passes both to
    // PlaySFX.
    window->audioClip = Common::AudioManager::LoadSound("chest_creak");
    return window;
}

}  // namespace EconomyWindowBuilder
