/*
 * Checks the sequence helpers (search, selection, projection, shuffle), a seeded shuffle and a
 * two-way dictionary against small inputs worked out by hand. The table-driven suites pass each
 * case to one test body, which can compare the work done as well as the result: predicate calls
 * for a search, requested bounds for a shuffle. The two shuffles differ in where their randomness
 * comes from: one takes a generator or leaves the shared one untouched, the other must draw from
 * the shared one. Tests that use the shared generator seed it first, so their outcome does not
 * depend on which test ran before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "MyCommon/Arithmetic.h"
#include "MyCommon/DataType/DictionaryTwoWay.h"
#include "MyCommon/Helper/ArrayHelper.h"
#include "engine/random/Random.h"

using Common::ArrayHelper;

namespace {

struct FindCase {
    const char* name;
    std::vector<int> array;
    int wanted;
    int index;       // what Find answers
    int predicates;  // how many elements the predicate saw
};

class Find : public ::testing::TestWithParam<FindCase> {};

TEST_P(Find, AnswersTheFirstMatchOrTheLengthAndStopsThere) {
    const FindCase& c = GetParam();
    int seen = 0;
    // The comma expression counts the call before it yields the comparison, so seen also includes
    // the element that matched.
    EXPECT_EQ(ArrayHelper::Find(c.array, [&](int e) { return ++seen, e == c.wanted; }), c.index);
    EXPECT_EQ(seen, c.predicates);
}

// A miss is reported as the length, not as -1: three elements without a 9 give 3, and an empty
// array gives 0. An index is therefore a match only if it is below the length. In the last case
// the predicate sees 1 and the first 5, then the search ends, so the second 5 is not visited and
// the count is 2.
INSTANTIATE_TEST_SUITE_P(Cases, Find,
                         ::testing::Values(FindCase{"NoneOfThree", {1, 2, 3}, 9, 3, 3},
                                           FindCase{"Empty", {}, 9, 0, 0},
                                           FindCase{"TwoMatchesGiveTheFirst", {1, 5, 5}, 5, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArrayHelper, FindAllGivesTheIndicesAndFindAllObjectTheElements) {
    const std::array<int, 4> a{5, 6, 7, 6};
    auto isSix = [](int e) { return e == 6; };
    // The 6s stand at positions 1 and 3; the same predicate with FindAllObject gives the elements
    // themselves, so the value 6 comes back twice.
    EXPECT_EQ(ArrayHelper::FindAll(a, isSix), (std::vector<int>{1, 3}));
    EXPECT_EQ(ArrayHelper::FindAllObject(a, isSix), (std::vector<int>{6, 6}));
    EXPECT_TRUE(ArrayHelper::FindAll(a, [](int e) { return e > 7; }).empty());
    // Any standard sequence, not only those with indices.
    const std::list<std::string> words{"a", "bb", "cc"};
    EXPECT_EQ(ArrayHelper::FindAll(words, [](const std::string& w) { return w.size() == 2; }),
              (std::vector<int>{1, 2}));
}

struct Record {
    int id;
    float score;
};

struct SelectionCase {
    const char* name;
    std::vector<Record> records;
    // These are ids, not positions or scores, so two records with equal scores can still be told
    // apart.
    int maxId, minId;
};

class Selection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, PicksTheLargestAndSmallestKeyAndTheFirstAmongEqualOnes) {
    const SelectionCase& c = GetParam();
    auto score = [](const Record& r) { return r.score; };
    EXPECT_EQ(ArrayHelper::GetMax(c.records, score).id, c.maxId);
    EXPECT_EQ(ArrayHelper::GetMin(c.records, score).id, c.minId);
}

// With scores 3, 9, 9, 1 the maximum must be id 1, not id 2, so a later equal key may not replace
// the one already held. NegativeKeys rules out a search that starts from a key of 0: nothing there
// exceeds 0, yet id 2 with -0.5 is the largest.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selection,
    ::testing::Values(SelectionCase{"TiedMaximum", {{0, 3}, {1, 9}, {2, 9}, {3, 1}}, 1, 3},
                      SelectionCase{"TiedMinimum", {{0, 4}, {1, 2}, {2, 2}}, 0, 1},
                      SelectionCase{"OneElement", {{7, 5}}, 7, 7},
                      SelectionCase{"AllEqual", {{4, 1}, {5, 1}}, 4, 4},
                      SelectionCase{"NegativeKeys", {{0, -1}, {1, -3}, {2, -0.5f}}, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no element to return for an empty list, so both calls must throw. The key counter
// staying at 0 shows that the key function was not run on a nonexistent record.
TEST(ArrayHelper, SelectionOfNothingThrowsBeforeAskingForAKey) {
    const std::vector<Record> none;
    int keys = 0;
    auto key = [&](const Record& r) { return ++keys, r.score; };
    EXPECT_THROW(ArrayHelper::GetMax(none, key), std::out_of_range);
    EXPECT_THROW(ArrayHelper::GetMin(none, key), std::out_of_range);
    EXPECT_EQ(keys, 0);
}

TEST(ArrayHelper, SelectProjectsEachElementInOrder) {
    int calls = 0;
    // The projection turns an int into a string, so the result's element type has to follow the
    // projection and not the input.
    auto twice = [&](int e) { return ++calls, std::to_string(2 * e); };
    EXPECT_TRUE(ArrayHelper::Select(std::vector<int>{}, twice).empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ArrayHelper::Select(std::vector<int>{1, 5, 3}, twice),
              (std::vector<std::string>{"2", "10", "6"}));
}

// A generator that answers from a script and writes down every bound it was asked for.
struct ScriptedDraws {
    std::vector<int> answers;
    std::vector<int> bounds;
    int Next(int maxExclusive) {
        // The bound is recorded first, so size() - 1 is the index of this very draw. If the
        // shuffle draws more often than the script has answers, at() throws and the test fails.
        bounds.push_back(maxExclusive);
        return answers.at(bounds.size() - 1);
    }
};

struct ShuffleCase {
    const char* name;
    std::vector<char> list;
    std::vector<int> answers;
    // The expected sequence of bounds fixes both the number of draws and their order.
    std::vector<int> bounds;
    std::vector<char> shuffled;
};

class Shuffle : public ::testing::TestWithParam<ShuffleCase> {};

TEST_P(Shuffle, SwapsTheLastUnplacedElementWithADrawnOne) {
    const ShuffleCase& c = GetParam();
    std::vector<char> list = c.list;
    ScriptedDraws draws{c.answers, {}};
    // The generator must be used by reference, since the bounds it recorded are read back from
    // draws afterwards.
    ArrayHelper::Shuffle(list, draws);
    EXPECT_EQ(draws.bounds, c.bounds);
    EXPECT_EQ(list, c.shuffled);
}

// In the case Three, the first draw is below 3 and gives 0, so positions 2 and 0 swap: a b c
// becomes c b a. The second is below 2 and gives 0, so positions 1 and 0 swap: b c a. The last
// remaining element has nowhere else to go, so no draw below 1 is made.
INSTANTIATE_TEST_SUITE_P(Cases, Shuffle,
                         ::testing::Values(ShuffleCase{"TwoDrawZeroSwaps", {'a', 'b'}, {0}, {2}, {'b', 'a'}},
                                           ShuffleCase{"TwoDrawOneKeeps", {'a', 'b'}, {1}, {2}, {'a', 'b'}},
                                           ShuffleCase{
                                               "Three", {'a', 'b', 'c'}, {0, 0}, {3, 2}, {'b', 'c', 'a'}},
                                           ShuffleCase{"OneDrawsNothing", {'a'}, {}, {}, {'a'}},
                                           ShuffleCase{"EmptyDrawsNothing", {}, {}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArrayHelper, ShuffleKeepsTheElementsAndLeavesTheSharedGeneratorAlone) {
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) list[static_cast<std::size_t>(i)] = i;
    engine::Random::InitState(99);
    const int expectedNext = engine::Random::Range(0, 1000000);
    // Seeding again rewinds the shared generator. If the shuffle took even one number from it, the
    // next Range would no longer give expectedNext.
    engine::Random::InitState(99);
    std::vector<int> shuffled = list;
    ArrayHelper::Shuffle(shuffled);
    EXPECT_EQ(engine::Random::Range(0, 1000000), expectedNext);
    // The list was filled in ascending order, so sorting the shuffled copy must restore it
    // exactly; a lost or doubled element would show.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
}

TEST(Arithmetic, TheShuffleDrawsOncePerElementFromTheSharedGenerator) {
    for (std::size_t count : {0u, 1u, 2u, 9u}) {
        SCOPED_TRACE(count);
        std::vector<int> list(count);
        for (std::size_t i = 0; i < count; ++i) list[i] = static_cast<int>(i);
        // What the shared generator gives after `count` draws below count, count - 1, ..., 1.
        engine::Random::InitState(7);
        // The loop runs down to n = 1, so a draw that can only give 0 still counts. For two
        // elements that means bounds 2 and 1, where ArrayHelper::Shuffle asks for 2 alone.
        // Dropping it would shift what later users of a seeded generator receive.
        for (auto n = static_cast<int>(count); n >= 1; --n) engine::Random::Range(0, n);
        const int afterDraws = engine::Random::Range(0, 1000000);

        engine::Random::InitState(7);
        std::vector<int> first = list;
        Common::Arithmetic::KnuthDurstenfeldShuffle(first);
        EXPECT_EQ(engine::Random::Range(0, 1000000), afterDraws);
        // The same seed replays the same order, as a seeded run must.
        engine::Random::InitState(7);
        std::vector<int> second = list;
        Common::Arithmetic::KnuthDurstenfeldShuffle(second);
        EXPECT_EQ(second, first);
        std::sort(first.begin(), first.end());
        EXPECT_EQ(first, list);
    }
}

TEST(DictionaryTwoWay, KeepsOnePairPerValueOnEitherSide) {
    Common::DictionaryTwoWay<int, std::string> map;
    map.Add(1, "a");
    // Runs a call and returns the text of its exception, so refusals can be compared by message.
    // Only std::invalid_argument is caught; another exception type escapes and fails the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { map.Add(2, "a"); }), "Duplicate first or second");
    EXPECT_EQ(message([&] { map.Add(1, "b"); }), "Duplicate first or second");
    EXPECT_EQ(map.Count(), 1);
    EXPECT_FALSE(map.TryAdd(1, "b"));
    EXPECT_FALSE(map.TryAdd(3, "a"));
    // The refused additions must leave neither side changed: "a" still leads to 1, and 2 was not
    // stored as a first value.
    EXPECT_EQ(map.GetBySecond("a"), 1);
    EXPECT_EQ(map.GetByFirst(1), "a");
    EXPECT_EQ(message([&] { map.GetByFirst(2); }), "first");
    EXPECT_EQ(message([&] { map.GetBySecond("z"); }), "second");

    map.RemoveBySecond("a");
    EXPECT_EQ(map.Count(), 0);
    std::string second = "stale";
    EXPECT_FALSE(map.TryGetByFirst(1, second));
    // A failed lookup overwrites the output with an empty value, so a caller cannot rely on a
    // default placed there beforehand.
    EXPECT_EQ(second, "");
    EXPECT_EQ(message([&] { map.RemoveByFirst(1); }), "first");
    EXPECT_EQ(message([&] { map.RemoveBySecond("a"); }), "second");
    // Both sides went with the pair: each value can pair again.
    EXPECT_TRUE(map.TryAdd(1, "b"));
    EXPECT_TRUE(map.TryAdd(2, "a"));
    int first = -1;
    EXPECT_TRUE(map.TryGetBySecond("a", first));
    EXPECT_EQ(first, 2);
    EXPECT_TRUE(map.TryRemoveByFirst(2));
    // Removing the pair by its first value 2 already took "a" with it, which is why the removal by
    // second finds nothing and "a" can then pair with 3.
    EXPECT_FALSE(map.TryRemoveBySecond("a"));
    EXPECT_TRUE(map.TryAdd(3, "a"));
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_TRUE(map.TryAdd(1, "a"));
}

}  // namespace
