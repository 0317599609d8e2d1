/*
 * Turns the JSON reply to a gift code into a list of rewards, or says why it cannot. The checks go
 * from the outside in: the object, its success flag, the array, then each record. Records gather
 * in a local list that replaces the caller's only after the last one passes.
 */
#include "Taptap/GiftCodeData.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

GiftCodeData::Reply GiftCodeData::Read(const std::string& json, GiftCodeData& data, std::string& error) {
    // Cleared before the first check, so the early returns below leave the caller an empty list.
    data.RewardDatas.clear();
    const nlohmann::json reply = nlohmann::json::parse(json, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) {
        error = "the reply is not a JSON object";
        return Reply::Refused;
    }
    auto success = reply.find("success");
    if (success == reply.end() || !success->is_boolean()) {
        error = "the reply has no boolean \"success\"";
        return Reply::Refused;
    }
    // A plain false is a valid answer, so `error` is left untouched.
    if (!success->get<bool>()) return Reply::NotSuccess;
    auto content = reply.find("content_obj");
    if (content == reply.end() || !content->is_array()) {
        error = "the reply has no array \"content_obj\"";
        return Reply::Refused;
    }
    // Every record is checked before any is taken: a reply is granted whole or not at all.
    GiftCodeData read;
    for (std::size_t i = 0; i < content->size(); ++i) {
        const nlohmann::json& record = (*content)[i];
        const std::string where = "record " + std::to_string(i);
        if (!record.is_object()) {
            error = where + " is not an object";
            return Reply::Refused;
        }
        RewardData r;
        if (auto name = record.find("name"); name != record.end()) {
            if (!name->is_string()) {
                error = where + ": \"name\" is not a string";
                return Reply::Refused;
            }
            r.name = name->get<std::string>();
        }
        if (auto number = record.find("number"); number != record.end()) {
            // The parser stores non-negative integers as unsigned, hence two range checks.
            // 3000000000 is unsigned and above 2147483647, so it is refused; -5 passes through the
            // signed branch; 1.5 is in neither and is refused.
            const bool fits = number->is_number_unsigned()
                                  ? number->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                  : number->is_number_integer() &&
                                        number->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                        number->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            if (!fits) {
                error = where + ": \"number\" is not a 32-bit integer";
                return Reply::Refused;
            }
            // The range check above makes this narrowing lossless.
            r.number = static_cast<std::int32_t>(number->get<std::int64_t>());
        }
        read.RewardDatas.push_back(std::move(r));
    }
    data = std::move(read);
    return Reply::Rewards;
}
