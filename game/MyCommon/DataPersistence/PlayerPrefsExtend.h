#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

namespace Common {

// The one way the game saves and reads its persistent state: typed values under string keys in the
// engine's encrypted preferences store, plus records saved field by field.
//
// A record type lists its public fields, in declaration order, for SaveClass / GetClassValue:
//     template <class Self, class Visitor>
//     static void VisitFields(Self& self, Visitor&& visit) { visit("Name", self.Name); visit("Age",
//     self.Age); }
// Fields of type int32, float and std::string are stored under "<name>.<field>"; others are skipped.
class PlayerPrefsExtend {
  public:
    static void SaveInt(const std::string& key, std::int32_t val);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static void SaveFloat(const std::string& key, float val);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SaveString(const std::string& key, const std::string& val);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    template <class T>
    static void SaveClass(const std::string& key, const T& data) {
        T::VisitFields(data, [&key](const char* field, const auto& value) {
            using F = std::remove_cvref_t<decltype(value)>;
            std::string entry = key + "." + field;
            if constexpr (std::is_same_v<F, std::int32_t>)
                SaveInt(entry, value);
            else if constexpr (std::is_same_v<F, float>)
                SaveFloat(entry, value);
            else if constexpr (std::is_same_v<F, std::string>)
                SaveString(entry, value);
        });
    }

    template <class T>
    static T GetClassValue(const std::string& name) {
        static_assert(std::is_default_constructible_v<T>, "a record needs a parameterless constructor");
        T data{};
        T::VisitFields(data, [&name](const char* field, auto& value) {
            using F = std::remove_cvref_t<decltype(value)>;
            std::string entry = name + "." + field;
            if constexpr (std::is_same_v<F, std::int32_t>)
                value = GetInt(entry, 0);
            else if constexpr (std::is_same_v<F, float>)
                value = GetFloat(entry, 0.0f);
            else if constexpr (std::is_same_v<F, std::string>)
                value = GetString(entry, "");
        });
        return data;
    }
};

}  // namespace Common
