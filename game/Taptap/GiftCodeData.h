#pragma once
#include <string>
#include <vector>

#include "RewardData.h"

// The rewards of a redeemed gift code, in the reply's order.
struct GiftCodeData {
    std::vector<RewardData> RewardDatas;

    // What a successful exchange's reply says.
    enum class Reply {
        Rewards,     // "success" true: grant the records
        NotSuccess,  // "success" false: nothing granted, nothing shown
        Refused,     // not a reply this game understands: nothing granted
    };
    // Reads a reply, checking all of it before taking anything: a boolean "success", then an array
    // "content_obj" of objects whose "name" (when present) is text and whose "number" (when present) is an
    // integer that fits 32 bits. Missing members stay empty. `error` says why a reply was refused; a refused
    // reply leaves no records.
    static Reply Read(const std::string& json, GiftCodeData& data, std::string& error);
};
