#pragma once
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

// The redemption server's codes: each with its rewards (a JSON array of {"name", "number"} records),
// redeemable once per player. One SQLite file; every statement binds its values. Safe to use from many
// threads: each use runs its statements and reads their errors under one lock, so no thread reads an
// error another one's statement left.
class GiftCodeStore {
  public:
    enum class Outcome { Redeemed, UnknownCode, AlreadyUsed, Failed };
    struct Redemption {
        Outcome outcome = Outcome::Failed;
        std::string rewards;  // the code's rewards, when redeemed
        std::string error;    // what failed, for the log
    };

    GiftCodeStore() = default;
    ~GiftCodeStore();
    GiftCodeStore(const GiftCodeStore&) = delete;
    GiftCodeStore& operator=(const GiftCodeStore&) = delete;

    // Opens (or makes) the file; answers what went wrong, or empty text.
    std::string Open(const std::string& path);
    // Adds or replaces a code; answers what was wrong with it, or empty text.
    std::string AddCode(const std::string& code, const std::string& rewardsJson);
    // Uses `code` for `player`: once per player; the rewards come back with a success.
    Redemption Redeem(const std::string& code, const std::string& player);

    // A code is 13 ASCII letters and digits.
    static bool IsCode(const std::string& code);
    // A rewards text is a JSON array of objects with a string "name" and a 32-bit integer "number".
    static std::string CheckRewards(const std::string& rewardsJson);

  private:
    std::mutex m_;
    sqlite3* db_ = nullptr;
};
