#pragma once
#include <cstdint>
#include <regex>
#include <string>

#include "support/LogCapture.h"

namespace test {

// What the game's log says was paid: every coin's settlement and every monster payout.
inline std::int64_t LoggedPayments(const LogCapture& log) {
    static const std::regex paid("^DropCoin\\.Settlement：.* 收获 (-?[0-9]+) 金币$");
    static const std::regex hurt("^HurtAddMoney_Monster .* OnHurt：受到-?[0-9]+伤害，获得 (-?[0-9]+) 金币$");
    static const std::regex rob("^Rob_Monster ：获取金币 (-?[0-9]+) $");
    std::int64_t sum = 0;
    std::smatch m;
    for (const auto& line : log.lines())
        if (std::regex_match(line.text, m, paid) || std::regex_match(line.text, m, hurt) ||
            std::regex_match(line.text, m, rob))
            sum += std::stoll(m[1].str());
    return sum;
}

}  // namespace test
