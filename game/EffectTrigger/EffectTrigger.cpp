/*
 * Turns physics contacts into effect runs. Start clones the authored effects and binds them,
 * behind the base earning, to the enter and exit events. OnTriggerEnter2D then filters the coin,
 * spends a use and fires the enter event; what the entry earns gathers in showEarn until
 * ShowEarnNumber floats and clears it. The use count changes only through SetCurrentUseNumber,
 * which clamps it and redraws the sprite's opacity.
 */
#include "EffectTrigger/EffectTrigger.h"

#include <algorithm>

#include "DamageNumberManager.h"
#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "UI/EffectTriggerInfo_UIWindow.h"
#include "engine/ui/Image.h"

namespace Sat = Common::SaturatingMath;

void EffectTrigger::OnCloned(const engine::CloneMap& map) { CopiedFields().Remap(*this, map); }

void EffectTrigger::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    ownCollider = GetComponent<engine::Collider2D>();
    tempIgnore.clear();
}

void EffectTrigger::Start() {
    engine::Transform* parent = transform()->parent();
    EffectTriggerManager* board = parent ? parent->gameObject()->GetComponent<EffectTriggerManager>() : nullptr;
    effectTriggerManager = board;
    if (!board) engine::Debug::LogError("必须被创建在EffectTriggerManager对象下");

    effects_.clear();
    for (const auto& original : _effects_Original) {
        if (!original) continue;
        // Clone hands back a plain DataAsset, so ownership moves to effects_ only once the cast
        // has succeeded; a failed cast leaves the clone with copy, which frees it.
        std::unique_ptr<engine::DataAsset> copy = original->Clone();
        if (auto* typed = dynamic_cast<EffectTriggerSO*>(copy.get())) {
            copy.release();
            effects_.emplace_back(typed);
        }
    }

    OnEnterTrigger.Clear();
    OnExitTrigger.Clear();
    // Bound before the effects, so an effect that reads the coin's total income finds the base
    // earning already in it.
    OnEnterTrigger += [this](DropCoin& coin) { EarnEffect(coin); };
    for (auto& effect : effects_) {
        // The handlers keep this raw pointer. It stays valid because effects_ owns the clone, so
        // whoever rebuilds effects_ must clear both events too, as is done above.
        EffectTriggerSO* e = effect.get();
        e->Init(this);
        OnEnterTrigger += [e](DropCoin& coin) { e->OnEnterTrigger(coin); };
        OnExitTrigger += [e](DropCoin& coin) { e->OnExitTrigger(coin); };
    }
    // Until this runs the use count is 0, so a coin that enters earlier is ignored.
    ResetDataAllSO();
}

void EffectTrigger::SetCurrentUseNumber(std::int32_t value) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow: a MaxUseNumber of -1 gives the range 0 to 0.
    _currentUseNumber = std::clamp(value, 0, std::max(MaxUseNumber, 0));
    RefreshShowState();
}

void EffectTrigger::RefreshShowState() {
    engine::SpriteRenderer* sr = spriteRenderer.get();
    if (!sr) return;
    sr->color.a = _currentUseNumber <= 0 ? 0.25f : 1.0f;
}

void EffectTrigger::ResetDataAllSO() {
    SetCurrentUseNumber(MaxUseNumber);
    tempIgnore.clear();
    for (auto& e : effects_) e->ResetData();
}

void EffectTrigger::Invalidate() { SetCurrentUseNumber(0); }

void EffectTrigger::ShowEffectRange(bool isShow) {
    engine::SpriteRenderer* marker = rangeShow.get();
    if (!marker) return;
    // The size is a full width, so a radius of 1.5 needs a marker of 3 by 3.
    if (isShow) marker->size = {2 * effectRadius, 2 * effectRadius};
    marker->gameObject()->SetActive(isShow);
}

// The trigger opens the info window itself: the board's click, the manual and the chest reward window
// all come here.
void EffectTrigger::ShowInfoUI() {
    if (openEffectInfo)
        openEffectInfo(*this);
    else if (EffectTriggerInfo_UIWindow* window = EffectTriggerInfo_UIWindow::Instance.get())
        window->OpenEffectInfo_UIWindow(this);
    else
        engine::Debug::LogError("EffectTrigger.ShowInfoUI: no info window to open");
}

