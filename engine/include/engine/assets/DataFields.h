#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAsset.h"
#include "engine/assets/DataErrors.h"
#include "engine/math/Vector.h"

namespace engine {

// Whether a missing field is an error. An optional field that is absent keeps its default.
enum class Need { Required, Optional };

// Typed readers for the fields of a data asset's object. Each writes `out` only from a valid value,
// reports any problem into `errors` with the field's path, and answers whether it wrote.
namespace data {

// One JSON value as a typed value; false with the reason in `message`.
bool Convert(const nlohmann::json& j, int& out, std::string& message);
bool Convert(const nlohmann::json& j, float& out, std::string& message);
bool Convert(const nlohmann::json& j, bool& out, std::string& message);
bool Convert(const nlohmann::json& j, std::string& out, std::string& message);
bool Convert(const nlohmann::json& j, Color& out, std::string& message);    // "#RRGGBB" or "#RRGGBBAA"
bool Convert(const nlohmann::json& j, Vector2& out, std::string& message);  // [x, y]

// The member `field` of `obj`, or null when absent (a missing required field is reported).
const nlohmann::json* Member(const nlohmann::json& obj, std::string_view field, DataErrors& errors, Need need);

template <class T>
bool Read(const nlohmann::json& obj, std::string_view field, T& out, DataErrors& errors,
          Need need = Need::Required) {
    const nlohmann::json* j = Member(obj, field, errors, need);
    if (!j) return false;
    std::string message;
    T value{};
    if (!Convert(*j, value, message)) {
        errors.Add(field, message);
        return false;
    }
    out = std::move(value);
    return true;
}

// Bounds on what content gives: a number out of them is refused at load, naming field and value, so no
// count, size or index from a file can exhaust memory or reach past a table. Each answers whether the
// value was in range.
bool CheckRange(DataErrors& errors, std::string_view field, double value, double lo, double hi);
bool CheckLength(DataErrors& errors, std::string_view field, std::size_t length, std::size_t lo, std::size_t hi);

// A number field within [lo, hi]; out of range it is reported and `out` keeps its value.
template <class T>
bool ReadInRange(const nlohmann::json& obj, std::string_view field, T& out, T lo, T hi, DataErrors& errors,
                 Need need = Need::Required) {
    T value = out;
    if (!Read(obj, field, value, errors, need)) return false;
    if (!CheckRange(errors, field, static_cast<double>(value), static_cast<double>(lo), static_cast<double>(hi)))
        return false;
    out = value;
    return true;
}

// An array of values; every bad element is reported ("weights[2]"), and `out` is written only
// when all are good.
template <class T>
bool ReadArray(const nlohmann::json& obj, std::string_view field, std::vector<T>& out, DataErrors& errors,
               Need need = Need::Required) {
    const nlohmann::json* j = Member(obj, field, errors, need);
    if (!j) return false;
    if (!j->is_array()) {
        errors.Add(field, "expected an array");
        return false;
    }
    std::vector<T> values;
    bool good = true;
    for (std::size_t i = 0; i < j->size(); ++i) {
        std::string message;
        T value{};
        if (Convert((*j)[i], value, message)) {
            values.push_back(std::move(value));
        } else {
            errors.Add(std::string(field) + "[" + std::to_string(i) + "]", message);
            good = false;
        }
    }
    if (good) out = std::move(values);
    return good;
}

// A nested data asset, an object with its own "type", that must be a T.
std::unique_ptr<DataAsset> ParseNested(const nlohmann::json& j, DataErrors& errors, const std::string& expected,
                                       bool (*isExpected)(const DataAsset&));

template <class T>
bool IsA(const DataAsset& a) {
    return dynamic_cast<const T*>(&a) != nullptr;
}

template <class T>
std::unique_ptr<T> ParseNestedAs(const nlohmann::json& j, DataErrors& errors) {
    auto asset = ParseNested(j, errors, TypeName<T>(), &IsA<T>);
    return std::unique_ptr<T>(static_cast<T*>(asset.release()));
}

template <class T>
bool ReadData(const nlohmann::json& obj, std::string_view field, DataPtr<T>& out, DataErrors& errors,
              Need need = Need::Required) {
    const nlohmann::json* j = Member(obj, field, errors, need);
    if (!j) return false;
    auto scope = errors.Enter(std::string(field));
    auto asset = ParseNestedAs<T>(*j, errors);
    if (!asset) return false;
    out.reset(std::move(asset));
    return true;
}

template <class T>
bool ReadDataArray(const nlohmann::json& obj, std::string_view field, std::vector<DataPtr<T>>& out,
                   DataErrors& errors, Need need = Need::Required) {
    const nlohmann::json* j = Member(obj, field, errors, need);
    if (!j) return false;
    if (!j->is_array()) {
        errors.Add(field, "expected an array");
        return false;
    }
    std::vector<DataPtr<T>> items;
    bool good = true;
    for (std::size_t i = 0; i < j->size(); ++i) {
        auto scope = errors.Enter(std::string(field) + "[" + std::to_string(i) + "]");
        auto asset = ParseNestedAs<T>((*j)[i], errors);
        if (asset) items.emplace_back(std::move(asset));
        else good = false;
    }
    if (good) out = std::move(items);
    return good;
}

}  // namespace data
}  // namespace engine
