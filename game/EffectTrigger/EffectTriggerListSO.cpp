/*
 * Builds the trigger catalogue from JSON and hands out copies of its entries. FromJson makes one
 * template object per list entry, complete with renderer, collider, audio source, range marker and
 * EffectTrigger, and collects the roots in a Templates object that destroys them when it goes.
 * LoadFile returns a list only if reading it recorded no error. An id is a position in effects,
 * and CreateEffectTrigger instantiates the template found there, leaving the template itself for
 * the next copy.
 */
#include "EffectTrigger/EffectTriggerListSO.h"

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerRarityExtend.h"
#include "MyCommon/Audio/AudioManager.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_ByEType.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_ByRarity.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_ChainLength.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_EffectSO.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_Growth.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_TwoStage.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/Lottery_AddMoney.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/MultipleMoney_ETSO.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/MultipleMoney_Random.h"
#include "EffectTrigger/EffectTriggerSO/AddAwardMultiple_ETSO.h"
#include "EffectTrigger/EffectTriggerSO/AddLevelWall_ETSO.h"
#include "EffectTrigger/EffectTriggerSO/Attack_ByEType.h"
#include "EffectTrigger/EffectTriggerSO/ChangeGravityScale_ETSO.h"
#include "EffectTrigger/EffectTriggerSO/Copy_EffectSO.h"
#include "EffectTrigger/EffectTriggerSO/Monster/FinalityCoin_Monster.h"
#include "EffectTrigger/EffectTriggerSO/Monster/HurtAddMoney_Monster.h"
#include "EffectTrigger/EffectTriggerSO/Monster/Monster_EffectTriggerSO.h"
#include "EffectTrigger/EffectTriggerSO/Monster/Rob_Monster.h"
#include "EffectTrigger/EffectTriggerSO/Mover/AddForce_Mover.h"
#include "EffectTrigger/EffectTriggerSO/Mover/DimensionDoor_ETSO.h"
#include "EffectTrigger/EffectTriggerSO/Mover/Portal_EffectSO.h"
#include "EffectTrigger/EffectTriggerSO/NearbyCall/Police_NearbyCaller.h"
#include "EffectTrigger/EffectTriggerSO/NearbyCall/Thief_NearbyCalled.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"
#include "EffectTrigger/MonsterHPShow.h"
#include "MyCommon/Logger/CLogger.h"
#include "engine/assets/DataFields.h"
#include "engine/render/Shape.h"

// The effect kinds register by name when their headers are seen; this list keeps every kind linked
// into the program even where only content names it.
static const char* const kEffectKinds[] = {
    AddMoney_EffectSO::kDataTypeName,     AddMoney_ByEType::kDataTypeName,      AddMoney_ByRarity::kDataTypeName,
    AddMoney_ChainLength::kDataTypeName,  AddMoney_Growth::kDataTypeName,       AddMoney_TwoStage::kDataTypeName,
    Lottery_AddMoney::kDataTypeName,      MultipleMoney_ETSO::kDataTypeName,    MultipleMoney_Random::kDataTypeName,
    Attack_ByEType::kDataTypeName,        FinalityCoin_Monster::kDataTypeName,  HurtAddMoney_Monster::kDataTypeName,
    Rob_Monster::kDataTypeName,           Police_NearbyCaller::kDataTypeName,   Thief_NearbyCalled::kDataTypeName,
    AddForce_Mover::kDataTypeName,        DimensionDoor_ETSO::kDataTypeName,    Portal_EffectSO::kDataTypeName,
    ChangeGravityScale_ETSO::kDataTypeName, Copy_EffectSO::kDataTypeName,       AddAwardMultiple_ETSO::kDataTypeName,
    AddLevelWall_ETSO::kDataTypeName,
};

// The list is held by shared pointers and may outlive the world or a root, so each root is
// destroyed only if it is still alive and a world is current.
EffectTriggerListSO::Templates::~Templates() {
    for (auto& root : roots)
        if (engine::GameObject* go = root.get(); go && engine::World::HasCurrent()) engine::DestroyImmediate(go);
}

EffectTriggerListSO::~EffectTriggerListSO() = default;

EffectTrigger* EffectTriggerListSO::GetETData(std::int32_t id) const {
    return IsValidID(id) ? effects[static_cast<std::size_t>(id)].get() : nullptr;
}

