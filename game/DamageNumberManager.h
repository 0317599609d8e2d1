#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MyCommon/MonoSingleton.h"

// The board's floating numbers: what a trigger earned or lost for a coin, and the damage and healing
// of monster triggers (with their hurt and healing bursts). Each kind is spawned from its template, a
// floating-text object whose own text is the number's prefix. A number that has faded is switched off
// and kept, and the next number of its kind reuses it, set up afresh from the template.
class DamageNumberManager : public Common::MonoSingleton<DamageNumberManager> {
    ZORBEL_COMPONENT(DamageNumberManager)
  public:
    static constexpr std::string_view FullName() { return "DamageNumberManager"; }
    // Where the four templates are described below the content folder.
    static constexpr const char* contentKey = "catalogue/DamageNumbers.json";

    DamageNumberManager() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&DamageNumberManager::earn_DamageNumber,
                              &DamageNumberManager::loss_DamageNumber, &DamageNumberManager::atk_DamageNumber,
                              &DamageNumberManager::healing_DamageNumber);
    }
    DamageNumberManager(const DamageNumberManager& o) : Common::MonoSingleton<DamageNumberManager>(o) {
        CopiedFields().Copy(*this, o);
    }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    engine::Ref<engine::GameObject> earn_DamageNumber;
    engine::Ref<engine::GameObject> loss_DamageNumber;
    engine::Ref<engine::GameObject> atk_DamageNumber;
    engine::Ref<engine::GameObject> healing_DamageNumber;

    // A gain for a positive earn, its size on the loss template for a negative one, nothing for 0;
    // larger sums float larger.
    void ShowEarnNumber(const engine::Vector3& pos, std::int32_t earn);
    // Damage for a positive atk, healing of its size for a negative one, each with its burst; 0 nothing.
    void ShowHPNumber(const engine::Vector3& pos, std::int32_t atk);
    // The scale of an earning's number by the size of the sum.
    static float EarnScale(std::int32_t earn);

    // Builds the four templates from a content file; false, with every problem logged by file and
    // field, when it cannot be used (the templates are then left as they were).
    bool LoadTemplates(const std::string& path);
    // The first problem of the templates file at `path` (built and thrown away), or empty.
    static std::string FileError(const std::string& path);

  protected:
    // Makes each template's first numbers, switched off.
    void Start() override;

  private:
    // The numbers made from one template, shown or waiting to be shown again.
    struct Pool {
        engine::Ref<engine::GameObject> source;
        std::vector<engine::Ref<engine::GameObject>> made;
    };
    // Numbers made ahead for each template, enough for a busy board, so that a play makes none.
    static constexpr std::size_t kPrewarmed = 8;
    Pool& PoolOf(const engine::Ref<engine::GameObject>& number);
    engine::GameObject* Spawn(const engine::Ref<engine::GameObject>& number, const char* field,
                              const engine::Vector3& pos, std::int64_t value);
    // A number of the template to set up: a faded one of its pool (still off), else a new one made at pos.
    engine::GameObject* Take(const engine::Ref<engine::GameObject>& number, const engine::Vector3& pos);
    std::vector<Pool> pools_;
    bool warnedMissing_ = false;
};
