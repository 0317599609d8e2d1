#pragma once
#include <stdexcept>
#include <unordered_map>

namespace Common {

// A one-to-one map read and edited from either side: every first value and every second value
// belongs to at most one pair. The forms without "Try" throw std::invalid_argument and change nothing
// when the value is missing or taken; the Try forms answer false instead.
template <class TFirst, class TSecond>
class DictionaryTwoWay {
  public:
    void Add(const TFirst& first, const TSecond& second) {
        if (!TryAdd(first, second)) throw std::invalid_argument("Duplicate first or second");
    }
    bool TryAdd(const TFirst& first, const TSecond& second) {
        if (firstToSecond.count(first) || secondToFirst.count(second)) return false;
        firstToSecond.emplace(first, second);
        secondToFirst.emplace(second, first);
        return true;
    }

    const TSecond& GetByFirst(const TFirst& first) const {
        auto it = firstToSecond.find(first);
        if (it == firstToSecond.end()) throw std::invalid_argument("first");
        return it->second;
    }
    const TFirst& GetBySecond(const TSecond& second) const {
        auto it = secondToFirst.find(second);
        if (it == secondToFirst.end()) throw std::invalid_argument("second");
        return it->second;
    }
    // `second` receives the paired value, or the type's default value when there is none.
    bool TryGetByFirst(const TFirst& first, TSecond& second) const {
        auto it = firstToSecond.find(first);
        second = it == firstToSecond.end() ? TSecond{} : it->second;
        return it != firstToSecond.end();
    }
    bool TryGetBySecond(const TSecond& second, TFirst& first) const {
        auto it = secondToFirst.find(second);
        first = it == secondToFirst.end() ? TFirst{} : it->second;
        return it != secondToFirst.end();
    }

    void RemoveByFirst(const TFirst& first) {
        if (!TryRemoveByFirst(first)) throw std::invalid_argument("first");
    }
    void RemoveBySecond(const TSecond& second) {
        if (!TryRemoveBySecond(second)) throw std::invalid_argument("second");
    }
    bool TryRemoveByFirst(const TFirst& first) {
        auto it = firstToSecond.find(first);
        if (it == firstToSecond.end()) return false;
        TSecond paired = it->second;
        firstToSecond.erase(it);
        secondToFirst.erase(paired);
        return true;
    }
    bool TryRemoveBySecond(const TSecond& second) {
        auto it = secondToFirst.find(second);
        if (it == secondToFirst.end()) return false;
        TFirst paired = it->second;
        secondToFirst.erase(it);
        firstToSecond.erase(paired);
        return true;
    }

    int Count() const { return static_cast<int>(firstToSecond.size()); }
    void Clear() {
        firstToSecond.clear();
        secondToFirst.clear();
    }

  private:
    std::unordered_map<TFirst, TSecond> firstToSecond;
    std::unordered_map<TSecond, TFirst> secondToFirst;
};

}  // namespace Common