EffectTrigger* EffectTriggerListSO::CreateEffectTrigger(std::int32_t id) const {
    EffectTrigger* original = GetETData(id);
    if (!original) {
        Common::CLogger::LogError("EffectTriggerListSO.CreateEffectTrigger: id " + std::to_string(id) +
                                  " is not in the catalogue of " + std::to_string(effects.size()));
        return nullptr;
    }
    // A mismatch is logged but not refused, because the position decides: if the entry at index 4
    // has ID 7, asking for 4 still returns it, and the copy carries ID 7.
    if (original->ID != id)
        Common::CLogger::LogError("EffectTriggerListSO.CreateEffectTrigger错误的顺序：id " +
                                  std::to_string(original->ID) + " index：" + std::to_string(id));
    // The copy takes the fields in CopiedFields; its effects and use count are set up in its own
    // Start. The caller has to put it under an EffectTriggerManager before then, or Start logs an
    // error.
    return engine::Instantiate(*original);
}

EffectTrigger* EffectTriggerListSO::CreateEffectTrigger_Random() const {
    if (effects.empty()) {
        Common::CLogger::LogError("EffectTriggerListSO.CreateEffectTrigger_Random: the catalogue is empty");
        return nullptr;
    }
    return CreateEffectTrigger(engine::Random::Range(0, Count()));
}

std::shared_ptr<EffectTriggerListSO> EffectTriggerListSO::LoadFile(const std::string& path) {
    engine::DataErrors errors(path);
    std::unique_ptr<engine::DataAsset> asset = engine::LoadDataAssetFile(path, errors);
    auto* list = dynamic_cast<EffectTriggerListSO*>(asset.get());
    if (!errors.ok() || !list) {
        // A file that reads well but holds another kind of asset has no error yet, so one is added
        // to give the log something to say.
        if (errors.ok()) errors.Add("type", "expected an EffectTriggerListSO");
        Common::CLogger::LogError(errors.Join());
        return nullptr;
    }
    // list and asset point to the same object; without the release both smart pointers would
    // delete it.
    asset.release();
    return std::shared_ptr<EffectTriggerListSO>(list);
}

namespace {

// Bounds of what the catalogue gives.
constexpr std::int32_t kMaxTriggers = 1000;
constexpr std::int32_t kMaxUses = 1000;
// Applied to both signs, so an entry may take as much from a coin's income as it may give.
constexpr std::int32_t kMaxEarn = 1000000;
constexpr float kMaxRadius = 100.0f;

// On a missing or malformed shape this records the reason and returns null; the caller carries on,
// so one load can report the problems of many entries.
std::shared_ptr<engine::Sprite> ReadSprite(const nlohmann::json& obj, const char* field, const std::string& name,
                                           engine::DataErrors& errors) {
    const nlohmann::json* j = engine::data::Member(obj, field, errors, engine::Need::Required);
    if (!j) return nullptr;
    std::string why;
    auto desc = engine::ParseShape(*j, &why);
    if (!desc) {
        errors.Add(field, why);
        return nullptr;
    }
    return engine::MakeShapeSprite(*desc, name);
}

// Names are converted into a local list that replaces out only when all are known: ["Coin",
// "Rock"] reports onlyCallType[1] and leaves out unchanged.
bool ReadCoinTypes(const nlohmann::json& obj, std::vector<DropCoinType>& out, engine::DataErrors& errors) {
    std::vector<std::string> names;
    if (!engine::data::ReadArray(obj, "onlyCallType", names, errors, engine::Need::Optional)) return false;
    std::vector<DropCoinType> types;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "Coin") types.push_back(DropCoinType::Coin);
        else if (names[i] == "Plant") types.push_back(DropCoinType::Plant);
        else {
            errors.Add("onlyCallType[" + std::to_string(i) + "]", "expected Coin or Plant");
            return false;
        }
    }
    out = std::move(types);
    return true;
}

}  // namespace

void EffectTriggerListSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    (void)kEffectKinds;
    // Used when the file gives no sizes; the collider's diameter, 0.6, then equals the side of the
    // sprite.
    float size = 0.6f, colliderRadius = 0.3f;
    engine::data::ReadInRange(json, "triggerSize", size, 0.01f, kMaxRadius, errors, engine::Need::Optional);
    engine::data::ReadInRange(json, "colliderRadius", colliderRadius, 0.01f, kMaxRadius, errors, engine::Need::Optional);
    std::shared_ptr<engine::Sprite> rangeSprite = ReadSprite(json, "rangeSprite", "EffectRange", errors);

    const nlohmann::json* list = engine::data::Member(json, "effects", errors, engine::Need::Required);
    // Both early returns come before the members are assigned, so whatever catalogue the object
    // held stays in place.
    if (!list) return;
    if (!list->is_array()) {
        errors.Add("effects", "expected an array of triggers");
        return;
    }
    // Owns the new roots while they are being built; should the function be left early, its
    // destructor cleans them up.
    auto made = std::make_shared<Templates>();
    std::vector<engine::Ref<EffectTrigger>> templates;
    std::vector<std::string> sounds;
    for (std::size_t index = 0; index < list->size(); ++index) {
        const nlohmann::json& e = (*list)[index];
        // Every line about a trigger names it, besides its place in the list.
        std::string name;
        // Looked up ahead of the real read so that the error scope can carry the name. The type is
        // checked first because get<std::string>() throws on a value that is not a string. The
        // Read below then reports a bad name inside that scope.
        if (e.is_object() && e.contains("Name") && e["Name"].is_string()) name = e["Name"].get<std::string>();
        // Held in a variable for the whole iteration. The second entry, if named Bell, gets the
        // labels "effects[1]" and "trigger Bell".
        auto scope = errors.Enter("effects[" + std::to_string(index) + "]", name.empty() ? std::string() : "trigger " + name);
        if (!e.is_object()) {
            errors.Add("", "expected a trigger object");
            // Skipping moves later entries down one position, but the error just recorded makes
            // LoadFile refuse the list.
            continue;
        }
        engine::data::Read(e, "Name", name, errors);
        engine::GameObject* go = engine::GameObject::CreatePrefab(name.empty() ? "EffectTrigger" : name);
        made->roots.emplace_back(go);
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->size = {size, size};
        sr->sprite = ReadSprite(e, "sprite", name, errors);
        sr->sortingOrder = 10;
        auto* collider = go->AddComponent<engine::CircleCollider2D>();
        collider->SetRadius(colliderRadius);
        // As a trigger the collider lets coins pass through and reports them to OnTriggerEnter2D
        // and OnTriggerExit2D.
        collider->SetIsTrigger(true);
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;

        engine::GameObject* range = engine::GameObject::Create("Range");
        range->transform()->SetParent(go->transform(), false);
        auto* marker = range->AddComponent<engine::SpriteRenderer>();
        marker->sprite = rangeSprite;
        // Lower than the trigger's own 10, so the range marker is drawn beneath the trigger.
        marker->sortingOrder = 5;
        // Hidden until ShowEffectRange switches it on, which is also where it gets its size from
        // effectRadius.
        range->SetActive(false);

        auto* t = go->AddComponent<EffectTrigger>();
        t->Name = name;
        // This and rangeShow point inside the template. OnCloned remaps both, so each copy fades
        // its own sprite and shows its own range.
        t->spriteRenderer = sr;
        t->rangeShow = marker;
        engine::data::ReadInRange(e, "ID", t->ID, 0, kMaxTriggers - 1, errors);
        EffectTriggerRarityExtend::Read(e, "Rarity", t->Rarity, errors, engine::Need::Optional);
        engine::data::ReadInRange(e, "upgradeID", t->upgradeID, -999, kMaxTriggers - 1, errors, engine::Need::Optional);
        EffectTriggerTypeExtend::Read(e, "Type", t->Type, errors, engine::Need::Optional);
        engine::data::Read(e, "IsHaveLimit", t->IsHaveLimit, errors, engine::Need::Optional);
        ReadCoinTypes(e, t->onlyCallType, errors);
        engine::data::ReadInRange(e, "MaxUseNumber", t->MaxUseNumber, 0, kMaxUses, errors, engine::Need::Optional);
        engine::data::ReadInRange(e, "earn", t->earn, -kMaxEarn, kMaxEarn, errors, engine::Need::Optional);
        engine::data::ReadInRange(e, "effectRadius", t->effectRadius, 0.0f, kMaxRadius, errors, engine::Need::Optional);
        std::vector<engine::DataPtr<EffectTriggerSO>> effectAssets;
        engine::data::ReadDataArray(e, "effects", effectAssets, errors, engine::Need::Optional);
        // These clones become the authored originals that all copies of the template share; each
        // copy clones them once more in Start, so state built up in play does not reach the
        // catalogue.
        for (auto& a : effectAssets)
            t->_effects_Original.emplace_back(static_cast<EffectTriggerSO*>(a->Clone().release()));
        // Has to follow the loop above, since GetOriginalSO searches _effects_Original.
        // GetContainSO would find nothing here, as a template's own clones are made only in Start.
        if (t->GetOriginalSO<Monster_EffectTriggerSO>()) MonsterHPShow::AddTo(*t);
        std::string sound;
        t->audioClip = Common::AudioManager::ReadSound(e, "sound", sound, errors, engine::Need::Required);
        // Pushed even if the sound could not be read, which keeps soundNames in step with effects:
        // the same index means the same trigger.
        sounds.push_back(sound);
        templates.emplace_back(t);
    }
    // effects holds only references, while templates_ keeps the objects behind them alive, so the
    // two must be replaced together. Letting go of the old Templates destroys its roots if nothing
    // else shares it.
    templates_ = std::move(made);
    effects = std::move(templates);
    soundNames = std::move(sounds);
}
