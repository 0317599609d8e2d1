#include "LevelManager.h"

#include <algorithm>
#include <string>

#include "AwardTrigger/AwardTriggerManager.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "LevelParts.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"

using Common::PlayerPrefsExtend;

void LevelManager::Init() {
    Common::MonoSingleton<LevelManager>::Init();
    InitLevel();
    TakeWalls();
    if (DropCoinManager* loop = DropCoinManager::Instance()) {
        playLoop_ = loop;
        endListener_ = loop->OnGameEnd.Subscribe([this] { OnGameEnd(); });
    }
}

void LevelManager::OnDestroy() {
    if (DropCoinManager* loop = playLoop_.get()) loop->OnGameEnd.Unsubscribe(endListener_);
    playLoop_ = nullptr;
}

engine::GameObject* LevelManager::Level(std::int32_t index) const {
    if (index < 0 || index >= static_cast<std::int32_t>(levels.size())) return nullptr;
    return levels[static_cast<std::size_t>(index)].get();
}

void LevelManager::SetCurrentChestLevel(std::int32_t value) {
    std::int32_t last = static_cast<std::int32_t>(levels.size()) - 1;
    _currentLevel = std::max(0, std::min(value, last));
    PlayerPrefsExtend::SaveInt(saveKey_CurrentLevel, _currentLevel);
}

void LevelManager::InitLevel() {
    for (auto& level : levels)
        if (engine::GameObject* go = level.get()) go->SetActive(false);
    // The saved level is outside input: one beyond the list (the list shrank) loads the nearest level
    // rather than leaving the board without slots.
    std::int32_t saved = PlayerPrefsExtend::GetInt(saveKey_CurrentLevel, 0);
    std::int32_t last = static_cast<std::int32_t>(levels.size()) - 1;
    if (last >= 0) saved = std::max(0, std::min(saved, last));
    SwitchLevel(saved, true);
}

void LevelManager::SwitchLevel(std::int32_t targetLevel, bool isInit) {
    engine::Debug::Log("尝试SwitchLevel：" + std::to_string(targetLevel) + "; IsInit:：" +
                       (isInit ? "True" : "False"));
    if (targetLevel < 0 || targetLevel >= static_cast<std::int32_t>(levels.size())) return;
    if (targetLevel == _currentLevel && !isInit) return;
    DropCoinManager* loop = playLoop_.get() ? playLoop_.get() : DropCoinManager::Instance();
    if (loop && loop->isDropStart()) return;

    if (targetLevel == 1 && _currentLevel == 0) MoveSlotKeysToLevel1();

    if (engine::GameObject* shown = Level(_currentLevel)) shown->SetActive(false);
    SetCurrentChestLevel(targetLevel);
    engine::GameObject* level = Level(_currentLevel);
    if (level) level->SetActive(true);
    ShowLevelParts(level);
    if (EffectTriggerManager* board = EffectTriggerManager::Instance()) board->SwitchLevel(level);
}

void LevelManager::TakeWalls() {
    walls.clear();
    if (engine::Transform* root = wallRoot.get())
        for (int i = 0; i < root->childCount(); ++i) walls.emplace_back(root->GetChild(i)->gameObject());
}

void LevelManager::ShowLevelParts(engine::GameObject* shown) {
    LevelParts* parts = shown ? shown->GetComponent<LevelParts>() : nullptr;
    // Levels without parts of their own share the scene's zones and walls.
    if (!parts) return;
    for (auto& ref : levels)
        if (engine::GameObject* go = ref.get())
            if (LevelParts* other = go->GetComponent<LevelParts>(); other && other != parts) other->ShowZones(false);
    parts->ShowZones(true);
    // Switches happen between plays, when every wall is off; the hidden level's walls stay off.
    ResetWalls();
    wallRoot = parts->wallRoot;
    TakeWalls();
    // Looked up without the singleton's set-up: at start-up the award manager wakes after the levels,
    // and its own set-up then checks the lists given here.
    if (auto* awards = engine::FindObjectOfType<AwardTriggerManager>(true)) {
        awards->awards = parts->awards;
        awards->awardTexts = parts->awardTexts;
    }
}

void LevelManager::MoveSlotKeysToLevel1() {
    engine::GameObject* level0 = Level(0);
    engine::GameObject* level1 = Level(1);
    if (!level0 || !level1) return;
    // Level 1 is still switched off here; its slots are looked up among inactive ones too.
    std::vector<EffectTriggerSlot*> targets = level1->GetComponentsInChildren<EffectTriggerSlot>(true);
    for (EffectTriggerSlot* slot : level0->GetComponentsInChildren<EffectTriggerSlot>(false)) {
        std::int32_t v = PlayerPrefsExtend::GetInt(slot->saveKey, EffectTriggerSlot::kEmptyValue);
        if (v < 0) continue;
        if (slot->saveKey.rfind("0-", 0) != 0) continue;
        std::string newKey = "1-" + slot->saveKey.substr(2);
        // A key with no slot behind it would hold the trigger where nothing ever restores it.
        bool exists = std::any_of(targets.begin(), targets.end(),
                                  [&newKey](EffectTriggerSlot* s) { return s->saveKey == newKey; });
        if (!exists) continue;
        if (PlayerPrefsExtend::GetInt(newKey, EffectTriggerSlot::kEmptyValue) >= 0) continue;
        PlayerPrefsExtend::DeleteKey(slot->saveKey);
        PlayerPrefsExtend::SaveInt(newKey, v);
    }
}

void LevelManager::AddWalls(std::int32_t amount) {
    if (amount <= 0) return;
    std::int32_t switched = 0;
    for (auto& ref : walls) {
        if (switched >= amount) break;
        engine::GameObject* wall = ref.get();
        if (!wall || wall->activeInHierarchy()) continue;
        wall->SetActive(true);
        ++switched;
    }
}

void LevelManager::ResetWalls() {
    for (auto& ref : walls)
        if (engine::GameObject* wall = ref.get()) wall->SetActive(false);
}
