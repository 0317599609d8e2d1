// Fuzz target: any text as a gift-code reply. The reader never crashes, and it takes records only from a
// reply that an independent reading (nlohmann's checked accessors, which throw on a wrong type) accepts
// whole, with exactly the records that reading finds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "Taptap/GiftCodeData.h"

namespace {

[[noreturn]] void Fail(const char* why, const std::string& input) {
    std::fprintf(stderr, "gift code reply fuzz: %s for input: %s\n", why, input.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    GiftCodeData data;
    data.RewardDatas.push_back({"Money", 1});  // whatever was there before must not survive
    std::string error;
    const GiftCodeData::Reply reply = GiftCodeData::Read(input, data, error);
    if (reply != GiftCodeData::Reply::Rewards) {
        if (!data.RewardDatas.empty()) Fail("records left after a refusal", input);
        if (reply == GiftCodeData::Reply::Refused && error.empty()) Fail("a refusal without a reason", input);
        return 0;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(input);
        if (!j.at("success").get<bool>()) Fail("granted a reply that is not a success", input);
        const nlohmann::json& content = j.at("content_obj");
        if (!content.is_array() || content.size() != data.RewardDatas.size()) Fail("records miscounted", input);
        for (std::size_t i = 0; i < content.size(); ++i) {
            const nlohmann::json& r = content.at(i);
            const std::string name = r.contains("name") ? r.at("name").get<std::string>() : std::string();
            std::int64_t number = 0;
            if (r.contains("number")) {
                if (!r.at("number").is_number_integer()) Fail("granted a number that is not an integer", input);
                if (r.at("number").is_number_unsigned() &&
                    r.at("number").get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())
                    Fail("granted an amount past 32 bits", input);
                number = r.at("number").get<std::int64_t>();
            }
            if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
                Fail("granted an amount past 32 bits", input);
            if (data.RewardDatas[i].name != name || data.RewardDatas[i].number != number)
                Fail("a record differs from the reply", input);
        }
    } catch (const nlohmann::json::exception& e) {
        Fail(e.what(), input);
    }
    return 0;
}
