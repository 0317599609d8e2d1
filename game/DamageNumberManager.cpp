/*
 * Shows floating numbers by recycling objects made from four templates, one for each kind.
 * ShowEarnNumber and ShowHPNumber pick a template by the sign of the value and pass its size to
 * Spawn, which takes a switched-off object from the template's pool, resets it and switches it on.
 * Start fills the pools ahead of use. LoadTemplates builds the templates from JSON, and pools
 * follow the template object itself, so a replaced template gets a new pool.
 */
#include "DamageNumberManager.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/ResourceLoader/TemplateSwap.h"
#include "VFXManager.h"
#include "engine/assets/DataFields.h"
#include "engine/app/JsonText.h"
#include "engine/effects/FloatingText.h"
#include "engine/log/Debug.h"

float DamageNumberManager::EarnScale(std::int32_t earn) {
    // Taken in 64 bits, so the smallest earning has a size too, and saturated back into the int range.
    std::int64_t size = std::llabs(static_cast<std::int64_t>(earn));
    size = std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max());
    // Tested from the largest bound down, so the first match is the right step: 50 keeps 1.0, 51
    // gives 1.1, 1000 gives 1.3 and 1001 gives 1.5. A loss of 120 scales like a gain of 120, to
    // 1.2.
    if (size >= 1001) return 1.5f;
    if (size >= 501) return 1.3f;
    if (size >= 101) return 1.2f;
    if (size >= 51) return 1.1f;
    return 1.0f;
}

engine::GameObject* DamageNumberManager::Spawn(const engine::Ref<engine::GameObject>& number, const char* field,
                                               const engine::Vector3& pos, std::int64_t value) {
    const engine::GameObject* tpl = number.get();
    if (!tpl) {
        // Said once: a board without its templates would say it for every coin.
        if (!warnedMissing_) engine::Debug::LogWarning(std::string("DamageNumberManager: no ") + field + " template; numbers are not shown");
        warnedMissing_ = true;
        return nullptr;
    }
    engine::GameObject* go = Take(number, pos);
    engine::Transform* t = go->transform();
    // Placed as a fresh copy of the template would be: at pos, unturned, at the template's scale, and
    // last among the objects, so that it draws over what came before.
    t->SetPosition(pos);
    t->SetAngle(0.0f);
    t->SetLocalScale(tpl->transform()->localScale());
    t->SetAsLastSibling();
    if (auto* text = go->GetComponent<engine::FloatingText>()) {
        // Puts the text back to the template's bare prefix before the digits are appended. Without
        // it a reused number would grow: with prefix "+", a 5 followed by a 12 would read "+512"
        // instead of "+12".
        if (const auto* own = tpl->GetComponent<engine::FloatingText>()) text->CopyFieldsFrom(*own);
        // Set after the copy, so it holds whatever the template says. Take finds reusable numbers
        // by their being switched off, so a number that stayed on after fading would never be
        // reused.
        text->deactivateWhenDone = true;
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text->text.append(digits, end);
    }
    go->SetActive(true);
    return go;
}

// Finds the pool by the identity of the template object, adding one if there is none. The template
// must be alive, as both callers ensure: a null one would match a pool whose template is gone. The
// reference holds only until the next call, since adding or dropping pools can move them.
DamageNumberManager::Pool& DamageNumberManager::PoolOf(const engine::Ref<engine::GameObject>& number) {
    const engine::GameObject* tpl = number.get();
    auto pool =
        std::find_if(pools_.begin(), pools_.end(), [&](const Pool& p) { return p.source.get() == tpl; });
    if (pool != pools_.end()) {
        // Numbers destroyed elsewhere are dropped here, which is why Take can use each entry
        // without a null check.
        std::erase_if(pool->made,
                      [](const engine::Ref<engine::GameObject>& n) { return !n || n->IsDestroyPending(); });
        return *pool;
    }
    // Pools of templates that are gone are dropped with their numbers: a swapped template is new.
    std::erase_if(pools_, [](Pool& p) {
        if (p.source) return false;
        for (auto& n : p.made)
            if (engine::GameObject* go = n.get()) engine::Destroy(go);
        return true;
    });
    return pools_.emplace_back(Pool{number, {}});
}

engine::GameObject* DamageNumberManager::Take(const engine::Ref<engine::GameObject>& number,
                                              const engine::Vector3& pos) {
    Pool& pool = PoolOf(number);
    // A number still floating is never taken over; when all are busy the pool grows by one, with
    // no upper limit.
    for (auto& n : pool.made)
        if (!n->activeSelf()) return n.get();
    return pool.made.emplace_back(engine::Instantiate(*number.get(), pos, 0.0f)).get();
}

