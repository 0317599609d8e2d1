#pragma once
#include <compare>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/random/Random.h"

namespace Common {

// Searches, projections and selections over any standard sequence (vector, array, plain array), and
// an in-place shuffle. Elements are visited once each, from the front, and the function passed in is
// called once per visited element.
class ArrayHelper {
  public:
    // Index of the first element that meets `Condition`; the length when none does (0 when empty).
    template <std::ranges::input_range R, class Pred>
    static int Find(const R& array, Pred&& Condition) {
        int i = 0;
        for (const auto& e : array) {
            if (Condition(e)) return i;
            ++i;
        }
        return i;
    }

    // Indices of every element that meets `Condition`, ascending.
    template <std::ranges::input_range R, class Pred>
    static std::vector<int> FindAll(const R& array, Pred&& Condition) {
        std::vector<int> out;
        int i = 0;
        for (const auto& e : array) {
            if (Condition(e)) out.push_back(i);
            ++i;
        }
        return out;
    }

    // The elements that meet `Condition`, in their order.
    template <std::ranges::input_range R, class Pred>
    static std::vector<std::ranges::range_value_t<R>> FindAllObject(const R& array, Pred&& Condition) {
        std::vector<std::ranges::range_value_t<R>> out;
        for (const auto& e : array)
            if (Condition(e)) out.push_back(e);
        return out;
    }

    // The element with the largest key; among equal keys the first. Throws std::out_of_range when
    // the sequence is empty, before the key function is called.
    template <std::ranges::forward_range R, class Key>
    static std::ranges::range_value_t<R> GetMax(const R& array, Key&& Condition) {
        return Best<true>(array, Condition, "GetMax");
    }

    // The element with the smallest key; among equal keys the first. Throws std::out_of_range when
    // the sequence is empty.
    template <std::ranges::forward_range R, class Key>
    static std::ranges::range_value_t<R> GetMin(const R& array, Key&& Condition) {
        return Best<false>(array, Condition, "GetMin");
    }

    // Element i of the result is `SelectHandler` of element i.
    template <std::ranges::input_range R, class F>
    static auto Select(const R& array, F&& SelectHandler) {
        using Q = std::decay_t<std::invoke_result_t<F&, const std::ranges::range_value_t<R>&>>;
        std::vector<Q> out;
        if constexpr (std::ranges::sized_range<R>) out.reserve(std::ranges::size(array));
        for (const auto& e : array) out.push_back(SelectHandler(e));
        return out;
    }

    // Permutes `list` in place with a fresh, unfixed generator: for n from the count down to 2, swaps
    // position n - 1 with a position drawn below n.
    template <class List>
    static void Shuffle(List& list) {
        engine::Rng rng;
        Shuffle(list, rng);
    }
    // The same with the caller's generator: anything with Next(n) giving an int in [0, n).
    template <class List, class Gen>
    static void Shuffle(List& list, Gen& gen) {
        auto n = static_cast<int>(std::size(list));
        while (n > 1) {
            int k = gen.Next(n);
            --n;
            using std::swap;
            swap(list[static_cast<std::size_t>(n)], list[static_cast<std::size_t>(k)]);
        }
    }

  private:
    // Only a strictly better key replaces the best so far, so the first of equal ones stays.
    template <bool Largest, class R, class Key>
    static std::ranges::range_value_t<R> Best(const R& array, Key& key, const char* what) {
        auto it = std::ranges::begin(array);
        auto end = std::ranges::end(array);
        if (it == end) throw std::out_of_range(std::string(what) + " of an empty sequence");
        auto best = it;
        auto bestKey = key(*best);
        for (++it; it != end; ++it) {
            auto k = key(*it);
            auto order = std::compare_three_way{}(bestKey, k);
            if (Largest ? order < 0 : order > 0) {
                best = it;
                bestKey = std::move(k);
            }
        }
        return *best;
    }
};

}  // namespace Common
