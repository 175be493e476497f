// The alignment file: both forms filling the grid tables, the listing's
// column layouts, the table's header readings and identification lines, the
// number-suffix split, where the file is found, and the fatal ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "grid_input/line_file.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;
using test::write_file_bytes;

// ---------------------------------------------------------------- the grid

// The grid of most tests: girders G-1..G-3, deck lines L-1 and L-2, cross
// beams named like the cross lines but in another order, and one cross beam
// (C9) that no cross line names.
const std::vector<std::string> GIRDERS = {"G-1", "G-2", "G-3"};
const std::vector<std::string> LINES = {"L-1", "L-2"};
const std::vector<std::string> SWAYS = {"C2", "C1", "C4", "C3", "C9"};
const std::vector<std::string> CROSSES = {"C1", "C2", "C3", "C4"};

// The coordinates the files give, as hand-set formulas of the girder or line
// number and the cross line k.
double girder_x(int g, int k) { return 10.0 * k + 0.25 * g; }
double girder_y(int g, int k) { return 3.0 * g - 0.5 * k; }
double girder_z(int g, int k) { return 1.0 + 0.125 * k * g; }
double line_x(int l, int k) { return 10.0 * k - 0.5 * l; }
double line_y(int l, int k) { return l == 1 ? 1.5 + 0.25 * k : 10.5 - 0.25 * k; }
double line_z(int l, int k) { return 0.75 * l + 0.0625 * k; }

// Four decimals write the grid's coordinates exactly, because the formulas above step by multiples
// of 0.0625. A finer step would be rounded in the file and no longer match the formula in
// expect_grid_filled.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// One point as a file line gives it; the name alone decides whether it belongs to a girder, a deck
// line or neither.
struct Point {
    std::string name;
    double x, y, z;
};

// The points of cross line k in file order: three girders, two lines and a
// name the grid does not know.
std::vector<Point> points_of(int k) {
    // Other helpers rely on these positions: grid_listing splits cross line C1 after the third
    // point, and grid_table renames the entry at index 5, which is L-2. The unknown name stands
    // between the two lines, so a reader that lost its place after it would misplace L-2.
    return {{"G-1", girder_x(1, k), girder_y(1, k), girder_z(1, k)},
            {"G-2", girder_x(2, k), girder_y(2, k), girder_z(2, k)},
            {"G-3", girder_x(3, k), girder_y(3, k), girder_z(3, k)},
            {"L-1", line_x(1, k), line_y(1, k), line_z(1, k)},
            {"ZZZ", 99.0, 99.0, 99.0},
            {"L-2", line_x(2, k), line_y(2, k), line_z(2, k)}};
}

// ---------------------------------------------------------------- listing lines

// Writes CP932 bytes into a record at 1-based column `col`.
void put(std::string& record, int col, std::string_view bytes) {
    // Columns must start at 1; column 0 would wrap round to a huge unsigned offset. A short record
    // is filled with blanks up to the end of the text, while columns already written are
    // overwritten in place, which the test of unreadable numbers uses to spoil a finished line.
    const auto at = static_cast<std::size_t>(col - 1);
    if (record.size() < at + bytes.size()) record.resize(at + bytes.size(), ' ');
    record.replace(at, bytes.size(), bytes);
}
// Writes a text right-aligned in columns first..last.
void put_right(std::string& record, int first, int last, std::string_view text) {
    // A text wider than its field would run into the columns on its left, so the width is checked
    // first. For example, "10.2500" in columns 31..44 starts at 44 - 7 + 1 = 38.
    EXPECT_LE(static_cast<int>(text.size()), last - first + 1);
    put(record, last - static_cast<int>(text.size()) + 1, text);
}

// The variants of a printed listing, passed to each line builder so that the headers, rules and
// points of one file agree on their columns.
struct ListingLayout {
    int shift = 0;       // 1: every column one to the left
    bool boxed = false;  // point lines in the boxed form
};

std::string header_line(const ListingLayout& f, std::string_view cross_name) {
    std::string r;
    // The title stays in column 2 in either layout. Only the section word and the cross line name
    // move, from columns 81 and 97 to 80 and 96 when the shift is 1.
    put(r, 2, sj("道路線形計算書"));
    put(r, 81 - f.shift, sj("横 断 面"));
    put(r, 97 - f.shift, cross_name);
    return r;
}

