#include "Scene/MainScene.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AwardTrigger/AwardTrigger.h"
#include "ChestManager.h"
#include "AwardTrigger/AwardTriggerManager.h"
#include "Currency/GoldCoinManager.h"
#include "DamageNumberManager.h"
#include "DropCoin/DropCoin.h"
#include "DropCoin/DropCoinManager.h"
#include "DropCoin/DropCoinSFX.h"
#include "ETManualManager.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "GameGlobalManager.h"
#include "LevelManager.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/DataPersistence/SaveProblemTip.h"
#include "MyCommon/Input/GlobalTouchTrigger.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "PlayerDataManager.h"
#include "LevelParts.h"
#include "Scene/KeptObject.h"
#include "Scene/LevelBuilder.h"
#include "Scene/LevelLayout.h"
#include "Scene/SceneLook.h"
#include "Scene/SpawnSwing.h"
#include "Taptap/TaptapInit.h"
#include "TipsManager.h"
#include "UI/GuideUI/GuideUIBuilder.h"
#include "UI/Book_UIWindow.h"
#include "UI/MenuWindowBuilder.h"
#include "UI/Ranking_UIWindow.h"
#include "UI/Set_UIWindow.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/Chest_UIWindow.h"
#include "UI/EconomyWindowBuilder.h"
#include "UI/PlayResult_UIWindow.h"
#include "UI/Shop_UIWindow.h"
#include "UI/Upgrade_UIWindow.h"
#include "UI/UIWindowBuilder.h"
#include "VFXManager.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace SceneLook;

namespace {

constexpr float kCoinRadius = MainScene::kCoinRadius;
// The type sizes of the reference canvas, and the room a bar caption keeps from its button's edges.
constexpr int kTitleType = 56, kBodyType = 40, kSmallType = 30;
constexpr float kBarMargin = 14;

// Every level file in the content folder, Level_0 first, up to the first one missing.
std::vector<LevelLayout> LoadLevels() {
    std::vector<LevelLayout> out;
    const std::string root = AssetDatabase::Current().contentRoot() + "/";
    for (std::int32_t i = 0;; ++i) {
        const std::string path = root + LevelLayout::ContentKey(i);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) break;
        std::optional<LevelLayout> layout = LevelLayout::LoadFile(path);
        // A broken level stops the list there: the levels after it keep their numbers only if it is fixed.
        if (!layout) break;
        out.push_back(std::move(*layout));
    }
    if (out.empty()) Debug::LogError("main scene: no level layout loaded; the board stays empty");
    return out;
}

