#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DropCoin/DropCoinTypeExtend.h"
#include "EffectTrigger/EffectTriggerRarity.h"
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"
#include "EffectTrigger/EffectTriggerType.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class Image;
}
class DropCoin;
class EffectTriggerManager;
class EffectTriggerSlot;

// One placed trigger: a coin entering it spends one of its uses, earns the base earning, runs the
// effects in order, floats what the entry earned and joins the coin's chain. Its effects are clones of
// the template's shared assets, so their per-play state belongs to this trigger alone.
class EffectTrigger : public engine::Behaviour {
    ZORBEL_COMPONENT(EffectTrigger)
  public:
    EffectTrigger() = default;
    // Copies the editor fields; the clones, the skip list and the bindings are made at start.
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&EffectTrigger::Name, &EffectTrigger::Rarity, &EffectTrigger::upgradeID,
                              &EffectTrigger::spriteRenderer, &EffectTrigger::Type,
                              &EffectTrigger::IsHaveLimit, &EffectTrigger::onlyCallType,
                              &EffectTrigger::MaxUseNumber, &EffectTrigger::ID, &EffectTrigger::earn,
                              &EffectTrigger::_effects_Original, &EffectTrigger::audioClip,
                              &EffectTrigger::rangeShow, &EffectTrigger::effectRadius);
    }
    EffectTrigger(const EffectTrigger& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    // Where the floating number of an entry goes when set (tests record them here); unset, the board's
    // floating numbers show it.
    static inline std::function<void(const engine::Vector3& position, std::int32_t earn)> showEarnNumber;
    // Where the info window opens for a trigger; unset, the info window's Instance opens.
    static inline std::function<void(EffectTrigger& trigger)> openEffectInfo;

    std::string Name;
    EffectTriggerRarity Rarity = EffectTriggerRarity::Common;
    std::int32_t upgradeID = -999;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    EffectTriggerType Type = EffectTriggerType::None;
    bool IsHaveLimit = false;
    std::vector<DropCoinType> onlyCallType;
    std::int32_t MaxUseNumber = 3;
    std::int32_t ID = 0;
    std::int32_t earn = 0;
    // The effect assets as authored, shared by every copy of a template.
    std::vector<std::shared_ptr<const EffectTriggerSO>> _effects_Original;
    std::shared_ptr<engine::AudioClip> audioClip;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::SpriteRenderer> rangeShow;
    float effectRadius = 0;
    engine::Ref<EffectTriggerSlot> slot;
    engine::Ref<engine::Collider2D> ownCollider;
    engine::Ref<EffectTriggerManager> effectTriggerManager;
    engine::Event<DropCoin&> OnEnterTrigger;
    engine::Event<DropCoin&> OnExitTrigger;
    std::vector<engine::Ref<DropCoin>> tempIgnore;
    std::int32_t showEarn = 0;

    // This trigger's own clones, in the authored order.
    const std::vector<std::unique_ptr<EffectTriggerSO>>& effects() const { return effects_; }
    std::int32_t currentUseNumber() const { return _currentUseNumber; }

    void ResetDataAllSO();
    bool IsValid() const { return _currentUseNumber > 0; }
    void Invalidate();
    void ShowEffectRange(bool isShow);
    // Puts this trigger's look on an interface image: its sprite, its colour (the image keeps its own
    // alpha) and its rotation.
    void SetUIIcon(engine::Image* image) const;
    // Opens the info window for this trigger.
    void ShowInfoUI();
    // Every other placed trigger within effectRadius (world x and y), in the board's order.
    std::vector<EffectTrigger*> GetEffectRangeET() const;
    void TryShowEarn_OnTriggerEnter(std::int32_t earnAmount);
    void AddTempIgnore(DropCoin* coin);

    // Whether one of the authored assets is a T (the template's question; clones are made at start).
    template <class T>
    const T* GetOriginalSO() const {
        for (const auto& e : _effects_Original)
            if (auto* t = dynamic_cast<const T*>(e.get())) return t;
        return nullptr;
    }
    template <class T>
    bool GetContainSO() const {
        for (const auto& e : effects_)
            if (dynamic_cast<const T*>(e.get())) return true;
        return false;
    }
    template <class T>
    bool GetContainSO(T*& re) const {
        for (const auto& e : effects_)
            if (auto* t = dynamic_cast<T*>(e.get())) {
                re = t;
                return true;
            }
        re = nullptr;
        return false;
    }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

  private:
    void SetCurrentUseNumber(std::int32_t value);
    void RefreshShowState();
    void EarnEffect(DropCoin& coin);
    void ShowEarnNumber();
    void PlaySFX();

    std::int32_t _currentUseNumber = 0;
    std::vector<std::unique_ptr<EffectTriggerSO>> effects_;
};
