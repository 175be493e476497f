// Name lookups of the general blocks through an index built once per block:
// the same entries as the linear search, also for appended entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model_input/ranges.h"
#include "range_table_fixture.h"
#include "runtime/arrays.h"
#include "runtime/cp932.h"

namespace ortelan {
namespace {

using Table = test::RangeTableFixture;

using V = std::vector<std::int32_t>;

TEST(NameIndex, FindsWhatTheLinearSearchFinds) {
    Table t({{1, "A1"},
             {2, "node"},
             {3, "A1"},  // a second A1: never found
             {4, "ABCDEFGHIJKLMNOPQRST"},
             {5, "  lead"},
             {6, ""},
             {7, to_cp932("節点1")},
             {8, ""}});
    const IndexedRangeTable indexed(t.range());
    struct Case {
        std::string text;
        std::int32_t expected;
    } cases[] = {
        {"A1", 1},                      // the first of two equal names
        {"A1      ", 1},                // trailing blanks of the text
        {"node", 2},                    //
        {"NODE", -1},                   // case counts
        {"ABCDEFGHIJKLMNOPQRST", 4},    // exactly 20 bytes
        {"ABCDEFGHIJKLMNOPQRST  ", 4},  // 20 bytes and blanks
        {"ABCDEFGHIJKLMNOPQRSTU", -1},  // longer than 20: no match, though the first 20 bytes are a name
        {"lead", -1},                   // leading blanks count
        {"  lead", 5},                  //
        {"", 6},                        // a blank text: the first blank name
        {"   ", 6},                     //
        {to_cp932("節点1"), 7},         //
        {"missing", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_name_index(t.range(), c.text), c.expected) << "[" << c.text << "] linear";
        EXPECT_EQ(find_name_index(indexed.table(), c.text), c.expected) << "[" << c.text << "] indexed";
    }
}

TEST(NameIndex, AppendedEntriesAreFoundAndDoNotDisplaceEarlierOnes) {
    Table t({{1, "S1"}, {2, "S2"}}, 2);
    NameIndex index(t.range());
    EXPECT_EQ(index.find("S3"), -1);

    t.names(3) = "S3";
    t.numbers(3) = 3;
    t.count = 3;
    index.add(3);
    t.names(4) = "S1  ";  // the name of entry 1 once more
    t.numbers(4) = 4;
    t.count = 4;
    index.add(4);

    EXPECT_EQ(index.find("S3"), 3);
    EXPECT_EQ(index.find("S1"), 1);
    EXPECT_EQ(index.find("S1"), find_name_index(t.range(), "S1"));
}

TEST(NameIndex, IndexedTableSelectsTheSameRanges) {
    // Numbers in no particular order, one number held twice, names with a
    // shared prefix: name, number and prefix mode through the indices.
    std::vector<std::pair<std::int32_t, std::string>> rows;
    for (int k = 40; k >= 1; --k) rows.emplace_back(3 * k, "G1-" + std::to_string(k));
    rows.emplace_back(30, "AGAIN30");
    rows.emplace_back(200, "G1-1");
    Table t(rows);
    const IndexedRangeTable indexed(t.range());
    struct Case {
        const char* first;
        const char* last;
        std::int32_t k;
    } cases[] = {
        {"G1-1", "G1-40", 0},     // two names: their two numbers, 3 and 120
        {"G1-40", "G1-1", 5},     //
        {"AGAIN30", "G1-10", 0},  // both hold number 30: the first entry holding it
        {"G1-2", "60", 1},        // a name bound and a number bound
        {"1", "120", 1},          // numbers, with misses
        {"G1-1", "G1-9", -1},     // names beginning "G1-"
        {"NOPE", "G1-1", 0},      // unresolved
    };
    for (const auto& c : cases) {
        V plain_hits, plain_misses, hits, misses;
        const RangeOutcome plain = apply_range_rule(
            t.range(), c.first, c.last, c.k, [&](std::int32_t i) { plain_hits.push_back(i); },
            [&](std::int32_t n) { plain_misses.push_back(n); });
        const RangeOutcome fast = apply_range_rule(
            indexed.table(), c.first, c.last, c.k, [&](std::int32_t i) { hits.push_back(i); },
            [&](std::int32_t n) { misses.push_back(n); });
        EXPECT_EQ(fast, plain) << c.first << " " << c.last;
        EXPECT_EQ(hits, plain_hits) << c.first << " " << c.last;
        EXPECT_EQ(misses, plain_misses) << c.first << " " << c.last;
    }

    // Hand-checked: two names select the entries of numbers 3 and 120.
    V hits;
    apply_range_rule(indexed.table(), "G1-40", "G1-1", 0, [&](std::int32_t i) { hits.push_back(i); });
    EXPECT_EQ(hits, (V{40, 1}));
    // A number held by two entries goes to the first.
    EXPECT_EQ(find_number_index(indexed.table(), 30), 31);
}

}  // namespace
}  // namespace ortelan
