/*
 * Works out the zones' multiples from the player's award level and keeps labels and highlights in
 * step with them. Init subscribes to the play loop's start and end, and OnDestroy unsubscribes.
 * Between the two, each start assigns multiples before anything is shown, and
 * AddAwardTrigger_Random can raise a zone at other times.
 */
#include "AwardTrigger/AwardTriggerManager.h"

#include <string>

#include "AwardTrigger/AwardTrigger.h"
#include "AwardTrigger/AwardZoneLook.h"
#include "DropCoin/DropCoinManager.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "PlayerDataManager.h"
#include "engine/random/Random.h"

void AwardTriggerManager::OnCloned(const engine::CloneMap& map) { CopiedFields().Remap(*this, map); }

void AwardTriggerManager::Init() {
    Common::MonoSingleton<AwardTriggerManager>::Init();
    if (engine::Canvas* canvas = CanvasRoot.get()) canvasGroup = canvas->GetComponent<engine::CanvasGroup>();
    if (awardTexts.size() != awards.size()) engine::Debug::LogError("奖励区域和奖励区域UI显示不匹配");
    if (DropCoinManager* loop = DropCoinManager::Instance()) {
        // Remembered so that OnDestroy unsubscribes from the same object that Init subscribed to.
        playLoop_ = loop;
        startListener_ = loop->OnGameStart.Subscribe([this] { OnGameStart(); });
        endListener_ = loop->OnGameEnd.Subscribe([this] { OnGameEnd(); });
    }
}

void AwardTriggerManager::OnDestroy() {
    if (DropCoinManager* loop = playLoop_.get()) {
        loop->OnGameStart.Unsubscribe(startListener_);
        loop->OnGameEnd.Unsubscribe(endListener_);
    }
    playLoop_ = nullptr;
}

std::int32_t AwardTriggerManager::AwardLevel() {
    PlayerDataManager* data = PlayerDataManager::Instance();
    // Without player data the level counts as 0.
    return data ? data->currentAwardLevel() : 0;
}

// Integer division makes the multiple rise on odd levels: levels 0 to 4 give 1, 2, 2, 3, 3.
std::int32_t AwardTriggerManager::GetMultiple() const { return (AwardLevel() + 1) / 2 + 1; }

// One above the normal multiple on even levels and equal to it on odd ones: levels 0 to 4 give 2,
// 2, 3, 3, 4. On odd levels the drawn zone therefore does not stand out.
std::int32_t AwardTriggerManager::GetHighMultiple() const {
    std::int32_t level = AwardLevel();
    return level % 2 != 0 ? GetMultiple() : (level + 1) / 2 + 2;
}

void AwardTriggerManager::OnGameStart() {
    // Must come first, since showing writes the multiples into the labels and picks the
    // highlighted zones by them.
    SetAwardTrigger();
    SetAwardTriggerShow(true);
}

void AwardTriggerManager::OnGameEnd() { SetAwardTriggerShow(false); }

void AwardTriggerManager::SetAwardTrigger() {
    if (awards.empty()) return;
    std::size_t high = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(awards.size())));
    std::int32_t normal = GetMultiple();
    std::int32_t highMultiple = GetHighMultiple();
    for (std::size_t i = 0; i < awards.size(); ++i)
        if (AwardTrigger* zone = awards[i].get()) zone->multiple = i == high ? highMultiple : normal;
}

void AwardTriggerManager::SetAwardTriggerShow(bool isShow) {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha = isShow ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < awards.size(); ++i) RefreshText(i);
    // Set before PaintZones, which reads it.
    _showing = isShow;
    PaintZones();
}

void AwardTriggerManager::PaintZones() {
    const std::int32_t normal = GetMultiple();
    for (const auto& ref : awards)
        if (AwardTrigger* zone = ref.get())
            if (auto* look = zone->GetComponent<AwardZoneLook>()) look->Show(_showing && zone->multiple > normal);
}

void AwardTriggerManager::AddAwardTrigger_Random(std::int32_t multiple) {
    if (awards.empty()) return;
    std::size_t i = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(awards.size())));
    // The raise lasts until the next play start overwrites it, and the sum saturates instead of
    // wrapping.
    if (AwardTrigger* zone = awards[i].get())
        zone->multiple = Common::SaturatingMath::Add(zone->multiple, multiple);
    RefreshText(i);
    // The raise may have lifted the zone above the normal multiple, so the highlight is worked out
    // again.
    PaintZones();
}

void AwardTriggerManager::RefreshText(std::size_t index) {
    // A zone without its label (the lists disagree, as reported at set-up) simply shows nothing.
    if (index >= awardTexts.size() || index >= awards.size()) return;
    engine::Text* label = awardTexts[index].get();
    AwardTrigger* zone = awards[index].get();
    if (label && zone)
        label->text = std::string("x").append(std::to_string(
            zone->multiple));  // appended: GCC 12 falsely warns (-Wrestrict) on "literal" + string
}
