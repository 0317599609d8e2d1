/*
 * Builds the tip dialogs, their manager and the result window entirely in code. Small helpers
 * create a node, a rounded fill, a label or a button; WindowRoot and Panel combine them into the
 * frame the windows share, and the Build functions place the contents and fill in the component's
 * references. Positions are offsets from the parent's centre unless the anchors say otherwise.
 * Where a component reads its references or children on wake-up, its root is switched off until
 * they are in place.
 */
#include "UI/UIWindowBuilder.h"

#include <memory>

#include "MyCommon/Helper/TransformHelper.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "TipsManager.h"
#include "UI/PlayResult_UIWindow.h"
#include "UI/TipWindow.h"
#include "MyCommon/Audio/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Shape.h"
#include "engine/ui/CanvasGroup.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace UIWindowBuilder {

namespace {

// One white rounded rectangle, sliced so its corners keep their radius at any panel size.
std::shared_ptr<engine::Sprite> RoundedSprite() {
    engine::ShapeDesc d;
    d.kind = engine::ShapeKind::RoundedRect;
    d.width = 96;
    d.height = 96;
    d.cornerRadius = Look::kCornerRadius;
    return engine::MakeShapeSprite(d, "UIRoundedPanel");
}

}  // namespace

std::string Text(const char* key) { return Common::LanguageManager::GetStringByKey(key); }
// With three sides the polygon is a triangle. The sprite carries no colour of its own choice here;
// the Image that shows it sets the tint.
std::shared_ptr<engine::Sprite> PlaySprite() {
    engine::ShapeDesc d;
    d.kind = engine::ShapeKind::Polygon;
    d.sides = 3;
    d.angle = -90;  // a corner points right, as a play mark does
    d.width = 48;
    d.height = 48;
    return engine::MakeShapeSprite(d, "UIAdvertMark");
}

