// The range rule of the general blocks: number ranges, two names, name
// prefixes, and the fallback for names that match nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_input/ranges.h"
#include "range_table_fixture.h"
#include "runtime/arrays.h"
#include "runtime/cp932.h"

namespace ortelan {
namespace {

using Table = test::RangeTableFixture;

std::vector<std::int32_t> numbers_of(std::int32_t first, std::int32_t last, std::int32_t k, bool absolute) {
    std::vector<std::int32_t> out;
    for_each_range_number(first, last, k, absolute, [&](std::int32_t n) {
        out.push_back(n);
        return true;
    });
    return out;
}

using V = std::vector<std::int32_t>;

TEST(RangeRule, NumericRuleWorkedExamples) {
    struct Case {
        std::int32_t first, last, k;
        bool absolute;
        V expected;
    } cases[] = {
        {1, 10, 4, true, {1, 5, 9}},
        {1, 10, -3, true, {1, 4, 7, 10}},
        {10, 1, 2, true, {10}},  // ranges never run downwards
        {10, 1, -1, true, {10}},
        {5, 5, 0, true, {5}},
        {1, 4, 0, true, {1, 2, 3, 4}},  // increment 0 counts as 1
        {3, 9, -1, false, {}},          // a negative increment kept: nothing when last > first
        {3, 9, -10, false, {}},
        {9, 3, -1, false, {9}},
        {2147483640, 2147483647, 5, true, {2147483640, 2147483645}},  // no overflow at the top
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers_of(c.first, c.last, c.k, c.absolute), c.expected) << c.first << " " << c.last << " " << c.k;
}

TEST(RangeRule, NumbersOfTheRangeFindTheirEntriesAndReportMisses) {
    Table t({{1, "N1"}, {3, "N3"}, {5, "N5"}, {3, "DUP"}, {7, "N7"}});
    V hits;
    V misses;
    for_each_range_entry(
        t.range(), 1, 6, 1, true, [&](std::int32_t i) { hits.push_back(i); },
        [&](std::int32_t n) { misses.push_back(n); });
    EXPECT_EQ(hits, (V{1, 2, 3}));  // number 3: the first entry holding it
    EXPECT_EQ(misses, (V{2, 4, 6}));

    // A range far longer than the table gives the same entries without
    // walking every number, and gaps pass silently.
    V all;
    for_each_range_entry(t.range(), 1, 2147483647, 2, true, [&](std::int32_t i) { all.push_back(i); });
    EXPECT_EQ(all, (V{1, 2, 3, 5}));
    V none;
    for_each_range_entry(t.range(), 2, 2147483647, 2, true, [&](std::int32_t i) { none.push_back(i); });
    EXPECT_TRUE(none.empty());
}

// Long ranges over a long table (looked up through an index of the table):
// the same first-entry rule and the misses in the range's order.
TEST(RangeRule, LongRangesKeepTheFirstEntryAndTheOrderOfMisses) {
    std::vector<std::pair<std::int32_t, std::string>> rows;
    for (int k = 1; k <= 30; ++k) rows.emplace_back(2 * k, "N" + std::to_string(2 * k));
    rows.emplace_back(10, "AGAIN10");
    rows.emplace_back(61, "N61");
    Table t(rows);
    V hits, misses;
    for_each_range_entry(
        t.range(), 1, 60, 1, true, [&](std::int32_t i) { hits.push_back(i); },
        [&](std::int32_t n) { misses.push_back(n); });
    V expected_hits, expected_misses;
    for (int n = 1; n <= 60; ++n) (n % 2 == 0 ? expected_hits : expected_misses).push_back(n % 2 == 0 ? n / 2 : n);
    EXPECT_EQ(hits, expected_hits);  // number 10: entry 5, never entry 31
    EXPECT_EQ(misses, expected_misses);
}

TEST(RangeRule, SharedRuleOnNamesAndNumbers) {
    Table t({{1, "A1-1"}, {2, "A1-2"}, {3, "N3"}, {9, "A1-9"}, {10, "A1-10"}, {11, "A1-X"}, {12, "B2"}, {20, "G1"},
             {21, "G1A"}, {22, "20"}});
    struct Case {
        const char* first;
        const char* last;
        std::int32_t k;
        RangeOutcome outcome;
        V expected;
    } cases[] = {
        {"1", "10", 4, RangeOutcome::Applied, {1, 4}},   // numbers 1, 5, 9 (5 is no node)
        {"A1-9", "A1-1", 3, RangeOutcome::Applied, {1, 4}},  // two names: the two nodes, ascending
        {"A1-1", "A1-1", 0, RangeOutcome::Applied, {1}},
        {"N3", "20", 1, RangeOutcome::Applied, {3, 4, 5, 6, 7, 8}},  // name bound + number bound
        {"A1-1", "A1-9", -1, RangeOutcome::Applied, {1, 2, 4, 5, 6}},  // every name beginning "A1-"
        {"G1", "G1", -1, RangeOutcome::Applied, {8, 9}},               // the same name twice: prefix G1
        {"A1-1", "B2", -1, RangeOutcome::Applied, {}},                 // no common first character
        {"NOPE", "A1-1", 0, RangeOutcome::Unresolved, {}},             // a name that matches nothing
        {"-3", "A1-1", 0, RangeOutcome::Unresolved, {}},               // a bound below 1
        {"20", "20", 0, RangeOutcome::Applied, {8}},  // an integer text is a number even when a node is named so
    };
    for (const auto& c : cases) {
        V hits;
        const RangeOutcome o = apply_range_rule(t.range(), c.first, c.last, c.k, [&](std::int32_t i) { hits.push_back(i); });
        EXPECT_EQ(o, c.outcome) << c.first << " " << c.last << " " << c.k;
        EXPECT_EQ(hits, c.expected) << c.first << " " << c.last << " " << c.k;
    }
}

TEST(RangeRule, PrefixLengthsAndNameLookup) {
    EXPECT_EQ(shared_prefix_length("A1-1", "A1-9", true), 3);
    EXPECT_EQ(shared_prefix_length("G1", "G1", true), 2);     // cut at the first text's length
    EXPECT_EQ(shared_prefix_length("G1", "G1", false), 20);   // [TYPE]: all twenty positions
    EXPECT_EQ(shared_prefix_length("G1", "G1A", true), 2);
    EXPECT_EQ(shared_prefix_length("X", "Y", true), 0);
    // Texts longer than 20 bytes: at most 20 positions.
    EXPECT_EQ(shared_prefix_length("ABCDEFGHIJKLMNOPQRSTUVWXYZ1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ2", true), 20);

    Table t({{1, "ABCDEFGHIJKLMNOPQRST"}, {2, "node"}});
    EXPECT_EQ(find_name_index(t.range(), "node  "), 2);
    EXPECT_EQ(find_name_index(t.range(), "NODE"), -1);  // case-sensitive
    EXPECT_EQ(find_name_index(t.range(), "ABCDEFGHIJKLMNOPQRSTU"), -1);  // longer than 20 never matches
    EXPECT_EQ(bound_integer_value(" 12 "), 12);
    EXPECT_EQ(bound_integer_value("1.5"), 0);
    EXPECT_EQ(bound_integer_value("A1"), 0);
    EXPECT_EQ(bound_integer_value(""), 0);
}

}  // namespace
}  // namespace ortelan
