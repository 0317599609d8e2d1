/*
 * Turns JSON values into C++ ones and words the complaints. Each Convert() overload either fills
 * `out` and returns true, or leaves `out` as it was and returns false with a message that does not
 * name the field. The checks and Member() instead add to DataErrors under the field's name.
 * ParseNested() goes back through ParseDataAsset() for an asset written inside another.
 */
#include "engine/assets/DataFields.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::data {

namespace {
std::string Number(double v) {
    // Whole values print without decimals, 3.0 as "3". The bound keeps the cast within long long;
    // larger values and infinities take the route below.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::string s = std::to_string(v);
    // to_string writes six decimals: "2.500000" is trimmed to "2.5". Trimming stops at the point,
    // so zeros before it survive, and a bare trailing point is removed next. Values too small for
    // six decimals print as "0".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
// A JSON number a float holds (JSON has no infinities; 1e39 would become one).
bool FitsFloat(const nlohmann::json& j) { return std::isfinite(static_cast<float>(j.get<double>())); }
}  // namespace

bool CheckRange(DataErrors& errors, std::string_view field, double value, double lo, double hi) {
    // Both ends are included. NaN fails both comparisons and so is reported as out of range.
    if (value >= lo && value <= hi) return true;
    errors.Add(field, "value " + Number(value) + " is out of range [" + Number(lo) + ", " + Number(hi) + "]");
    return false;
}

bool CheckLength(DataErrors& errors, std::string_view field, std::size_t length, std::size_t lo, std::size_t hi) {
    if (length >= lo && length <= hi) return true;
    errors.Add(field, "has " + std::to_string(length) + " entries; expected " +
                          (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)));
    return false;
}

bool Convert(const nlohmann::json& j, int& out, std::string& message) {
    if (!j.is_number()) {
        message = "expected a number";
        return false;
    }
    // Goes by how the number is written: 3.0 is stored as floating point and refused, although its
    // value is whole.
    if (!j.is_number_integer()) {
        message = "expected a whole number, not " + j.dump();
        return false;
    }
    // Unsigned values are compared unsigned, because 18446744073709551615 read as a signed 64-bit
    // number would turn into -1 and pass.
    bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                       : j.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                             j.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) {
        message = "out of the 32-bit integer range: " + j.dump();
        return false;
    }
    out = static_cast<int>(j.get<std::int64_t>());
    return true;
}

bool Convert(const nlohmann::json& j, float& out, std::string& message) {
    if (!j.is_number()) {
        message = "expected a number";
        return false;
    }
    if (!FitsFloat(j)) {
        message = "out of the float range: " + j.dump();
        return false;
    }
    out = j.get<float>();
    return true;
}

bool Convert(const nlohmann::json& j, bool& out, std::string& message) {
    if (!j.is_boolean()) {
        message = "expected true or false";
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool Convert(const nlohmann::json& j, std::string& out, std::string& message) {
    if (!j.is_string()) {
        message = "expected a string";
        return false;
    }
    out = j.get<std::string>();
    return true;
}

bool Convert(const nlohmann::json& j, Color& out, std::string& message) {
    // Set in advance because every failure below has this same message; success clears it.
    message = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned value = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        // Each hex digit shifts the earlier ones up four bits: "FF8" goes 15, 255, 4088. At most
        // eight digits get here, which fit in 32 bits.
        value = value * 16 + digit;
    }
    // Nine characters mean '#' and eight digits, so the last two are alpha.
    out = Color::FromHex(value, s.size() == 9);
    message.clear();
    return true;
}

bool Convert(const nlohmann::json& j, Vector2& out, std::string& message) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        message = "expected [x, y]";
        return false;
    }
    if (!FitsFloat(j[0]) || !FitsFloat(j[1])) {
        message = "out of the float range: " + j.dump();
        return false;
    }
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

const nlohmann::json* Member(const nlohmann::json& obj, std::string_view field, DataErrors& errors, Need need) {
    if (obj.is_object()) {
        auto it = obj.find(field);
        // Points into `obj`, so it is valid only while `obj` lives and is not changed. A member
        // holding null still counts as present.
        if (it != obj.end()) return &*it;
    }
    // Reached also when `obj` is not an object at all; an optional member then simply counts as
    // absent.
    if (need == Need::Required) errors.Add(field, "missing");
    return nullptr;
}

std::unique_ptr<DataAsset> ParseNested(const nlohmann::json& j, DataErrors& errors, const std::string& expected,
                                       bool (*isExpected)(const DataAsset&)) {
    auto asset = ParseDataAsset(j, errors);
    // ParseDataAsset() has already added the reasons.
    if (!asset) return nullptr;
    // The type can be tested only once the asset is built; one of the wrong type is destroyed on
    // return.
    if (!isExpected(*asset)) {
        errors.Add("type", "expected a " + expected + ", got '" + asset->typeName() + "'");
        return nullptr;
    }
    return asset;
}

}  // namespace engine::data