std::string point_line(const ListingLayout& f, const Point& p) {
    std::string r;
    const int s = f.shift;
    // The boxed form moves the name two columns to the right, from 17 to 19, and ends Y and Z two
    // columns earlier, at 58 and 70 instead of 60 and 72. X ends in column 44 in both, so X alone
    // cannot tell the forms apart.
    if (f.boxed) {
        put(r, 11 - s, sj("│    │"));
        put(r, 19 - s, p.name);
        put_right(r, 33 - s, 44 - s, number(p.x));
        put_right(r, 47 - s, 58 - s, number(p.y));
        put_right(r, 61 - s, 70 - s, number(p.z));
    } else {
        put(r, 17 - s, p.name);
        put_right(r, 31 - s, 44 - s, number(p.x));
        put_right(r, 47 - s, 60 - s, number(p.y));
        put_right(r, 63 - s, 72 - s, number(p.z));
    }
    return r;
}

// The rule and heading lines a printed listing carries around its tables.
std::vector<std::string> table_head(const ListingLayout& f) {
    // These lines resemble points in part: the rule starts in the name column, and the last
    // heading has numbers but no name. The reader must pass over them without counting an error,
    // since the form tests expect a count of 0.
    std::string rule, heading, blank_name;
    put(rule, f.boxed ? 19 - f.shift : 17 - f.shift, sj("──────────"));
    put(heading, 18 - f.shift, sj("橋 軸 線"));
    put(heading, 40, "X          Y         Z");
    put(blank_name, 40, "12.0000  3.0000");  // no name: a heading continued
    return {rule, heading, blank_name, "   page 2"};
}

std::string join_lines(const std::vector<std::string>& lines) {
    // Each line, the last one included, ends in CR LF, so the readers must not take the CR as part
    // of a name or number.
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// The grid's listing: a point before the first header (ignored), each cross
// line with its rules and headings, and cross line C1 continued under a
// second header of its name at the end.
std::string grid_listing(const ListingLayout& f) {
    std::vector<std::string> lines;
    lines.push_back(point_line(f, {"G-1", -5.0, -5.0, -5.0}));
    for (int k = 1; k <= 4; ++k) {
        lines.push_back(header_line(f, CROSSES[static_cast<std::size_t>(k - 1)]));
        for (const auto& l : table_head(f)) lines.push_back(l);
        const auto points = points_of(k);
        // Cross line C1 shows only its three girders here; its remaining points, from index 3 on,
        // follow under the second C1 header at the end.
        const std::size_t shown = k == 1 ? 3 : points.size();
        for (std::size_t i = 0; i < shown; ++i) lines.push_back(point_line(f, points[i]));
    }
    lines.push_back(header_line(f, "C1"));
    for (std::size_t i = 3; i < 6; ++i) lines.push_back(point_line(f, points_of(1)[i]));
    return join_lines(lines);
}

// ---------------------------------------------------------------- table lines

std::string table_point(const Point& p) { return p.name + " " + number(p.x) + " " + number(p.y) + " " + number(p.z); }

// The grid's table with a given header line: names over two lines, the
// cross lines opened out of order by the four kinds of identification line,
// a blank line, a point after its Z with a remark, and a point named outside
// the list (taking the list's name at its position).
std::string grid_table(std::string_view header) {
    // The caller's header has to announce six names and four cross lines, or the name lists below
    // would be split in the wrong place. The names fill two lines, so the reader must go on to the
    // next line until it has all six.
    std::vector<std::string> lines = {std::string(header), "G-1 G-2 G-3", "L-1 ZZZ L-2", "C1,C2,C3,C4"};
    const struct {
        int k;
        std::string id;
    } order[] = {{1, "    1C1      first"}, {3, "3C3"}, {2, "2 C2"}, {4, "4 XX"}};
    for (const auto& o : order) {
        lines.push_back(o.id);
        auto points = points_of(o.k);
        if (o.k == 3) points[5].name = "??";
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (o.k == 2 && i == 2) lines.push_back("   ");
            lines.push_back(table_point(points[i]) + (i == 0 ? " remark 1" : ""));
        }
    }
    return join_lines(lines);
}

// ---------------------------------------------------------------- the fixture

