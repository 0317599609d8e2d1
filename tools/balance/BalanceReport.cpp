#include "BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <tuple>

#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSO/Monster/Monster_EffectTriggerSO.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "LevelManager.h"
#include "engine/Engine.h"

namespace balance {
namespace {

constexpr std::int32_t kArcher = 23, kMage = 24, kSlime = 21, kOgre = 22, kThief = 26, kPolice = 27,
                       kCopper = 0, kSilver = 1, kPortal = 19;
// A play that has not ended after this many frames has hung.
constexpr int kMaxFramesPerPlay = 7200;

EffectTrigger* Template(std::int32_t id) {
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    return board && board->EffectTriggerList ? board->EffectTriggerList->GetETData(id) : nullptr;
}

bool Has(const EffectTrigger& t, const char* kind) {
    for (const auto& e : t._effects_Original)
        if (std::string(e->typeName()).find(kind) != std::string::npos) return true;
    return false;
}

bool IsMonster(const EffectTrigger& t) { return Has(t, "_Monster"); }

// Who stands beside a rune of this family: attackers of a monster's own tier (the common and rare
// monsters meet archers, the epic and legendary ones mages), a monster for an attacker or a bounty,
// the police for a thief and a thief for the police, a second portal, a money rune for a copy to copy.
// A chain rune counts the runes a coin met before it, so it stands in the lower band under money
// runes in every slot above it.
struct Partners {
    std::int32_t id = -1;
    bool ringed = false;  // as many as stand within the partner's reach, else one beside
    bool above = false;   // in every slot above the rune, which stands in the lower band
};
Partners PartnersOf(std::int32_t id) {
    EffectTrigger* t = Template(id);
    if (!t) return {};
    if (IsMonster(*t))
        return {t->Rarity <= EffectTriggerRarity::Rare ? kArcher : kMage, true};
    if (Has(*t, "Attack_ByEType")) return {id == kArcher ? kSlime : kOgre, false};
    if (Has(*t, "AddMoney_ByEType") && t->Type == EffectTriggerType::None) return {kSlime, false};
    if (Has(*t, "Thief_")) return {kPolice, false};
    if (Has(*t, "Police_")) return {kThief, false};
    if (Has(*t, "Portal_")) return {kPortal, false};
    if (Has(*t, "Copy_")) return {kSilver, false};
    if (Has(*t, "AddMoney_ChainLength")) return {kCopper, false, true};
    return {};
}

float Distance(const EffectTriggerSlot& a, const EffectTriggerSlot& b) {
    engine::Vector3 p = a.transform()->position(), q = b.transform()->position();
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Where the rune under test stands: the slot nearest the drop column in the upper band, which the
// most coins pass, or in the lower band for a rune that wants partners above it.
EffectTriggerSlot* TestSlot(EffectTriggerManager& board, float dropX, bool lowerBand) {
    EffectTriggerSlot* best = nullptr;
    float bestRank = 1e9f;
    for (const auto& ref : board.slots) {
        EffectTriggerSlot* s = ref.get();
        if (!s) continue;
        engine::Vector3 at = s->transform()->position();
        float rank = std::abs(at.x - dropX) + (lowerBand ? 0.01f : -0.01f) * at.y;
        if (rank < bestRank) {
            bestRank = rank;
            best = s;
        }
    }
    return best;
}

// The slots for the partners: every slot within the partner's reach of the test slot when ringed,
// else the one nearest.
std::vector<EffectTriggerSlot*> PartnerSlots(EffectTriggerManager& board, EffectTriggerSlot& test, const Partners& p) {
    std::vector<EffectTriggerSlot*> others;
    const float testY = test.transform()->position().y;
    for (const auto& ref : board.slots)
        if (ref && ref.get() != &test && (!p.above || ref->transform()->position().y > testY + 0.5f))
            others.push_back(ref.get());
    if (p.above) return others;
    std::sort(others.begin(), others.end(),
              [&test](EffectTriggerSlot* a, EffectTriggerSlot* b) { return Distance(*a, test) < Distance(*b, test); });
    if (!p.ringed) {
        if (others.size() > 1) others.resize(1);
        return others;
    }
    EffectTrigger* partner = Template(p.id);
    const float reach = partner ? partner->effectRadius : 0.0f;
    std::vector<EffectTriggerSlot*> within;
    for (EffectTriggerSlot* s : others)
        if (Distance(*s, test) <= reach) within.push_back(s);
    return within;
}

void ClearBoard(EffectTriggerManager& board) {
    std::vector<engine::Ref<EffectTrigger>> placed = board.effectTriggers;
    for (auto& t : placed)
        if (EffectTrigger* e = t.get()) board.DestroyEffectTrigger(e, true);
}

// What one play paid by the log's lines, and what the coin-ending monster did.
struct LogTally {
    std::int64_t paid = 0;
    std::int32_t eaten = 0, returned = 0;
};

class PlayRunner {
  public:
    PlayRunner() {
        _listener = engine::Debug::AddLogListener([this](const std::string& line, const std::string&, engine::LogType) {
            Hear(line);
        });
        if (DropCoinManager* loop = DropCoinManager::Instance())
            _resultListener = loop->OpenPlayResult_UIWindow.Subscribe([this](std::int32_t total, std::int32_t) {
                _total = total;
                _ended = true;
                if (Monster_EffectTriggerSO* m = _watched) _killed = m->currentHP() <= 0;
            });
    }
    ~PlayRunner() {
        engine::Debug::RemoveLogListener(_listener);
        if (DropCoinManager* loop = DropCoinManager::Instance()) loop->OpenPlayResult_UIWindow.Unsubscribe(_resultListener);
    }
    PlayRunner(const PlayRunner&) = delete;
    PlayRunner& operator=(const PlayRunner&) = delete;

    // One play of `coins` coins, dropped a few frames apart as a player taps; false when it hung.
    bool Play(std::uint32_t seed, std::int32_t coins, Monster_EffectTriggerSO* watched) {
        DropCoinManager* loop = DropCoinManager::Instance();
        engine::Runtime& rt = engine::Runtime::Current();
        engine::Random::InitState(seed);
        _tally = {};
        _ended = false;
        _killed = false;
        _watched = watched;
        loop->AddDropCoin(coins);
        for (std::int32_t c = 0; c < coins; ++c) {
            loop->OnDrop();
            rt.RunFrames(6);
        }
        for (int frames = 0; !_ended && frames < kMaxFramesPerPlay; frames += 10) rt.RunFrames(10);
        _watched = nullptr;
        // The frame after the result, the board resets its runes for the next play.
        rt.RunFrames(1);
        return _ended;
    }
    std::int32_t total() const { return _total; }
    bool killed() const { return _killed; }
    const LogTally& tally() const { return _tally; }

  private:
    void Hear(const std::string& line) {
        static const std::regex paid("^DropCoin\\.Settlement：.* 收获 (-?[0-9]+) 金币$");
        static const std::regex hurt("^HurtAddMoney_Monster .* OnHurt：受到-?[0-9]+伤害，获得 (-?[0-9]+) 金币$");
        static const std::regex rob("^Rob_Monster ：获取金币 (-?[0-9]+) $");
        static const std::regex returned("^FinalityCoin_Monster Death：产生 ([0-9]+) 个Coin$");
        std::smatch m;
        if (std::regex_match(line, m, paid) || std::regex_match(line, m, hurt) || std::regex_match(line, m, rob))
            _tally.paid += std::stoll(m[1].str());
        else if (std::regex_match(line, m, returned))
            _tally.returned += std::stoi(m[1].str());
        else if (line.rfind("FinalityCoin_Monster ", 0) == 0 && line.find("：终结一个DropCoin") != std::string::npos)
            ++_tally.eaten;
    }

    int _listener = 0;
    std::uint64_t _resultListener = 0;
    LogTally _tally;
    std::int32_t _total = 0;
    bool _ended = false, _killed = false;
    Monster_EffectTriggerSO* _watched = nullptr;
};

}  // namespace

double RuneRow::meanWith() const {
    if (withTotals.empty()) return 0;
    double s = 0;
    for (std::int32_t t : withTotals) s += t;
    return s / static_cast<double>(withTotals.size());
}

double RuneRow::meanEmpty() const {
    if (emptyTotals.empty()) return 0;
    double s = 0;
    for (std::int32_t t : emptyTotals) s += t;
    return s / static_cast<double>(emptyTotals.size());
}

std::int32_t RuneRow::losingPlays() const {
    return static_cast<std::int32_t>(std::count_if(withTotals.begin(), withTotals.end(), [](std::int32_t t) { return t < 0; }));
}

std::string FamilyOf(std::int32_t id) {
    EffectTrigger* t = Template(id);
    if (!t) return "unknown";
    if (IsMonster(*t) || Has(*t, "Attack_ByEType")) return "monster";
    if (Has(*t, "NearbyCall")) return "caller";
    if (Has(*t, "AddForce_") || Has(*t, "DimensionDoor_") || Has(*t, "Portal_")) return "mover";
    if (Has(*t, "Copy_")) return "copy";
    if (Has(*t, "AddAwardMultiple_") || Has(*t, "AddLevelWall_") || Has(*t, "ChangeGravityScale_")) return "board-wide";
    if (Has(*t, "MultipleMoney_")) return "multiplier";
    // Money runes, and the plain ones that pay only their base earning.
    return "money";
}

std::vector<RuneRow> MeasureRunes(const RuneOptions& options) {
    std::vector<RuneRow> rows;
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    DropCoinManager* loop = DropCoinManager::Instance();
    if (!board || !levels || !loop || !board->EffectTriggerList) return rows;
    std::vector<std::int32_t> ids = options.ids;
    if (ids.empty())
        for (std::int32_t id = 0; id < board->EffectTriggerList->Count(); ++id) ids.push_back(id);
    PlayRunner runner;
    const float dropX = loop->spawnTrans ? loop->spawnTrans->position().x : 0.0f;
    for (std::int32_t level = 0; level < static_cast<std::int32_t>(levels->levels.size()); ++level) {
        levels->SwitchLevel(level, false);
        engine::Runtime::Current().RunFrames(1);
        // The empty-slot plays depend only on the partners: measured once per partner set.
        std::map<std::tuple<std::int32_t, std::size_t, bool>, RuneRow> baselines;
        for (std::int32_t id : ids) {
            EffectTrigger* tmpl = Template(id);
            if (!tmpl) continue;
            RuneRow row;
            row.id = id;
            row.name = tmpl->Name;
            row.family = FamilyOf(id);
            row.level = level;
            row.monster = IsMonster(*tmpl);
            const Partners partners = PartnersOf(id);
            auto place = [&](bool withRune) -> Monster_EffectTriggerSO* {
                ClearBoard(*board);
                EffectTriggerSlot* test = TestSlot(*board, dropX, partners.above);
                if (!test) return nullptr;
                if (partners.id >= 0)
                    for (EffectTriggerSlot* s : PartnerSlots(*board, *test, partners)) board->GetEffectTrigger(partners.id, s);
                if (!withRune) return nullptr;
                board->GetEffectTrigger(id, test);
                return nullptr;
            };
            place(true);
            // A placed rune makes its own effect clones when it starts.
            engine::Runtime::Current().RunFrames(1);
            Monster_EffectTriggerSO* watched = nullptr;
            for (const auto& t : board->effectTriggers)
                if (t && t->ID == id) t->GetContainSO(watched);
            for (const auto& t : board->effectTriggers)
                if (t && t->ID == partners.id) row.partners.push_back(partners.id);
            for (std::int32_t k = 0; k < options.plays; ++k) {
                if (!runner.Play(options.seed + static_cast<std::uint32_t>(k), options.coins, watched)) break;
                row.withTotals.push_back(runner.total());
                row.loggedWith += runner.tally().paid;
                row.kills += runner.killed();
                row.eaten += runner.tally().eaten;
                row.returned += runner.tally().returned;
            }
            auto key = std::make_tuple(partners.id, row.partners.size(), partners.above);
            auto found = baselines.find(key);
            if (found == baselines.end()) {
                RuneRow empty;
                place(false);
                engine::Runtime::Current().RunFrames(1);
                for (std::int32_t k = 0; k < options.plays; ++k) {
                    if (!runner.Play(options.seed + static_cast<std::uint32_t>(k), options.coins, nullptr)) break;
                    empty.emptyTotals.push_back(runner.total());
                    empty.loggedEmpty += runner.tally().paid;
                }
                found = baselines.emplace(key, empty).first;
            }
            row.emptyTotals = found->second.emptyTotals;
            row.loggedEmpty = found->second.loggedEmpty;
            rows.push_back(std::move(row));
        }
        ClearBoard(*board);
    }
    return rows;
}

}  // namespace balance
