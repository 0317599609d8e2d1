/*
 * Shows a trigger's remaining hit points on a text label. AddTo builds the label as a child of the
 * trigger and puts this component on the trigger itself; LateUpdate then sums the hit points
 * through HPLeft and rewrites the text when needed.
 */
#include "EffectTrigger/MonsterHPShow.h"

#include <limits>

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerSO/Interface/IHP.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "engine/effects/FloatingText.h"

// Only label is copied and remapped; _shown starts empty in a copy, so its first LateUpdate with a
// label and trigger writes the text.
void MonsterHPShow::OnCloned(const engine::CloneMap& map) { CopiedFields().Remap(*this, map); }

void MonsterHPShow::AddTo(EffectTrigger& trigger) {
    engine::GameObject* go = engine::GameObject::Create("HP");
    go->transform()->SetParent(trigger.transform(), false);
    go->transform()->SetLocalPosition({0, -0.42f, 0});
    auto* text = go->AddComponent<engine::FloatingText>();
    // A label that stays: it neither rises nor fades within any play.
    text->riseSpeed = 0;
    text->fadeTime = std::numeric_limits<float>::max();
    text->fontSize = 0.26f;
    text->color = engine::Color::FromHex(0xFF6F91);
    // Sits on the trigger's own object, not on the label's, because LateUpdate looks for
    // EffectTrigger beside it.
    auto* show = trigger.gameObject()->AddComponent<MonsterHPShow>();
    show->label = text;
}

std::int32_t MonsterHPShow::HPLeft(const EffectTrigger& trigger) {
    std::int32_t sum = 0;
    // Effects without IHP are skipped: two monsters with 20 and 15 left give 35, and a trigger
    // with no monster gives 0.
    for (const auto& e : trigger.effects())
        if (auto* hp = dynamic_cast<const IHP*>(e.get())) sum = Common::SaturatingMath::Add(sum, hp->currentHP());
    return sum;
}

void MonsterHPShow::LateUpdate() {
    engine::FloatingText* text = label.get();
    // Looked up on first use and then kept, so later frames skip the component search.
    if (!_trigger) _trigger = GetComponent<EffectTrigger>();
    EffectTrigger* trigger = _trigger.get();
    if (!text || !trigger) return;
    std::int32_t left = HPLeft(*trigger);
    // Written again only when it changed, or when the label was replaced.
    if (_shown && *_shown == left && _shownOn == text) return;
    _shown = left;
    _shownOn = text;
    text->text = "HP " + std::to_string(left);
    text->color = left > 0 ? engine::Color::FromHex(0xFF6F91) : engine::Color(0.6f, 0.6f, 0.65f, 0.8f);
}
