#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace Common {

// Shows the record operations. Never place it in the shipped scene: its start clears the whole store.
class Demo_PlayerPrefsExtend : public engine::Behaviour {
    ZORBEL_COMPONENT(Demo_PlayerPrefsExtend)
  public:
    struct _TestData {
        std::string Name;
        std::int32_t Age = 0;
        std::string Describe;
        std::string dse;
        std::string text;

        template <class Self, class Visitor>
        static void VisitFields(Self& self, Visitor&& visit) {
            visit("Name", self.Name);
            visit("Age", self.Age);
            visit("Describe", self.Describe);
            visit("dse", self.dse);
            visit("text", self.text);
        }
    };

    Demo_PlayerPrefsExtend() = default;
    Demo_PlayerPrefsExtend(const Demo_PlayerPrefsExtend& o) : engine::Behaviour(o) {}

    void Start() override;
};

}  // namespace Common