class LineFileTest : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_CHK}));
        // The capacities serve the tests on both sides of the limit. Eight names admit the six of
        // the grid and refuse nine; 130 cross lines admit 120 and refuse 131. A fourth girder row
        // remains free, so that a point stored for an unknown name could be seen. The tables must
        // have their size before set_grid writes to them.
        test::ModelCapacities c;
        c.lines = 8;  // the file's names count girders and lines alike
        c.girders = 4;
        c.sways = 6;
        c.cross_beams = 130;
        test::size_model_tables(model, c);
        set_grid(GIRDERS, LINES, SWAYS);
    }

    // Names and counts as [GRID_GRID] leaves them, and the markers as the
    // reading driver sets them before the file is read.
    void set_grid(const std::vector<std::string>& girders, const std::vector<std::string>& lines,
                  const std::vector<std::string>& sways) {
        // Can be called again within a test to prepare a second read. The tables count from 1,
        // hence the i + 1. Names beyond a smaller new count stay in the tables, and so do the
        // coordinates of the earlier read; only the counts and the markers below are renewed.
        model.NUMBER_GIRDER = static_cast<std::int32_t>(girders.size());
        model.NUMBER_LINE = static_cast<std::int32_t>(lines.size());
        model.NUMBER_SWAY = static_cast<std::int32_t>(sways.size());
        for (std::size_t i = 0; i < girders.size(); ++i) model.GIRDER_NAME(i + 1) = girders[i];
        for (std::size_t i = 0; i < lines.size(); ++i) model.LINE_NAME(i + 1) = lines[i];
        for (std::size_t i = 0; i < sways.size(); ++i) model.SWAY_NAME(i + 1) = sways[i];
        // A marker of -1 means that no point has been read for this girder or deck line at this
        // cross beam; the reader turns it into 1. Resetting them lets a second read prove that it
        // filled the entry itself.
        for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) {
            for (std::int32_t g = 1; g <= model.NUMBER_GIRDER; ++g) model.GRID_NODE(g, s) = -1;
            for (std::int32_t l = 1; l <= model.NUMBER_LINE; ++l) model.LINE_STATION(l, s) = -1.0;
        }
    }

    std::string stem() const { return (dir / "bridge").string(); }

    // Reads with the word `kind`; the exit status, or -1 when it returned.
    int read(std::string_view kind, std::int32_t girder_type = GIRDER_NON_COMPOSITE, std::string_view before = "NONE") {
        // The path has no extension; the word `kind` supplies it as well as choosing the form. The
        // default for `before` is the word NONE, used by tests that have no before-composite
        // input.
        const std::string s = stem();
        return exit_status_of([&] {
            read_line_file(model, files, LineFileSource{s, kind, girder_type, before}, errors);
        });
    }

    // Every table as the grid's file fills it.
    void expect_grid_filled(int factor = 1) {
        // Fatal, because the loops below run to four cross lines and would only add follow-on
        // failures if the count were different.
        ASSERT_EQ(model.NUMBER_CROSS, 4);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(model.CROSS_NAME(k), CROSSES[static_cast<std::size_t>(k - 1)]);
        const std::int32_t cross_of_sway[] = {2, 1, 4, 3, 0};
        for (int s = 1; s <= 5; ++s) EXPECT_EQ(model.SWAY_CROSS_INDEX(s), cross_of_sway[s - 1]) << "sway " << s;
        for (int k = 1; k <= 4; ++k) {
            for (int g = 1; g <= 3; ++g) {
                EXPECT_DOUBLE_EQ(model.GIRDER_POINT(g, k, 1), girder_x(g, k)) << g << "," << k;
                EXPECT_DOUBLE_EQ(model.GIRDER_POINT(g, k, 2), factor * girder_y(g, k)) << g << "," << k;
                EXPECT_DOUBLE_EQ(model.GIRDER_POINT(g, k, 3), girder_z(g, k)) << g << "," << k;
            }
            for (int l = 1; l <= 2; ++l) {
                EXPECT_DOUBLE_EQ(model.LINE_POINT(l, k, 1), line_x(l, k)) << l << "," << k;
                EXPECT_DOUBLE_EQ(model.LINE_POINT(l, k, 2), factor * line_y(l, k)) << l << "," << k;
                EXPECT_DOUBLE_EQ(model.LINE_POINT(l, k, 3), line_z(l, k)) << l << "," << k;
            }
        }
        // The markers are indexed by cross beam, unlike the coordinates, which are indexed by
        // cross line. Beam 5 is C9, so its markers must still hold the -1 from set_grid.
        for (int s = 1; s <= 5; ++s) {
            const bool on_file = s <= 4;
            for (int g = 1; g <= 3; ++g) EXPECT_EQ(model.GRID_NODE(g, s), on_file ? 1 : -1) << g << "," << s;
            for (int l = 1; l <= 2; ++l) EXPECT_EQ(model.LINE_STATION(l, s), on_file ? 1.0 : -1.0) << l << "," << s;
        }
        // A name the grid does not have is stored nowhere.
        EXPECT_EQ(model.GIRDER_POINT(4, 1, 1), 0.0);
        EXPECT_EQ(model.LINE_POINT(3, 1, 1), 0.0);
    }

    Model model;
    // Handed to the reader, which adds to it. A test can set it before read() to stand for errors
    // counted earlier, and a second read in the same test starts from the count the first one
    // left.
    std::int32_t errors = 0;
};