// Anchors at opposite corners of the parent and a size of zero added to that span give exactly the
// parent's rectangle, and it follows the parent when that is resized.
RectTransform* Stretch(const std::string& name, Transform* parent) {
    return Node(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

// The window's root: full screen, hidden, with the dim that takes the presses meant for what lies
// behind while it shows.
RectTransform* WindowRoot(const std::string& name, Transform* parent, Color dim) {
    RectTransform* root = Stretch(name, parent);
    // UIWindow shows and hides through this group, so the root itself stays active; alpha alone
    // would not do, since an invisible group that still blocked input would swallow the presses
    // meant for the game.
    auto* group = root->gameObject()->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    root->gameObject()->AddComponent<engine::Image>()->color = dim;
    return root;
}

RectTransform* Panel(RectTransform* root, Vector2 size, const std::string& title, Color fill, Color barColour) {
    RectTransform* panel = Node("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    RoundedFill(panel, fill);
    // Anchored along the panel's top edge with the pivot at its own top, the bar takes the panel's
    // width and hangs 120 down inside it. With the default centre pivot, 60 of that would stick
    // out above the panel.
    RectTransform* bar = Node("TitleBar", panel, {0, 1}, {1, 1}, {0, 0}, {0, 120}, {0.5f, 1});
    RoundedFill(bar, barColour)->raycastTarget = false;
    // The -40 is taken from the bar's width, leaving 20 free on each side of the title.
    engine::Text* caption = Label(Node("Title", bar, {0, 0}, {1, 1}, {0, 0}, {-40, 0}), title,
                                  Look::kTitleSize, Look::kText, TextAnchor::MiddleCenter);
    caption->bold = true;
    return panel;
}

// The meaning of size depends on the anchors. With both at one point it is the plain width and
// height; with the anchors apart it is added to the span between them, so {-80, -340} across a 720
// by 600 panel gives 640 by 260.
RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 pos, Vector2 size, Vector2 pivot) {
    GameObject* go = GameObject::Create(name);
    // The plain transform is replaced before anything else, because the anchors, pivot and size
    // below exist only on a RectTransform.
    auto* rt = go->ReplaceTransform<RectTransform>();
    rt->SetParent(parent, false);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

engine::Image* RoundedFill(RectTransform* rt, Color color) {
    auto* img = rt->gameObject()->AddComponent<engine::Image>();
    img->sprite = RoundedSprite();
    img->type = engine::Image::Type::Sliced;
    // The border must be at least the corner radius, or the stretched middle would distort the
    // curve. Here 32 covers the radius of 24 and leaves 96 - 32 - 32 = 32 of the sprite to
    // stretch.
    img->border = {32, 32, 32, 32};
    img->color = color;
    return img;
}

engine::Text* Label(RectTransform* rt, const std::string& text, int size, Color color, TextAnchor align) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Labels lie over buttons and panels, so they let the press through to what is under them.
    t->raycastTarget = false;
    return t;
}

engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                           const std::string& caption, Color color) {
    RectTransform* rt = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    engine::Image* img = RoundedFill(rt, color);
    auto* b = rt->gameObject()->AddComponent<engine::Button>();
    b->targetGraphic = img;
    // A factor relative to the normal colour, not a colour by itself: for red 0x32 / 0x3F is 50 /
    // 63, about 0.79. A button with another fill gets the same factors.
    b->pressedColor = {Look::kButtonPressed.r / Look::kButton.r, Look::kButtonPressed.g / Look::kButton.g,
                       Look::kButtonPressed.b / Look::kButton.b, 1};
    // The child's name is relied on: BuildTipWindow finds the yes caption by looking for "Text"
    // under the button.
    Label(Stretch("Text", rt), caption, Look::kBodySize, Look::kText, TextAnchor::MiddleCenter);
    return b;
}

TipWindow* BuildTipWindow(Transform* parent) {
    RectTransform* root = WindowRoot("TipWindow", parent, Look::kTipDim);
    // Wired before it wakes: the dialog binds its acknowledge button on wake-up.
    root->gameObject()->SetActive(false);
    const Vector2 size{Look::kTipWidth, 600};
    // The shadow first, so the panel draws over it.
    RectTransform* shadow = Node("Shadow", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {14, -18}, size);
    RoundedFill(shadow, Look::kTipShadow)->raycastTarget = false;
    RectTransform* panel = Panel(root, size, Text("UI_Tip_Title"), Look::kTipPanel, Look::kTipTitleBar);

    // The message area runs from 170 down to -90 around the panel's centre, which keeps it clear
    // of the title bar, ending at 180, and of the buttons, starting at -150.
    auto* message = Label(Node("Message", panel, {0, 0}, {1, 1}, {0, 40}, {-80, -340}), "", Look::kBodySize,
                          Look::kText, TextAnchor::MiddleCenter);
    // Tips also carry a server's own text: shown as typed, never read as markup.
    message->supportRichText = false;

    // The three buttons share one row and the first overlaps the other two, so TipWindow has to
    // show either the acknowledge button or the pair. The pair spans -310 to -20 and 20 to 310,
    // leaving a gap of 40.
    engine::Button* read = MakeButton("Read_Button", panel, {0, -210}, {340, 120}, Text("UI_Read"));
    engine::Button* yes = MakeButton("Yes_Button", panel, {-165, -210}, {290, 120}, "");
    engine::Button* no = MakeButton("No_Button", panel, {165, -210}, {290, 120}, Text("UI_No"));
    engine::Text* yesText =
        Common::TransformHelper::FindComponent<engine::Text>(yes->transform(), "Text", false);
    yesText->text = Text("UI_Yes");

    // The advert mark covers the yes button: the advert colour and a play mark in place of the caption.
    RectTransform* adRt = Stretch("AD_Image", yes->transform());
    engine::Image* ad = RoundedFill(adRt, Look::kAdvertButton);
    ad->raycastTarget = false;
    RectTransform* mark = Node("Play", adRt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
    auto* markImg = mark->gameObject()->AddComponent<engine::Image>();
    markImg->sprite = PlaySprite();
    markImg->color = Look::kText;
    markImg->raycastTarget = false;

    auto* tip = root->gameObject()->AddComponent<TipWindow>();
    tip->message_Text = message;
    tip->Yes_Button = yes;
    tip->No_Button = no;
    tip->Read_Button = read;
    tip->Yes_Text = yesText;
    tip->AD_Image = ad;
    root->gameObject()->SetActive(true);
    return tip;
}

TipsManager* BuildTipsManager(Transform* parent, int count) {
    RectTransform* root = Stretch("TipsManager", parent);
    // The manager collects its dialogs on wake-up, so they are built first.
    root->gameObject()->SetActive(false);
    for (int i = 0; i < count; ++i) BuildTipWindow(root);
    auto* manager = root->gameObject()->AddComponent<TipsManager>();
    root->gameObject()->SetActive(true);
    return manager;
}

// Unlike the tip dialog, this root stays active while it is wired, so the window's wake-up cannot
// count on the references assigned further down.
PlayResult_UIWindow* BuildPlayResultWindow(Transform* parent) {
    RectTransform* root = WindowRoot("PlayResult_UIWindow", parent, Look::kWindowDim);
    RectTransform* panel = Panel(root, {900, 1120}, Text("UI_PlayResult_Title"));

    auto* amount = Label(Node("resultAmount_Text", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {800, 150}),
                         "0", 96, Look::kGold, TextAnchor::MiddleCenter);
    amount->bold = true;
    RectTransform* record = Node("newRecordGO", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {800, 90});
    Label(record, Text("UI_NewRecord"), Look::kTitleSize, Look::kGold, TextAnchor::MiddleCenter)->bold = true;
    // Placed exactly over the new-record mark, so only one of the two can be shown at a time; both
    // are switched off at the end.
    auto* best = Label(Node("highMark_Text", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {800, 90}), "",
                       Look::kBodySize, Look::kSecondaryText, TextAnchor::MiddleCenter);

    // Spans 40 down to -260, between the record line, which ends at 115, and the buttons, which
    // start at -355.
    RectTransform* unlock = Node("unlockGO", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {760, 300});
    RoundedFill(unlock, Look::kTitleBar)->raycastTarget = false;
    Label(Node("Caption", unlock, {0.5f, 0.5f}, {0.5f, 0.5f}, {90, 0}, {500, 200}), Text("UI_NewUnlock"),
          Look::kBodySize, Look::kText, TextAnchor::MiddleCenter);
    auto* icon = Node("unlockET", unlock, {0.5f, 0.5f}, {0.5f, 0.5f}, {-250, 0}, {200, 200})
                     ->gameObject()
                     ->AddComponent<engine::Image>();
    icon->raycastTarget = false;

    engine::Button* claim = MakeButton("Claim_Button", panel, {0, -420}, {440, 130}, Text("UI_Claim"));
    engine::Button* next = MakeButton("NextLevel_Button", panel, {0, -420}, {440, 130}, Text("UI_NextLevel"));

    // The window takes it from its own object at start; it sounds only through the effect volume.
    root->gameObject()->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* window = root->gameObject()->AddComponent<PlayResult_UIWindow>();
    window->Claim_Button = claim;
    window->NextLevel_Button = next;
    window->resultAmount_Text = amount;
    window->audioClip = Common::AudioManager::LoadSound("win");
    window->unlockGO = unlock->gameObject();
    window->unlockET = icon;
    window->newRecordGO = record->gameObject();
    window->highMark_Text = best;
    record->gameObject()->SetActive(false);
    best->gameObject()->SetActive(false);
    unlock->gameObject()->SetActive(false);
    return window;
}

}  // namespace UIWindowBuilder
