// The node-number, integer and name lookups, with the missing-node and
// missing-name messages and the stop after too many errors; the guarded
// division.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "support/scripted_fixture.h"

namespace ortelan {
namespace {

// Exercises the searches by integer, node number and name over 1-based tables, and the division
// that is guarded against tiny divisors. The tables are built longer than the count handed to a
// search, so a hit past the count would show up as a wrong index. The two fixtures open a check
// listing first, because a miss is judged by three things together: the returned index, the
// caller's error counter and the lines written. Number searches answer a miss with -1, the name
// search with 0.
Vec<std::int32_t> table(const std::vector<std::int32_t>& v) {
    Vec<std::int32_t> t(static_cast<std::int32_t>(v.size()) + 2);  // room beyond the count
    for (std::size_t i = 0; i < v.size(); ++i) t(static_cast<std::int32_t>(i) + 1) = v[i];
    return t;
}

TEST(FindIntegerIndex, FirstPositionWithinTheCount) {
    const auto t = table({5, 7, 5, 0});
    EXPECT_EQ(find_integer_index(4, t, 5), 1);
    EXPECT_EQ(find_integer_index(4, t, 7), 2);
    EXPECT_EQ(find_integer_index(4, t, 0), 4);
    EXPECT_EQ(find_integer_index(4, t, 9), -1);
    EXPECT_EQ(find_integer_index(1, t, 7), -1);  // beyond the count
    // A count of zero or below examines no entry, so the 5 in slot 1 is not found.
    EXPECT_EQ(find_integer_index(0, t, 5), -1);
    EXPECT_EQ(find_integer_index(-3, t, 5), -1);
}

class FindNodeIndex : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        open_members("bridge", {WF_CHK});
    }
    // Passes the count 3 for a table of extent 5 and hands the counter on by reference, so each
    // test sees how its own value changes.
    std::int32_t look(std::int32_t number, std::int32_t owner, std::int32_t& errors) {
        return find_node_index(files, 3, nodes, number, "GIRDER-1", errors, " Error in [ELEMENT]   ", owner);
    }

    // 101 stands in slots 1 and 3; a search for it has to give 1.
    Vec<std::int32_t> nodes = table({101, 205, 101});
};

TEST_F(FindNodeIndex, FoundNodesAndTheSilentProbe) {
    std::int32_t errors = 4;
    EXPECT_EQ(look(205, 12, errors), 2);
    EXPECT_EQ(look(101, 12, errors), 1);
    // Owner -1 turns a miss into a probe: the result is still -1, but the counter stays at 4 and
    // the listing stays empty.
    EXPECT_EQ(look(999, -1, errors), -1);
    EXPECT_EQ(errors, 4);
    EXPECT_TRUE(chk_lines().empty());
}

TEST_F(FindNodeIndex, MissingNodeIsListedAndCounted) {
    std::int32_t errors = 0;
    EXPECT_EQ(look(99, 12, errors), -1);
    EXPECT_EQ(errors, 1);
    // Owner number 0: no element line.
    EXPECT_EQ(look(-5, 0, errors), -1);
    EXPECT_EQ(errors, 2);
    // The owner's name is printed, not its number 12. The second miss gives two lines instead of
    // three.
    const std::vector<std::string> want = {
        "  Error in [ELEMENT]",
        "      The NODE is not existed, Node =             99",
        "               for element No       =GIRDER-1            ",
        "  Error in [ELEMENT]",
        "      The NODE is not existed, Node =             -5",
    };
    EXPECT_EQ(chk_lines(), want);
    EXPECT_EQ(scripted->log_text().find("message_box"), std::string::npos);
}

TEST_F(FindNodeIndex, StopsWhenTheErrorCountExceeds999) {
    // 998 tests both sides of the limit: the first miss gives 999 and returns, the second gives
    // 1000 and ends the run.
    std::int32_t errors = 998;
    EXPECT_EQ(look(99, 12, errors), -1);
    EXPECT_EQ(errors, 999);
    try {
        look(98, 12, errors);
        // Non-fatal on purpose, so the checks after the try block still run.
        ADD_FAILURE() << "the run should have ended";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_INPUT_ERROR);
    }
    // The counter is raised before the exception leaves, so the caller's variable already holds
    // 1000.
    EXPECT_EQ(errors, 1000);
    // The last miss is listed before the stop.
    const auto lines = chk_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "               for element No       =GIRDER-1            ");
    const std::string log = scripted->log_text();
    EXPECT_NE(log.find("message_box|PRESS <ENTER> KEY TO Exit ...|Too Many Errors (>999) in Your Data, See *.chk & "
                       "Correct *.abd, Then try again !  |"),
              std::string::npos)
        << log;
}

// ---------------------------------------------------------------- names