// ---------------------------------------------------------------- both forms

struct FormCase {
    const char* name;
    const char* extension;  // also the word
    // True writes grid_table and leaves `layout` unused; false writes grid_listing in that layout.
    bool table;
    ListingLayout layout;
};

class LineFileForms : public LineFileTest, public ::testing::WithParamInterface<FormCase> {};

// Both forms and the shifted and boxed layouts describe the same grid, so one set of expectations
// serves them all. The table's header means factor 1, six names and four cross lines. A good file
// must also leave the check listing empty and show no message box.
TEST_P(LineFileForms, FillTheSameTables) {
    const FormCase& c = GetParam();
    write_file_bytes(dir / ("bridge." + std::string(c.extension)),
                     c.table ? grid_table("    1    6    4") : grid_listing(c.layout));
    EXPECT_EQ(read(c.extension), -1);
    EXPECT_EQ(errors, 0);
    expect_grid_filled();
    EXPECT_TRUE(chk_lines().empty());
    EXPECT_TRUE(calls("message_box").empty());
}

// The prefix is left empty, so the test names begin with the suite name, and the case name is
// appended after the slash. It has to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(, LineFileForms,
                         ::testing::Values(FormCase{"Table", "LI9", true, {}},
                                           FormCase{"Listing", "LL2", false, {0, false}},
                                           FormCase{"ListingOneColumnLeft", "LL2", false, {1, false}},
                                           FormCase{"BoxedListing", "LL2", false, {0, true}},
                                           FormCase{"BoxedListingOneColumnLeft", "LL2", false, {1, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

// G-1 is read from a plain line. G-2 on a boxed line then changes the form, so the plain line of
// G-3 is passed over without an error and L-1 is read from its boxed columns.
TEST_F(LineFileTest, BoxedPointLineSwitchesTheListingToBoxedLines) {
    const ListingLayout plain{0, false}, boxed{0, true};
    write_file_bytes(dir / "bridge.LL2",
                     join_lines({header_line(plain, "C1"), point_line(plain, {"G-1", 1.0, 2.0, 3.0}),
                                 point_line(boxed, {"G-2", 4.0, 5.0, 6.0}), point_line(plain, {"G-3", 7.0, 8.0, 9.0}),
                                 point_line(boxed, {"L-1", 1.5, 2.5, 3.5})}));
    ASSERT_EQ(read("LL2"), -1);
    EXPECT_EQ(model.GIRDER_POINT(1, 1, 3), 3.0);
    EXPECT_EQ(model.GIRDER_POINT(2, 1, 1), 4.0);
    EXPECT_EQ(model.GIRDER_POINT(3, 1, 1), 0.0);
    EXPECT_EQ(model.GRID_NODE(3, 2), -1);  // C1 is cross beam 2
    EXPECT_EQ(model.GRID_NODE(2, 2), 1);
    EXPECT_EQ(model.LINE_POINT(1, 1, 2), 2.5);
}

TEST_F(LineFileTest, NameOfAGirderAndALineFillsTheGirderOnlyInTheListingAndBothInTheTable) {
    set_grid({"G-1", "G-2"}, {"G-2", "L-1"}, {"C1"});
    const ListingLayout plain{0, false};
    write_file_bytes(dir / "bridge.LL2",
                     join_lines({header_line(plain, "C1"), point_line(plain, {"G-2", 1.0, 2.0, 3.0})}));
    ASSERT_EQ(read("LL2"), -1);
    EXPECT_EQ(model.GIRDER_POINT(2, 1, 2), 2.0);
    EXPECT_EQ(model.GRID_NODE(2, 1), 1);
    EXPECT_EQ(model.LINE_POINT(1, 1, 2), 0.0);
    EXPECT_EQ(model.LINE_STATION(1, 1), -1.0);

    set_grid({"G-1", "G-2"}, {"G-2", "L-1"}, {"C1"});
    // Y is 7.0 instead of 2.0, because set_grid does not clear the coordinates: a value left over
    // from the listing would otherwise pass as read from the table.
    write_file_bytes(dir / "bridge.LI9", join_lines({"1 1 1", "G-2", "C1", "1 C1", "G-2 1.0 7.0 3.0"}));
    ASSERT_EQ(read("LI9"), -1);
    EXPECT_EQ(model.GIRDER_POINT(2, 1, 2), 7.0);
    EXPECT_EQ(model.LINE_POINT(1, 1, 2), 7.0);
    EXPECT_EQ(model.GRID_NODE(2, 1), 1);
    EXPECT_EQ(model.LINE_STATION(1, 1), 1.0);
}

TEST_F(LineFileTest, UnreadableListingNumbersAreListedAndStopTheRunAtTheEnd) {
    const ListingLayout plain{0, false};
    std::string bad = point_line(plain, {"G-1", 1.0, 2.0, 3.0});
    // X was written as "1.0000" in columns 39..44. Overwriting columns 40..44 leaves "1abcde" in
    // the field, which starts like a number but cannot be read as one.
    put(bad, 40, "abcde");
    write_file_bytes(dir / "bridge.LL2",
                     join_lines({header_line(plain, "C1"), bad, point_line(plain, {"G-2", 4.0, 5.0, 6.0})}));
    EXPECT_EQ(read("LL2"), EXIT_INPUT_ERROR);
    // The reading went on after the bad line; the bad point was not stored.
    EXPECT_EQ(model.GIRDER_POINT(2, 1, 1), 4.0);
    EXPECT_EQ(model.GIRDER_POINT(1, 1, 1), 0.0);
    // One error for the unreadable line and one for the stop after the last line. The bad line is
    // listed with its trailing blanks removed, followed by the general message.
    EXPECT_EQ(errors, 2);
    const auto lines = chk_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " " + sj("無効な線形ファイル内容: ") + std::string(trim_right(bad)));
    EXPECT_EQ(lines[1], " " + sj("線形ファイルが存在しない or 無効な線形ファイル！！！"));
    EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
}

TEST_F(LineFileTest, ListingStopsAtItsEndOnErrorsCountedBefore) {
    write_file_bytes(dir / "bridge.LL2", grid_listing({0, false}));
    // The error counted beforehand does not keep the listing from being read: all tables are
    // filled first, and only then does the run stop and raise the count from 1 to 2.
    errors = 1;
    EXPECT_EQ(read("LL2"), EXIT_INPUT_ERROR);
    expect_grid_filled();
    EXPECT_EQ(errors, 2);
}

// ---------------------------------------------------------------- table header

struct HeaderCase {
    // `crosses` is both the number of cross lines written to the file and the count the header
    // must yield; `factor` is the expected multiplier of Y. A header read differently would look
    // for more or fewer lines than the file has.
    const char* name;
    std::string header;
    int crosses;
    int factor;
};

class LineFileHeaders : public LineFileTest, public ::testing::WithParamInterface<HeaderCase> {};

// A table of 5 names and the header's number of cross lines C1, C2, ...,
// each giving G-2 at Y = 2.0.
std::string table_with_crosses(const std::string& header, int crosses) {
    std::vector<std::string> lines = {header, "G-1 G-2 G-3 L-1 L-2"};
    std::string names;
    for (int k = 1; k <= crosses; ++k) names += "C" + std::to_string(k) + " ";
    lines.push_back(names);
    // Each cross line gets all five points, as the table form needs one line for each name of its
    // list. Markers and deck lines are not looked at in these tests, so the points may share their
    // coordinates.
    for (int k = 1; k <= crosses; ++k) {
        lines.push_back(std::to_string(k) + " C" + std::to_string(k));
        for (const char* n : {"G-1", "G-2", "G-3", "L-1", "L-2"}) lines.push_back(std::string(n) + " 1.0 2.0 3.0");
    }
    return join_lines(lines);
}

TEST_P(LineFileHeaders, GiveTheCountOfCrossLinesAndTheFactorOfY) {
    const HeaderCase& c = GetParam();
    write_file_bytes(dir / "bridge.LI9", table_with_crosses(c.header, c.crosses));
    ASSERT_EQ(read("LI9"), -1);
    // The last cross line is the one examined. If the count came out too small, its name and its
    // point would not have been read.
    EXPECT_EQ(model.NUMBER_CROSS, c.crosses);
    EXPECT_EQ(model.CROSS_NAME(c.crosses), "C" + std::to_string(c.crosses));
    EXPECT_DOUBLE_EQ(model.GIRDER_POINT(2, c.crosses, 2), 2.0 * c.factor);
    EXPECT_DOUBLE_EQ(model.GIRDER_POINT(2, c.crosses, 1), 1.0);
}

// Fixed columns are five wide and are tried before free format. In "    1    51  20" the third
// field is "1  20"; its blanks are dropped and it gives 120, while the second field is 5. The
// shorter headers are read word by word, parted by blanks or commas, and "120A" counts as 120.
// Factor 2 doubles Y from 2.0 to 4.0.
INSTANTIATE_TEST_SUITE_P(, LineFileHeaders,
                         ::testing::Values(HeaderCase{"FixedColumns", "    1    5  120", 120, 1},
                                           // Free-format this would read 1, 51 and 20.
                                           HeaderCase{"FixedColumnsOnly", "    1    51  20", 120, 1},
                                           HeaderCase{"FixedColumnsNegated", "   -1    5  120", 120, -1},
                                           HeaderCase{"FreeFormat", "2 5 120", 120, 2},
                                           HeaderCase{"WordWithSuffix", "1 5 120A", 120, 1},
                                           HeaderCase{"FreeFormatSmall", "-1,5,3", 3, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineFileTest, TableNegatesEveryYWithFactorMinusOne) {
    write_file_bytes(dir / "bridge.LI9", grid_table("   -1    6    4"));
    ASSERT_EQ(read("LI9"), -1);
    expect_grid_filled(-1);
}

// ---------------------------------------------------------------- number split

TEST(SplitNumberSuffix, LeadingIntegerOfAtMostFourCharactersAndTheRest) {
    // At most four characters go into the number, a leading zero or sign included: "0123X" gives
    // 123 and "X", "12345" gives 1234 and "5". Without a leading integer the number is -1 and the
    // first character is dropped, so "ABC" leaves "BC" and "C12" leaves "12".
    const struct {
        const char* name;
        std::int32_t number;
        const char* suffix;
    } cases[] = {
        {"12AB", 12, "AB"}, {"0123X", 123, "X"},  {"ABC", -1, "BC"}, {"", -1, ""},      {"   ", -1, ""},
        {"7", 7, ""},       {"12345", 1234, "5"}, {"-3B ", -3, "B"}, {"C12", -1, "12"},
    };
    for (const auto& c : cases) {
        const NumberSuffix r = split_number_suffix(c.name);
        EXPECT_EQ(r.number, c.number) << '"' << c.name << '"';
        // Trailing blanks are removed before the comparison, so the test does not depend on
        // whether the suffix is padded.
        EXPECT_EQ(trim_right(r.suffix), c.suffix) << '"' << c.name << '"';
    }
}

// ---------------------------------------------------------------- finding the file

TEST_F(LineFileTest, FileIsFoundWithoutRegardToCase) {
    // The file differs from the requested bridge.LI9 in both parts: its stem is in upper case and
    // its extension in lower case.
    write_file_bytes(dir / "BRIDGE.li9", grid_table("1 6 4"));
    ASSERT_EQ(read("LI9"), -1);
    expect_grid_filled();
}

TEST_F(LineFileTest, AfterCompositeInputWithoutItsOwnFileReadsTheBeforeCompositeFile) {
    // The before-composite name may carry a folder; its file is sought in the
    // input's folder.
    write_file_bytes(dir / "bridge_before.LI9", grid_table("1 6 4"));
    // "elsewhere" does not exist in the test folder. The reader has to drop it and then match
    // BRIDGE_BEFORE with bridge_before regardless of case.
    ASSERT_EQ(read("LI9", GIRDER_AFTER_COMPOSITE, "elsewhere/BRIDGE_BEFORE"), -1);
    expect_grid_filled();

    set_grid(GIRDERS, LINES, SWAYS);
    // The second girder type that may fall back. The markers were reset just above, so a read that
    // stored nothing would fail even though the coordinates are still there from the first one.
    ASSERT_EQ(read("LI9", GIRDER_INITIAL_RESULTS, "bridge_before"), -1);
    expect_grid_filled();

    // A file of its own comes first.
    write_file_bytes(dir / "bridge.LI9", grid_table("-1 6 4"));
    // Factor -1 tells the two files apart: negated Y values can only come from bridge.LI9, so no
    // reset of the grid is needed before this read.
    ASSERT_EQ(read("LI9", GIRDER_AFTER_COMPOSITE, "bridge_before"), -1);
    expect_grid_filled(-1);
}

TEST_F(LineFileTest, OnlyAfterCompositeInputsFallBackOnTheBeforeCompositeFile) {
    write_file_bytes(dir / "bridge_before.LI9", grid_table("1 6 4"));
    // The before-composite file is present and named, yet these two types must end as if there
    // were no file. NUMBER_CROSS at 0 shows that nothing of it was read.
    EXPECT_EQ(read("LI9", GIRDER_NON_COMPOSITE, "bridge_before"), EXIT_FILE_ERROR);
    EXPECT_EQ(read("LI9", GIRDER_BEFORE_COMPOSITE, "bridge_before"), EXIT_FILE_ERROR);
    EXPECT_EQ(model.NUMBER_CROSS, 0);
}

// ---------------------------------------------------------------- fatal ends

struct StopCase {
    const char* name;
    const char* word;
    const char* file;     // the file written ("" none, ending in "/": a folder)
    std::string content;  // CP932
    int status;
    std::vector<std::string> listing;  // the check listing's lines, UTF-8
    std::string box;                   // the message_box log line after "message_box|"
    bool editor;
    // Most stops count one error. Repeated names in the lists end the run without raising the
    // count: G-1 given three times is listed twice and C1 given twice is listed once, each name
    // padded to 20 columns.
    int errors = 1;  // the error count afterwards
};

class LineFileStops : public LineFileTest, public ::testing::WithParamInterface<StopCase> {};

// The log line joins the parts of the box with "|": title, text, buttons, icon, default button,
// modality and answer. A change in how the scripted box logs its calls has to be followed here and
// in the texts written out in the cases.
std::string invalid_box(std::string_view file) {
    return "PRESS <ENTER> KEY TO Exit ...|線形ファイル " + std::string(file) +
           " が存在しない or 無効な線形ファイル！！！|ok|information|default=0|application|=ok";
}
const std::string INVALID_LINE = " 線形ファイルが存在しない or 無効な線形ファイル！！！";

TEST_P(LineFileStops, ListTheCauseShowTheBoxAndEndWithTheirStatus) {
    const StopCase& c = GetParam();
    const std::string file = c.file;
    // A folder that bears the wanted name must be treated like a missing file, hence
    // EXIT_FILE_ERROR and not EXIT_INPUT_ERROR.
    if (!file.empty() && file.back() == '/')
        std::filesystem::create_directory(dir / file.substr(0, file.size() - 1));
    else if (!file.empty())
        write_file_bytes(dir / file, c.content);
    EXPECT_EQ(read(c.word), c.status);

    std::vector<std::string> listing;
    // Converted to UTF-8 so that the cases can hold their expected lines as ordinary source text.
    for (const auto& l : chk_lines()) listing.push_back(from_cp932(l));
    EXPECT_EQ(listing, c.listing);
    std::string box = c.box;
    const std::string folder_mark = "{dir}";
    // The test folder is not known when the cases are built, so they carry the mark "{dir}". Boxes
    // without a path do not contain it and stay as they are.
    if (const auto at = box.find(folder_mark); at != std::string::npos)
        box.replace(at, folder_mark.size(), dir.path().string());
    const auto boxes = calls("message_box");
    // Fatal, since boxes[0] is read next and must exist.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "message_box|" + box);
    EXPECT_EQ(calls("run_editor_and_wait").size(), c.editor ? 1u : 0u);
    EXPECT_EQ(errors, c.errors);
}

// A file that is missing or a folder ends with EXIT_FILE_ERROR; a wrong word or faulty content
// ends with EXIT_INPUT_ERROR. Zero or negative counts are refused, as are lists and point lines
// shorter than announced: "1 3 1" followed by two names runs out of names. Counts above the
// capacity are refused from the header alone, and these two cases do not open the editor.
INSTANTIATE_TEST_SUITE_P(
    , LineFileStops,
    ::testing::Values(
        // The word is judged before any file is sought, even one that exists.
        StopCase{"OtherExtension",
                 "ABL",
                 "bridge.ABL",
                 "1 1 1\r\n",
                 EXIT_INPUT_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.ABL"),
                 true},
        StopCase{"LowerCaseWord",
                 "li9",
                 "bridge.LI9",
                 "1 1 1\r\n",
                 EXIT_INPUT_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.li9"),
                 true},
        StopCase{"MissingFile", "LI9", "", "", EXIT_FILE_ERROR, {INVALID_LINE}, invalid_box("{dir}/bridge.LI9"), true},
        StopCase{"FolderInPlaceOfTheFile",
                 "LL2",
                 "bridge.LL2/",
                 "",
                 EXIT_FILE_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.LL2"),
                 true},
        StopCase{"EmptyTable",
                 "LI9",
                 "bridge.LI9",
                 "",
                 EXIT_INPUT_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.LI9"),
                 true},
        StopCase{"HeaderWithAZero",
                 "LI9",
                 "bridge.LI9",
                 "1 0 4\r\n",
                 EXIT_INPUT_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.LI9"),
                 true},
        StopCase{"NegativeCount",
                 "LI9",
                 "bridge.LI9",
                 "1 -2 4\r\n",
                 EXIT_INPUT_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.LI9"),
                 true},
        StopCase{"NamesRunOut",
                 "LI9",
                 "bridge.LI9",
                 "1 3 1\r\nG-1 G-2\r\n",
                 EXIT_INPUT_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.LI9"),
                 true},
        StopCase{"PointLinesRunOut",
                 "LI9",
                 "bridge.LI9",
                 "1 2 1\r\nG-1 G-2\r\nC1\r\n1 C1\r\nG-1 1 2 3\r\n",
                 EXIT_INPUT_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.LI9"),
                 true},
        StopCase{"PointLineWithoutZ",
                 "LI9",
                 "bridge.LI9",
                 "1 1 1\r\nG-1\r\nC1\r\n1 C1\r\nG-1 1.0 2.0\r\n",
                 EXIT_INPUT_ERROR,
                 {INVALID_LINE},
                 invalid_box("{dir}/bridge.LI9"),
                 true},
        // A row given twice for one girder: the row is named, not the file
        // called missing or invalid.
        StopCase{
            "RepeatedPointLine",
            "LI9",
            "bridge.LI9",
            "1 2 2\r\nG-1 G-2\r\nC1 C2\r\n1 C1\r\nG-1 1.0 2.0 3.0\r\nG-1 1.0 2.0 3.0\r\nG-2 1.0 5.0 3.0\r\n"
            "2 C2\r\nG-1 9.0 2.0 3.0\r\nG-2 9.0 5.0 3.0\r\n",
            EXIT_INPUT_ERROR,
            {" 線形ファイルの行が重複: G-1 1.0 2.0 3.0"},
            "PRESS <ENTER> KEY TO Exit ...|線形ファイル {dir}/bridge.LI9 の行が重複: G-1 1.0 2.0 3.0|ok|information|"
            "default=0|application|=ok",
            true},
        StopCase{"TooManyNames",
                 "LI9",
                 "bridge.LI9",
                 "1 9 1\r\n",
                 EXIT_INPUT_ERROR,
                 {" 線形ファイル線の出力が多すぎる！！！  MAX_LINE = 8"},
                 "PRESS <ENTER> KEY TO Exit ...|線形ファイルが線の出力が多すぎる！！！|ok|information|default=0|"
                 "application|=ok",
                 false},
        StopCase{"TooManyCrossLines",
                 "LI9",
                 "bridge.LI9",
                 "1 2 131\r\n",
                 EXIT_INPUT_ERROR,
                 {" 線形ファイルCROSSの出力が多すぎる！！！  MAX_CROSS = 130"},
                 "PRESS <ENTER> KEY TO Exit ...|線形ファイルCROSSの出力が多すぎる！！！|ok|information|default=0|"
                 "application|=ok",
                 false},
        StopCase{
            "DuplicateNames",
            "LI9",
            "bridge.LI9",
            "1 4 3\r\nG-1 G-2 G-1 G-1\r\nC1 C2 C1\r\n",
            EXIT_INPUT_ERROR,
            {" ライン名 or 主桁名は重複:  G-1" + std::string(17, ' '),
             " ライン名 or 主桁名は重複:  G-1" + std::string(17, ' '),
             " 横断線（横桁) 名は重複:  C1" + std::string(18, ' ')},
            "線形ファイルを修正して下さい．| ライン名 or 主桁名は重複か横断線（横桁) 名は重複か.  強制終了します.|ok|"
            "stop|default=0|application|=ok",
            true,
            0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineFileTest, ListingWithMoreCrossLinesThanTheTablesHoldStops) {
    model.MAX_CROSS = 2;  // the tables stay larger: only the capacity counts
    write_file_bytes(dir / "bridge.LL2", grid_listing({0, false}));
    EXPECT_EQ(read("LL2"), EXIT_INPUT_ERROR);
    // C1 and C2 fill the capacity, and the header of C3 causes the stop. The count must not go
    // past the capacity, so it stays at 2.
    EXPECT_EQ(model.NUMBER_CROSS, 2);
    EXPECT_TRUE(chk_has(" " + sj("線形ファイルCROSSの出力が多すぎる！！！") + "  MAX_CROSS = 2"));
}

}  // namespace
}  // namespace ortelan
