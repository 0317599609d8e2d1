/*
 * Plays the game through its own autoplayer and records how a player gets on. MeasurePace() runs
 * the engine frame by frame while two callbacks fill its locals: onPlay adds an entry per finished
 * play, and a log listener notes the play in which a family first fired. They meet in `playing`,
 * the number of the play under way.
 */
#include "PaceReport.h"

#include <map>

#include "BalanceReport.h"
#include "Currency/GoldCoinManager.h"
#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "LevelManager.h"
#include "Scene/AutoPlayer.h"
#include "engine/Engine.h"

namespace balance {

Pace MeasurePace(const PaceOptions& options) {
    Pace pace;
    engine::Random::InitState(options.seed);
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    // Without a board or catalogue the pace comes back empty, before a listener or player has been
    // set up.
    if (!board || !board->EffectTriggerList) return pace;
    // A fired rune logs its name; its family is the catalogue's.
    std::map<std::string, std::string> familyByName;
    for (std::int32_t id = 0; id < board->EffectTriggerList->Count(); ++id)
        if (EffectTrigger* t = board->EffectTriggerList->GetETData(id)) familyByName[t->Name] = FamilyOf(id);
    std::map<std::string, std::int32_t> firstFired;
    std::int32_t playing = 1;
    const std::string fired = "效果区域：", firedEnd = " 被触发";
    int listener = engine::Debug::AddLogListener([&](const std::string& line, const std::string&, engine::LogType) {
        // The length test comes before the subtraction in compare(), which would wrap round on a
        // line shorter than the ending, and keeps the two texts from overlapping.
        if (line.rfind(fired, 0) != 0 || line.size() < fired.size() + firedEnd.size() ||
            line.compare(line.size() - firedEnd.size(), firedEnd.size(), firedEnd) != 0)
            return;
        std::string name = line.substr(fired.size(), line.size() - fired.size() - firedEnd.size());
        auto f = familyByName.find(name);
        // emplace leaves an existing entry alone, so a family keeps the play in which it first
        // fired.
        if (f != familyByName.end()) firstFired.emplace(f->second, playing);
    });

    auto* player = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
    // Plays enough for the hours asked; stopped once both are reached.
    player->plays = 1'000'000;
    player->coinsPerPlay = options.coins;
    player->playerPolicy = true;
    player->onPlay = [&](const AutoPlayer::PlayLine& line) {
        PacePlay p;
        p.play = line.play;
        p.total = line.total;
        p.money = line.money;
        LevelManager* levels = LevelManager::Instance();
        p.level = levels ? levels->currentLevel() : 0;
        ETManualManager* manual = ETManualManager::Instance();
        p.unlocked = manual ? static_cast<std::int32_t>(manual->unlock_IDs().size()) : 0;
        p.hours = (player->secondsPlayed() + static_cast<double>(player->secondsWaited())) / 3600.0;
        pace.plays.push_back(p);
        playing = line.play + 1;
    };
    engine::Runtime& rt = engine::Runtime::Current();
    // Both minimums must be reached: with 60 plays and 10 hours asked, 60 plays in 8 hours go on.
    auto finished = [&] {
        return !pace.plays.empty() && static_cast<std::int32_t>(pace.plays.size()) >= options.plays &&
               pace.plays.back().hours >= options.hours;
    };
    // A play that has not ended after two game minutes a coin has hung.
    for (long frames = 0; !finished() && !player->done(); ++frames) {
        rt.RunFrames(1);
        // The budget grows with the finished plays: at 5 coins it is 36,000 frames for the first
        // play and 72,000 in total for two. Running out keeps the plays recorded so far.
        if (frames > 7200L * options.coins * (static_cast<long>(pace.plays.size()) + 1)) break;
    }
    // The listener refers to locals of this function, so it must be gone before they are.
    engine::Debug::RemoveLogListener(listener);
    // The result window's next-level button moves the player on; the play after it is on level 2.
    for (const PacePlay& p : pace.plays)
        if (p.level >= 1) {
            pace.playReachingLevel2 = p.play;
            break;
        }
    for (const auto& [family, play] : firstFired) pace.familiesMet.emplace_back(family, play);
    engine::Destroy(player->gameObject());
    return pace;
}

}  // namespace balance