class FindLineIndex : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        open_members("bridge", {WF_CHK});
        // Fills slots 1 to 4 only; slots 5 and 6 stay as constructed and serve as the blank
        // entries.
        for (std::int32_t i = 1; i <= 4; ++i) names(i) = entries[i - 1];
    }
    // Converts the CP932 listing lines to UTF-8 so they can be compared with the literals here.
    std::vector<std::string> listing() {
        std::vector<std::string> utf8;
        for (const auto& l : chk_lines()) utf8.push_back(from_cp932(l));
        return utf8;
    }
    const char* entries[4] = {"G1", "G2", "  G3", "G2"};
    Vec<Name20> names = Vec<Name20>(6);  // room beyond the count
};

TEST_F(FindLineIndex, FirstMatchOnTrailingTrimmedNamesByteForByte) {
    const struct {
        const char* name;
        std::int32_t count, found;
    } cases[] = {
        {"G1", 4, 1},
        {"G1                  ", 4, 1},  // trailing blanks do not count
        {" G1", 4, 0},                   // leading blanks do
        {"g1", 4, 0},                    // nor is case ignored
        {"G2", 4, 2},                    // the first of two equal entries
        {"  G3", 4, 3},
        {"G3", 4, 0},
        {"G2", 1, 0},                    // beyond the count
        {"", 4, 0},
        {"", 6, 5},                      // a blank entry equals a blank name
    };
    for (const auto& c : cases) {
        // A negative counter makes the name search silent: misses leave it at -1 and write
        // nothing, although an open listing is passed.
        std::int32_t silent = -1;
        EXPECT_EQ(find_line_index(c.name, silent, &files.chk(), c.count, names, "X"), c.found) << c.name;
        EXPECT_EQ(silent, -1);
    }
    EXPECT_TRUE(chk_lines().empty());
}

TEST_F(FindLineIndex, MissCountsAndWritesItsOwnLineFromTheCallersPrefix) {
    // The padded name leaves 17 blanks at the end of the prefix; they are trimmed before the fixed
    // text, which brings its own two blanks.
    static const std::string prefix = to_cp932("[GRID_COMMON]: 道路中心線入力エラー: ") + std::string(Name20("CL9").padded());
    std::int32_t errors = 2;
    EXPECT_EQ(find_line_index(Name20("CL9").padded(), errors, &files.chk(), 4, names, prefix), 0);
    // The prefix still says CL9 while the searched name is CL8, which shows that the two parts of
    // the line are independent.
    EXPECT_EQ(find_line_index("CL8", errors, &files.chk(), 0, names, prefix), 0);  // count 0: a miss
    EXPECT_EQ(errors, 4);
    const std::vector<std::string> want = {
        "[GRID_COMMON]: 道路中心線入力エラー: CL9  入力した線(主桁,横桁)名 = CL9 は存在しない！",
        "[GRID_COMMON]: 道路中心線入力エラー: CL9  入力した線(主桁,横桁)名 = CL8 は存在しない！",
    };
    EXPECT_EQ(listing(), want);
}

TEST_F(FindLineIndex, SilentWithoutAListing) {
    std::int32_t errors = 0;
    // With a null or unopened listing a miss is not counted either: the result is 0 and the
    // counter stays 0.
    EXPECT_EQ(find_line_index("NONE", errors, nullptr, 4, names, "X"), 0);
    TextFile closed;
    EXPECT_EQ(find_line_index("NONE", errors, &closed, 4, names, "X"), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(chk_lines().empty());
}

TEST_F(FindLineIndex, LongLineIsCutOnACharacterBoundary) {
    // 226 bytes of prefix, the 28 bytes of the fixed text and "A": byte 256
    // is the first half of the double-byte character after it.
    const std::string prefix(226, 'P');
    std::int32_t errors = 0;
    EXPECT_EQ(find_line_index(to_cp932("A名前"), errors, &files.chk(), 4, names, prefix), 0);
    const auto lines = chk_lines();
    ASSERT_EQ(lines.size(), 1u);
    // 226 + 28 + 1 = 255. The next character would need bytes 256 and 257, so it is dropped whole.
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(from_cp932(lines[0]), prefix + "  入力した線(主桁,横桁)名 = A");
}

TEST(DivideGuarded, QuotientOrSignedHugeValue) {
    // A divisor of magnitude 1.0E-100 or less gives 1.0E200 with the sign of the quotient, zero
    // counting as positive: 0.0 over -1.0E-101 gives -1.0E200. At -2.0E-100 the true quotient,
    // -5.0E99, is returned.
    const struct {
        double a, b, q;
    } cases[] = {
        {1.0, 0.0, 1.0E200},     {-1.0, 0.0, -1.0E200},   {0.0, -1.0E-101, -1.0E200}, {3.0, 2.0, 1.5},
        {1.0, 1.0E-100, 1.0E200}, {-2.0, -1.0E-100, 1.0E200}, {0.0, 0.0, 1.0E200},   {1.0, -2.0E-100, -5.0E99},
    };
    for (const auto& c : cases) EXPECT_EQ(divide_guarded(c.a, c.b), c.q) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace ortelan
