#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/DataAsset.h"

class EffectTrigger;

// The catalogue of trigger templates: the index of a template is its id. Templates are object
// templates built from content; the board places copies, the windows read the templates themselves.
class EffectTriggerListSO final : public engine::DataAsset {
    ZORBEL_DATA_ASSET(EffectTriggerListSO, "EffectTriggerListSO")
  public:
    EffectTriggerListSO() = default;
    EffectTriggerListSO(const EffectTriggerListSO&) = default;
    ~EffectTriggerListSO() override;

    std::vector<engine::Ref<EffectTrigger>> effects;

    // Where the catalogue's content lives below the content folder.
    static constexpr const char* kContentKey = "catalogue/EffectTriggerListSO.json";

    // A copy of template `id`, without a parent. Null, with an error, for an id outside the catalogue.
    EffectTrigger* CreateEffectTrigger(std::int32_t id) const;
    EffectTrigger* CreateEffectTrigger_Random() const;
    // The template itself; null for an id outside the catalogue.
    EffectTrigger* GetETData(std::int32_t id) const;
    // Whether an id from outside the code names a template.
    bool IsValidID(std::int64_t id) const { return id >= 0 && id < static_cast<std::int64_t>(effects.size()); }
    std::int32_t Count() const { return static_cast<std::int32_t>(effects.size()); }

    // Reads the catalogue file; null, with every problem logged, when it cannot be used.
    static std::shared_ptr<EffectTriggerListSO> LoadFile(const std::string& path);

    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

    // The sound names of the templates, as content names them, in id order.
    std::vector<std::string> soundNames;

  private:
    // The templates die with the last copy of the catalogue that holds them.
    struct Templates {
        std::vector<engine::Ref<engine::GameObject>> roots;
        ~Templates();
    };
    std::shared_ptr<Templates> templates_;
};