void DamageNumberManager::Start() {
    // Made once the scene runs, so that each wakes (and joins the effects) now rather than on a coin.
    for (const auto* number :
         {&earn_DamageNumber, &loss_DamageNumber, &atk_DamageNumber, &healing_DamageNumber}) {
        const engine::GameObject* tpl = number->get();
        if (!tpl) continue;
        Pool& pool = PoolOf(*number);
        // Tops the pool up to eight rather than adding eight, so two kinds wired to the same
        // template share one set.
        while (pool.made.size() < kPrewarmed) {
            engine::GameObject* go = engine::Instantiate(*tpl, tpl->transform()->position(), 0.0f);
            go->SetActive(false);
            pool.made.emplace_back(go);
        }
    }
}

// The sign chooses the template and only the size is printed: -120 shows 120 on the loss template
// at scale 1.2. The negation is done in 64 bits because the smallest int32 has no positive
// counterpart in 32.
void DamageNumberManager::ShowEarnNumber(const engine::Vector3& pos, std::int32_t earn) {
    if (earn == 0) return;
    engine::GameObject* go = earn > 0 ? Spawn(earn_DamageNumber, "earn_DamageNumber", pos, earn)
                                      : Spawn(loss_DamageNumber, "loss_DamageNumber", pos,
                                              -static_cast<std::int64_t>(earn));
    if (!go) return;
    float s = EarnScale(earn);
    // Replaces the template's scale that Spawn has just set; it does not multiply it.
    go->transform()->SetLocalScale({s, s, 1});
}

// Spawn's result is not needed here, so the burst plays even when the number's template is
// missing.
void DamageNumberManager::ShowHPNumber(const engine::Vector3& pos, std::int32_t atk) {
    if (atk == 0) return;
    VFXManager* vfx = VFXManager::Instance();
    if (atk > 0) {
        Spawn(atk_DamageNumber, "atk_DamageNumber", pos, atk);
        if (vfx) vfx->PlayHurtVFX(pos, 0, 0.5f);
    } else {
        Spawn(healing_DamageNumber, "healing_DamageNumber", pos, -static_cast<std::int64_t>(atk));
        if (vfx) vfx->PlayHealingVFX(pos, 0, 0.5f);
    }
}

namespace {

// JSON keys of the four kinds. Their order must match the members listed in LoadTemplates, as the
// templates are handed over by index: "attack" is third and fills atk_DamageNumber.
constexpr const char* kKinds[] = {"earn", "loss", "attack", "healing"};

// The file's four templates into `made` (null where building stopped); `errors` says what was wrong.
void BuildTemplates(const std::string& path, engine::DataErrors& errors, engine::GameObject* (&made)[4]) {
    engine::JsonFile file = Common::ReadTemplatesJson(path, errors);
    static const nlohmann::json kNoFile = nlohmann::json::object();
    const nlohmann::json& json = file.json ? *file.json : kNoFile;
    for (std::size_t i = 0; i < 4 && errors.ok(); ++i) {
        const nlohmann::json* j = engine::data::Member(json, kKinds[i], errors, engine::Need::Required);
        if (!j) continue;
        auto scope = errors.Enter(kKinds[i]);
        struct {
            std::string text;
            engine::Color color = engine::Color::white();
            float fontSize = 0.5f, riseSpeed = 1, fadeTime = 1;
        } text;
        engine::data::Read(*j, "prefix", text.text, errors, engine::Need::Optional);
        engine::data::Read(*j, "color", text.color, errors);
        engine::data::Read(*j, "fontSize", text.fontSize, errors);
        engine::data::Read(*j, "riseSpeed", text.riseSpeed, errors);
        engine::data::Read(*j, "fadeTime", text.fadeTime, errors);
        // Both checks run before the break, so a kind with a bad size and a bad time reports both.
        // Zero is refused as well as negative values.
        if (text.fontSize <= 0) errors.Add("fontSize", "expected a positive size");
        if (text.fadeTime <= 0) errors.Add("fadeTime", "expected a positive time");
        if (!errors.ok()) break;
        made[i] = engine::GameObject::CreatePrefab(std::string("DamageNumber_") + kKinds[i]);
        auto* t = made[i]->AddComponent<engine::FloatingText>();
        t->text = text.text;
        t->color = text.color;
        t->fontSize = text.fontSize;
        t->riseSpeed = text.riseSpeed;
        t->fadeTime = text.fadeTime;
    }
}

}  // namespace

// Load before Start to have the new templates' numbers made ahead; after a later load they are
// made as they are first shown.
bool DamageNumberManager::LoadTemplates(const std::string& path) {
    return Common::LoadTemplatesFile(
        path, BuildTemplates, {&earn_DamageNumber, &loss_DamageNumber, &atk_DamageNumber, &healing_DamageNumber});
}

std::string DamageNumberManager::FileError(const std::string& path) {
    return Common::TemplatesFileError<4>(path, BuildTemplates);
}