GameObject* MakeCoinTemplate() {
    GameObject* coin = GameObject::CreatePrefab("DropCoin");
    auto* r = coin->AddComponent<SpriteRenderer>();
    r->sprite = CoinSprite();
    r->size = {2 * kCoinRadius, 2 * kCoinRadius};
    r->sortingOrder = 10;
    // It hears what it strikes, for its tick.
    coin->AddComponent<Rigidbody2D>()->SetCollisionEvents(true);
    auto* col = coin->AddComponent<CircleCollider2D>();
    col->SetRadius(kCoinRadius);
    col->SetBounciness(0.35f);
    coin->AddComponent<DropCoin>();
    return coin;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   Color colour) {
    auto pill = Shape(R"({"shape": "roundedRect", "size": [256, 96], "cornerRadius": 24, "fill": "#FFFFFF"})");
    auto* rt = Node(name, parent, anchor, anchor, pos, size);
    auto* img = Fill(rt, colour, pill);
    img->type = Image::Type::Sliced;
    img->border = {30, 30, 30, 30};
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    return b;
}

struct MainInterface {
    Canvas* canvas = nullptr;
    Text* money = nullptr;
    Button* drop = nullptr;
    Text* stock = nullptr;
    GameObject* targetGo = nullptr;
    Text* target = nullptr;
    RectTransform* bottomBar = nullptr;
    Button* chest = nullptr;
    Text* chestCount = nullptr;
    Button* shop = nullptr;
    Button* upgrade = nullptr;
    Button* book = nullptr;
    Button* rank = nullptr;
    Button* settings = nullptr;
};

// A bottom-bar button with its caption in the small type, one line with a margin either side in
// every language; `captionY` lifts the caption where a second line sits under it.
Button* BarButton(const char* name, Transform* bar, Vector2 pos, Vector2 size, const char* captionKey,
                  float captionY = 0) {
    Button* b = MakeButton(name, bar, {0, 0}, pos, size, kButton);
    Text* caption = Label(Node("Caption", b->transform(), {0, 0}, {1, 1}, {0, captionY}, {-2 * kBarMargin, 0}),
                          Common::LanguageManager::GetStringByKey(captionKey), kSmallType, kText,
                          TextAnchor::MiddleCenter);
    caption->bold = true;
    return b;
}

// Top bar: money on the left, the next target on the right. Bottom bar, as two rows: the chest button
// (while chests are owned) and the big drop button with its stock, then the windows' entry buttons
// side by side. The whole canvas hides during a play.
MainInterface BuildMainInterface() {
    MainInterface ui;
    auto* go = GameObject::Create("MainCanvas");
    go->ReplaceTransform<RectTransform>();
    ui.canvas = go->AddComponent<Canvas>();
    go->AddComponent<CanvasGroup>();
    Transform* root = go->transform();

    auto* top = Node("TopBar", root, {0, 1}, {1, 1}, {0, 0}, {0, 130}, {0.5f, 1});
    Fill(top, kPanel);
    auto* icon = Node("Money_Icon", top, {0, 0.5f}, {0, 0.5f}, {40, 0}, {80, 80}, {0, 0.5f});
    Fill(icon, Color::white(), CoinSprite())->raycastTarget = false;
    ui.money = Label(Node("Money_Text", top, {0, 0}, {0.5f, 1}, {140, 0}, {-140, 0}, {0, 0.5f}), "0", kTitleType,
                     kText, TextAnchor::MiddleLeft);
    ui.money->bold = true;
    auto* target = Node("NextTarget", top, {0.5f, 0}, {1, 1}, {-40, 0}, {-40, 0}, {1, 0.5f});
    ui.targetGo = target->gameObject();
    Label(Node("Target_Caption", target, {0, 0}, {0.55f, 1}, {0, 0}, {0, 0}),
          Common::LanguageManager::GetStringByKey("NextTarget"), kBodyType, kSecondary, TextAnchor::MiddleRight);
    ui.target = Label(Node("Target_Text", target, {0.55f, 0}, {1, 1}, {0, 0}, {-10, 0}), "", kTitleType, kGold,
                      TextAnchor::MiddleRight);
    ui.target->bold = true;

    auto* bottom = Node("BottomBar", root, {0, 0}, {1, 0}, {0, 0}, {0, 280}, {0.5f, 0});
    Fill(bottom, kPanel);
    ui.bottomBar = bottom;
    ui.drop = MakeButton("Drop_Button", bottom, {0, 0}, {540, 190}, {500, 150}, kButton);
    Transform* drop = ui.drop->transform();
    Label(Node("Drop_Caption", drop, {0, 0.45f}, {1, 1}, {0, 0}, {0, 0}),
          Common::LanguageManager::GetStringByKey("Drop"), kTitleType, kText, TextAnchor::MiddleCenter)
        ->bold = true;
    ui.stock = Label(Node("DropCoin_Text", drop, {0, 0}, {1, 0.45f}, {0, 6}, {0, 0}), "0/0", kSmallType, kText,
                     TextAnchor::MiddleCenter);

    ui.chest = BarButton("Chest_Button", bottom, {145, 190}, {250, 150}, "UI_Bar_Chest", 22);
    ui.chestCount = Label(Node("ChestNumber_Text", ui.chest->transform(), {0, 0}, {1, 0.5f}, {0, 4}, {0, 0}), "x0",
                          kSmallType, kGold, TextAnchor::MiddleCenter);
    ui.chestCount->bold = true;
    // Five entry buttons of one size across the bar's lower row.
    const char* names[] = {"Shop_Button", "Upgrade_Button", "Manual_Button", "Rank_Button", "Settings_Button"};
    const char* keys[] = {"UI_Bar_Shop", "UI_Bar_Upgrade", "UI_Bar_Book", "UI_Bar_Rank", "UI_Bar_Settings"};
    Button* row[5] = {};
    for (int i = 0; i < 5; ++i)
        row[i] = BarButton(names[i], bottom, {108.f + 216.f * static_cast<float>(i), 58}, {200, 92}, keys[i]);
    ui.shop = row[0];
    ui.upgrade = row[1];
    ui.book = row[2];
    ui.rank = row[3];
    ui.settings = row[4];
    return ui;
}

// Music, the click and the coins' sounds, from the content's sounds.
// No source plays by itself when it wakes: everything sounds through the manager, at the saved volumes.
void BuildAudio(GameObject* go, GameObject* coinsGo) {
    auto* audio = go->AddComponent<Common::AudioManager>();
    for (const char* name : {"music_1", "music_2", "music_3"})
        if (auto clip = Common::AudioManager::LoadSound(name)) audio->bgmList.push_back(clip);
    audio->clickClip = Common::AudioManager::LoadSound("click");
    auto source = [](GameObject* parent, const std::string& name) {
        GameObject* child = GameObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        auto* s = child->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    };
    audio->bgmSource = source(go, "BGM");
    audio->clickSource = source(go, "SFX");

    auto* coins = coinsGo->AddComponent<DropCoinSFX>();
    coins->tickClip = Common::AudioManager::LoadSound("peg_hit");
    coins->paidClip = Common::AudioManager::LoadSound("coin_clink");
    for (int i = 0; i < 3; ++i) coins->tickSources.emplace_back(source(coinsGo, "Tick" + std::to_string(i)));
    coins->paidSource = source(coinsGo, "Paid");
}

// Every button of the scene clicks when pressed, at the effect volume.
void ClickOnEveryButton() {
    for (Button* b : FindObjectsOfType<Button>(true))
        b->onClick.AddPersistentListener([] {
            if (Common::AudioManager* audio = Common::AudioManager::Instance()) audio->PlayClickSFX();
        });
}

// What the tutorial points at on the first level's board: the slot that receives the starter trigger,
// and an area over all its slots (an empty object at their middle, moving with the level).
GuideUIBuilder::GuideTargets BoardGuideTargets(GameObject* level) {
    GuideUIBuilder::GuideTargets t;
    if (!level) return t;
    std::vector<EffectTriggerSlot*> slots = level->GetComponentsInChildren<EffectTriggerSlot>(true);
    if (slots.empty()) return t;
    Vector3 lo = slots.front()->transform()->position(), hi = lo;
    for (EffectTriggerSlot* slot : slots) {
        Vector3 p = slot->transform()->position();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
        if (slot->saveKey == GuideUI_1::kStarterSlot) t.starterSlot = slot->transform();
    }
    GameObject* area = GameObject::Create("GuideSlotArea");
    area->transform()->SetParent(level->transform(), false);
    area->transform()->SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
    t.slotArea = area->transform();
    t.slotAreaSize = {hi.x - lo.x + t.starterSize.x, hi.y - lo.y + t.starterSize.y};
    return t;
}

// The floating numbers and the pooled board effects, from their content templates; each pool keeps
// its objects under a child of the effects' manager.
void BuildBoardEffects(GameObject* numbersGo, GameObject* vfxGo) {
    const std::string root = AssetDatabase::Current().contentRoot() + "/";
    numbersGo->AddComponent<DamageNumberManager>()->LoadTemplates(root + DamageNumberManager::contentKey);
    auto* vfx = vfxGo->AddComponent<VFXManager>();
    vfx->LoadTemplates(root + VFXManager::contentKey);
    auto pool = [vfxGo](const char* name) {
        GameObject* child = GameObject::Create(name);
        child->transform()->SetParent(vfxGo->transform(), false);
        return child->transform();
    };
    vfx->HurtPoolTrans = pool("HurtPool");
    vfx->HealingPoolTrans = pool("HealingPool");
    vfx->MagicPoolTrans = pool("MagicPool");
    vfx->ArrowPoolTrans = pool("ArrowPool");
}

// The result window of the scene built last, asked for between every two plays.
KeptObject<PlayResult_UIWindow>& ResultWindow() {
    static KeptObject<PlayResult_UIWindow> window;
    return window;
}

// What the board's step hands the managers: the level objects in layout order, the first level's
// spawn point and dustbin, the coin template and the trigger catalogue.
struct Board {
    std::vector<LevelLayout> layouts;
    std::vector<GameObject*> levels;
    Transform* spawn = nullptr;
    EffectTriggerDustbin* dustbin = nullptr;
    GameObject* coinTemplate = nullptr;
    std::shared_ptr<EffectTriggerListSO> catalogue;
};

Board BuildBoard() {
    Board board;
    board.layouts = LoadLevels();
    // The camera, spawn point and dustbin are the first level's: the levels share the view.
    LevelLayout first = board.layouts.empty() ? LevelLayout{} : board.layouts.front();
    LevelBuilder::BuildCamera(first)->backgroundColor = kBackground;

    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    // The board's frame behind the pegs, between the side walls.
    auto frame = Shape(R"({"shape": "roundedRect", "size": [432, 640], "cornerRadius": 24, "fill": "#1E2A44"})");
    Piece("Frame", nullptr, frame, {0, 0.5f}, {8.6f, 12.8f}, -10);
    board.spawn = LevelBuilder::BuildSpawn(first);
    // The spawn point sways across the drop lane, short of the outer pegs.
    auto* swing = board.spawn->gameObject()->AddComponent<SpawnSwing>();
    swing->halfWidth = 3.0f;
    swing->speed = 2.2f;
    board.dustbin = LevelBuilder::BuildDustbin(first);

    GameObject* levelRoot = GameObject::Create("Levels");
    for (const LevelLayout& layout : board.layouts) {
        GameObject* level = LevelBuilder::BuildLevel(layout);
        level->transform()->SetParent(levelRoot->transform(), false);
        board.levels.push_back(level);
    }

    board.coinTemplate = MakeCoinTemplate();
    board.catalogue = EffectTriggerListSO::LoadFile(AssetDatabase::Current().contentRoot() + "/" +
                                                    EffectTriggerListSO::kContentKey);
    if (!board.catalogue) Debug::LogError("main scene: the trigger catalogue did not load; the board stays empty");
    return board;
}

struct Managers {
    DropCoinManager* loop = nullptr;
    GameGlobalManager* tutorial = nullptr;
};

// The build holds every wake-up until its end and then runs them in hierarchy order, so the managers
// set up in the order they are made here (one reached through Instance() earlier sets up there
// instead). The levels' set-up has the board restore the saved slots and subscribes to the play's end
// before the zones' does, so at the end of a play the levels reset before the zones, and the board,
// which subscribes at its start, resets the runes last. The tutorial's first step reads the board the
// levels rebuilt, so it comes after them.
Managers BuildManagers(const Board& board, const MainInterface& ui) {
    Managers made;
    auto manager = [](const char* name) { return GameObject::Create(name); };
    manager("PlayerDataManager")->AddComponent<PlayerDataManager>();

    auto* loop = manager("DropCoinManager")->AddComponent<DropCoinManager>();
    loop->drop_Button = ui.drop;
    loop->dropCoin_Text = ui.stock;
    loop->CanvasRoot = ui.canvas;
    loop->targetUIGO = ui.targetGo;
    loop->target_Text = ui.target;
    loop->coinPrefab = board.coinTemplate;
    loop->spawnTrans = board.spawn;
    made.loop = loop;

    auto* effects = manager("EffectTriggerManager")->AddComponent<EffectTriggerManager>();
    effects->CanvasRoot = ui.canvas;
    effects->EffectTriggerList = board.catalogue;
    effects->dustbin = board.dustbin;

    // Each level brings its own zones and extra walls; the level manager points the zone lists and the
    // wall root at the shown level's.
    auto* levels = manager("LevelManager")->AddComponent<LevelManager>();
    for (GameObject* level : board.levels) levels->levels.emplace_back(level);
    GameObject* awardsGo = manager("AwardTriggerManager");
    auto* awards = awardsGo->AddComponent<AwardTriggerManager>();
    Canvas* labels = LevelBuilder::BuildLabelCanvas();
    awards->CanvasRoot = labels;
    for (std::size_t i = 0; i < board.layouts.size(); ++i)
        LevelBuilder::BuildLevelParts(board.layouts[i], *board.levels[i], *awards, *labels)->ShowZones(false);

    made.tutorial = manager("GameGlobalManager")->AddComponent<GameGlobalManager>();

    auto* manual = manager("ETManualManager")->AddComponent<ETManualManager>();
    manual->EffectTriggerList = board.catalogue;
    // Its set-up, at the end of the build, shows the count on the button wired here.
    auto* chests = manager("ChestManager")->AddComponent<ChestManager>();
    chests->chest_Button = ui.chest;
    chests->chestNumber_Text = ui.chestCount;

    auto* money = manager("GoldCoinManager")->AddComponent<GoldCoinManager>();
    Ref<Text> moneyLabel = ui.money;
    money->value_Text += [moneyLabel](const std::string& text) {
        if (Text* t = moneyLabel.get()) t->text = text;
    };
    BuildAudio(manager("Common.AudioManager"), loop->gameObject());
    BuildBoardEffects(manager("DamageNumberManager"), manager("VFXManager"));
    return made;
}

// The canvases over the main interface and what opens on them at start.
struct Overlays {
    RectTransform* windowRoot = nullptr;
    PlayResult_UIWindow* result = nullptr;
    GuideUI_1* guide = nullptr;
};

// The windows share one parent, so a window that opens moves over the other windows only. The tips
// have a canvas of their own above the windows': an opened window moves last among its siblings and
// must never come over a tip.
Overlays BuildOverlays(const Board& board, const MainInterface& ui) {
    Overlays made;
    auto* windows = GameObject::Create("WindowCanvas");
    windows->ReplaceTransform<RectTransform>();
    windows->AddComponent<Canvas>()->sortingOrder = 10;
    made.windowRoot = UIWindowBuilder::Stretch("Windows", windows->transform());
    made.result = UIWindowBuilder::BuildPlayResultWindow(made.windowRoot);
    // The tutorial first among the windows: a window it lets the player open draws over it, and the
    // tips over both.
    GuideUIBuilder::GuideTargets targets = BoardGuideTargets(board.levels.empty() ? nullptr : board.levels.front());
    targets.dropButton = dynamic_cast<RectTransform*>(ui.drop->transform());
    targets.bottomBar = ui.bottomBar;
    made.guide = GuideUIBuilder::BuildGuideUI_1(made.windowRoot, targets);
    made.guide->transform()->SetAsFirstSibling();
    auto* tipCanvas = GameObject::Create("TipCanvas");
    tipCanvas->ReplaceTransform<RectTransform>();
    tipCanvas->AddComponent<Canvas>()->sortingOrder = 20;
    // The tip service wakes after its dialogs.
    UIWindowBuilder::BuildTipsManager(tipCanvas->transform(), 3);
    return made;
}

// The tip that tells of a save that failed, and the platform, which signs in at its wake-up.
Common::SaveProblemTip* BuildServices() {
    auto* saveTip = GameObject::Create("SaveProblemTip")->AddComponent<Common::SaveProblemTip>();
    GameObject::Create("TaptapInit")->AddComponent<TaptapInit>();
    return saveTip;
}

// Each with its entry button on the main interface's bar.
void BuildMenuWindows(RectTransform* windowRoot, const MainInterface& ui) {
    EconomyWindowBuilder::BuildShopWindow(windowRoot)->open_Button = ui.shop;
    EconomyWindowBuilder::BuildUpgradeWindow(windowRoot)->open_Button = ui.upgrade;
    BuyETReturn_UIWindow* chestReward = EconomyWindowBuilder::BuildChestRewardWindow(windowRoot);
    EconomyWindowBuilder::BuildChestWindow(windowRoot, chestReward)->open_Button = ui.chest;
    // The info window opens over the chest reward window (the rune's icon opens it there).
    EconomyWindowBuilder::BuildEffectTriggerInfoWindow(windowRoot);
    // The manual, the weekly leaderboard (which also submits every new best from the start) and the settings.
    MenuWindowBuilder::BuildBookWindow(windowRoot)->open_Button = ui.book;
    MenuWindowBuilder::BuildRankingWindow(windowRoot)->open_Button = ui.rank;
    MenuWindowBuilder::BuildSetWindow(windowRoot)->open_Button = ui.settings;
}

// The links between the pieces the steps made; nothing here makes an object.
void Wire(const Board& board, const Managers& managers, const Overlays& overlays, Common::SaveProblemTip& saveTip) {
    DropCoinManager* loop = managers.loop;
    Ref<PlayResult_UIWindow> resultRef = overlays.result;
    ResultWindow() = overlays.result;
    loop->OpenPlayResult_UIWindow += [resultRef](std::int32_t total, std::int32_t old) {
        if (PlayResult_UIWindow* w = resultRef.get()) w->OpenPlayResult_UIWindow(total, old);
    };
    managers.tutorial->Guide_1 = overlays.guide;

    auto showTip = [](const std::string& message, std::function<void(bool)> answer, bool isAD) {
        if (TipsManager* tips = TipsManager::Instance.get()) tips->ShowTip(message, std::move(answer), isAD);
        else Debug::LogError("main scene: no tip service for \"" + message + "\"");
    };
    loop->ShowTip = showTip;
    saveTip.ShowTip = [showTip](const std::string& message) { showTip(message, nullptr, false); };
    board.dustbin->ShowTip = showTip;
    // Every rewarded video goes through the platform's advert component, which runs the reward on the
    // main thread once the video was watched to the end.
    loop->PlayRewardVideoAd = [](std::function<void()> reward) {
        if (TaptapInit* taptap = TaptapInit::Instance()) taptap->PlayRewardVideoAd(std::move(reward));
    };

    ClickOnEveryButton();
}

}  // namespace

void MainScene::Register() {
    SceneManager::Register(std::string(kName), [] { Build(); });
}

Button* MainScene::ResultButton() {
    PlayResult_UIWindow* window = ResultWindow().get();
    if (!window) return nullptr;
    // The window shows either its claim button or, once level 0 reached the threshold, the next level's.
    for (Button* b : {window->Claim_Button.get(), window->NextLevel_Button.get()})
        if (b && b->gameObject()->activeInHierarchy()) return b;
    return nullptr;
}

void MainScene::Build() {
    World& world = World::Current();
    world.BeginLoad();
    Physics2D::system().SetContinuousCollision(kContinuousCollision);

    // Each step makes its objects after the last step's: the order of the objects is the order of their
    // wake-ups, and of the windows' drawing.
    Board board = BuildBoard();
    MainInterface ui = BuildMainInterface();
    Managers managers = BuildManagers(board, ui);
    Overlays overlays = BuildOverlays(board, ui);
    Common::SaveProblemTip* saveTip = BuildServices();
    BuildMenuWindows(overlays.windowRoot, ui);
    Wire(board, managers, overlays, *saveTip);

    world.EndLoad();
}