std::vector<EffectTrigger*> EffectTrigger::GetEffectRangeET() const {
    std::vector<EffectTrigger*> out;
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board) {
        engine::Debug::LogWarning("EffectTrigger.GetEffectRangeET: no board; no trigger in range");
        return out;
    }
    // A negative radius reaches nothing (squared, it would reach as far as its size).
    if (effectRadius < 0) return out;
    engine::Vector3 here = transform()->position();
    for (const auto& ref : board->effectTriggers) {
        EffectTrigger* t = ref.get();
        if (!t || t == this) continue;
        engine::Vector3 there = t->transform()->position();
        float dx = there.x - here.x, dy = there.y - here.y;
        // Compares squares, edge included: with a radius of 5, an offset of (3, 4) gives 25 <= 25
        // and counts as in range.
        if (dx * dx + dy * dy <= effectRadius * effectRadius) out.push_back(t);
    }
    return out;
}

void EffectTrigger::TryShowEarn_OnTriggerEnter(std::int32_t earnAmount) { showEarn = Sat::Add(showEarn, earnAmount); }

void EffectTrigger::AddTempIgnore(DropCoin* coin) {
    if (coin) tempIgnore.emplace_back(coin);
}

void EffectTrigger::PlaySFX() {
    // Through the sound service, so the saved effect volume holds for triggers as for award zones.
    if (Common::AudioManager* audio = Common::AudioManager::Instance()) audio->PlaySFX(audioSource.get(), audioClip);
}

void EffectTrigger::EarnEffect(DropCoin& coin) {
    coin.SetTotalIncome(Sat::Add(coin.TotalIncome(), earn));
    TryShowEarn_OnTriggerEnter(earn);
    engine::Debug::LogParts({"效果区域：基础效果获得 ", std::to_string(earn), " 金币"});
}

void EffectTrigger::ShowEarnNumber() {
    if (showEarnNumber) showEarnNumber(transform()->position(), showEarn);
    else if (DamageNumberManager* numbers = DamageNumberManager::Instance())
        numbers->ShowEarnNumber(transform()->position(), showEarn);
    showEarn = 0;
}

void EffectTrigger::OnTriggerEnter2D(engine::Collider2D& other) {
    DropCoin* coin = other.gameObject()->GetComponent<DropCoin>();
    if (!coin) return;
    // A skipped coin costs no use and earns nothing. It stays on the list until it exits or the
    // trigger is reset.
    for (const auto& ignored : tempIgnore)
        if (ignored.get() == coin) return;
    // With IsHaveLimit set, an empty onlyCallType turns every coin away.
    if (IsHaveLimit && std::find(onlyCallType.begin(), onlyCallType.end(), coin->type) == onlyCallType.end()) return;
    if (_currentUseNumber <= 0) return;

    // Spent before the effects run, so during the last use they already see IsValid() as false.
    SetCurrentUseNumber(_currentUseNumber - 1);
    engine::Debug::LogParts({"效果区域：", Name, " 被触发"});
    PlaySFX();
    showEarn = 0;
    engine::Ref<DropCoin> held(coin);
    OnEnterTrigger.Invoke(*coin);
    ShowEarnNumber();
    // An effect may have ended the coin; a destroyed one joins no chain.
    if (DropCoin* live = held.get()) live->chainET.emplace_back(this);
}

void EffectTrigger::OnTriggerExit2D(engine::Collider2D& other) {
    DropCoin* coin = other.gameObject()->GetComponent<DropCoin>();
    if (!coin) return;
    auto it = std::find_if(tempIgnore.begin(), tempIgnore.end(), [&](const auto& r) { return r.get() == coin; });
    // Removes a single entry, so a coin added twice is still skipped on its next entry.
    if (it != tempIgnore.end()) tempIgnore.erase(it);
    // Runs even for a coin whose entry was skipped or refused, so an effect's exit handler cannot
    // count on a matching enter.
    OnExitTrigger.Invoke(*coin);
}

void EffectTrigger::SetUIIcon(engine::Image* image) const {
    if (!image) return;
    engine::SpriteRenderer* look = spriteRenderer.get();
    if (!look) {
        engine::Debug::LogError("EffectTrigger " + Name + " has no sprite renderer to show as an icon");
        return;
    }
    image->sprite = look->sprite;
    float alpha = image->color.a;
    image->color = look->color;
    image->color.a = alpha;
    image->transform()->SetLocalAngle(look->transform()->localAngle());
}
