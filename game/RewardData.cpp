/*
 * Turns one JSON reward into a RewardData, checking each member's type and range before it is
 * taken, so bad input gives defaults instead of an exception.
 */
#include "RewardData.h"

#include <limits>

RewardData RewardData::FromJson(const nlohmann::json& json) {
    RewardData data;
    if (!json.is_object()) return data;
    if (auto name = json.find("name"); name != json.end() && name->is_string())
        data.name = name->get<std::string>();
    if (auto number = json.find("number"); number != json.end() && number->is_number_integer()) {
        // Unsigned first: a huge unsigned value must not wrap to a negative one on the way in.
        if (number->is_number_unsigned()) {
            auto v = number->get<std::uint64_t>();
            // 3000000000 is above 2147483647, so number stays 0.
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                data.number = static_cast<std::int32_t>(v);
        } else {
            // Signed values, such as negatives, come here; -5 fits and is kept as -5.
            auto v = number->get<std::int64_t>();
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max())
                data.number = static_cast<std::int32_t>(v);
        }
    }
    return data;
}
