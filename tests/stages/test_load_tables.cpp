// The grid's load tables saved into .Z00 and read back: the byte layout, the
// round trip, the deck part that only the stages with the input's deck loads
// read, and the files that cannot be this analysis's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "runtime/program_end.h"
#include "stages/load_tables.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

// The save and restore pass this value through like a coordinate, so the checks look for exactly
// the same double in the file and in the tables.
constexpr double NOT_GIVEN = 1.0E200;
// No test value can equal 7.5: line values end in .25, girder values are negative and surface
// values are whole numbers. An entry taken from beyond the counts would therefore show.
constexpr double UNUSED = 7.5;  // entries beyond the counts

double line_value(int l, int c, int k) { return 100.0 * l + 10.0 * c + k + 0.25; }
double girder_value(int g, int c, int k) { return -(100.0 * g + 10.0 * c + k) - 0.5; }
double surface_value(int d, int side, int s, int end) { return 1000.0 * d + 100.0 * side + 10.0 * s + end; }

// The copy goes through memcpy because items need not be aligned: the intensities start at byte
// 500, which is no multiple of 8. There is no length check here, so callers assert the size of b
// before they read.
std::int32_t i32_at(const std::string& b, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
double f64_at(const std::string& b, std::size_t at) {
    double v = 0;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

// Same extents and the same entries.
template <typename T, int R>
bool same(const Array<T, R>& a, const Array<T, R>& b) {
    // The extents have to be compared apart, since std::equal sees only the flat run of entries
    // and would take a 2 x 3 table for a 3 x 2 one with the same values.
    for (int k = 1; k <= R; ++k)
        if (a.extent(k) != b.extent(k)) return false;
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

class LoadTables : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        size_model_tables(m, {.lines = 4, .girders = 3, .sways = 5, .cross_beams = 6, .deck_loads = 3});
        open_member(WF_Z00, path());
        // Three lines, two girders, four cross lines, three cross beams, two
        // deck loads; everything beyond the counts holds UNUSED.
        m.NUMBER_LINE = 3;
        m.NUMBER_CROSS = 4;
        m.NUMBER_GIRDER = 2;
        m.NUMBER_SWAY = 3;
        m.NUMBER_DECK_LOAD = 2;
        // The fills come first; the loops below then overwrite just the counted part.
        m.LINE_POINT.fill(UNUSED);
        m.GIRDER_POINT.fill(UNUSED);
        m.DECK_LOAD_SURFACE.fill(UNUSED);
        for (int c = 1; c <= 4; ++c)
            for (int k = 1; k <= 3; ++k) {
                for (int l = 1; l <= 3; ++l) m.LINE_POINT(l, c, k) = line_value(l, c, k);
                for (int g = 1; g <= 2; ++g) m.GIRDER_POINT(g, c, k) = girder_value(g, c, k);
            }
        // Points the input never gave.
        for (int k = 1; k <= 3; ++k) {
            m.LINE_POINT(3, 4, k) = NOT_GIVEN;
            m.GIRDER_POINT(1, 2, k) = NOT_GIVEN;
        }
        for (int d = 1; d <= 2; ++d)
            for (int side = 1; side <= 2; ++side)
                for (int s = 1; s <= 3; ++s)
                    for (int end = 1; end <= 2; ++end)
                        m.DECK_LOAD_SURFACE(d, side, s, end) = surface_value(d, side, s, end);
    }
    std::filesystem::path path() const { return dir / "bridge.Z00"; }
    // Flushes first, because the file is read back by its path and bytes still in the stream's
    // buffer would be missing.
    std::string bytes() {
        files.binary(WF_Z00).flush();
        return read_file_bytes(path());
    }
    // Replaces the member's bytes (as a file left by another analysis).
    void replace_bytes(const std::string& b) {
        // The member is closed while its file is replaced and then opened again, so the restore
        // reads the new bytes and no buffered old ones.
        files.binary(WF_Z00).close();
        write_file_bytes(path(), b);
        open_member(WF_Z00, path());
    }
    // The driver's re-creation before a restore.
    void recreate_tables(bool deck) {
        // The tests rely on the resized tables holding zeros: after a restore the entries beyond
        // the counts must be 0.0, not UNUSED. With deck false the intensities keep what they held.
        m.LINE_POINT.resize(m.MAX_LINE, m.MAX_CROSS, 3);
        m.GIRDER_POINT.resize(m.MAX_GIRDER, m.MAX_CROSS, 3);
        if (deck) m.DECK_LOAD_SURFACE.resize(m.MAX_DECK_LOAD, 2, m.MAX_SWAY, 2);
    }
    // A status of -1 means the call returned without ending the program.
    int save() {
        return exit_status_of([&] { save_load_tables(files, m); });
    }
    int restore(bool deck) {
        return exit_status_of([&] { restore_load_tables(files, deck, m); });
    }

    Model m;
};

// With the fixture's counts item 6 starts at byte 304, item 7 at 496 and item 8 at 500, and the
// file ends at 692.
TEST_F(LoadTables, SavedItemsStandAtTheirOffsets) {
    ASSERT_EQ(save(), -1);
    const std::string b = bytes();
    // Items 1-4, then item 5 from byte 16 (24 bytes per point, cross line
    // outer), item 6 after 24 x 4 x 3 bytes, item 7, item 8 (32 bytes per
    // cross beam and deck load, cross beam outer).
    const std::size_t item6 = 16 + 24 * 4 * 3, item7 = item6 + 24 * 4 * 2, item8 = item7 + 4;
    // Asserted before any item is read, since the offsets below are only valid in a file of this
    // size.
    ASSERT_EQ(b.size(), item8 + 32 * 3 * 2);
    EXPECT_EQ(i32_at(b, 0), 3);
    EXPECT_EQ(i32_at(b, 4), 4);
    EXPECT_EQ(i32_at(b, 8), 2);
    EXPECT_EQ(i32_at(b, 12), 3);
    for (int c = 1; c <= 4; ++c)
        for (int k = 1; k <= 3; ++k) {
            for (int l = 1; l <= 3; ++l) {
                const double expected = l == 3 && c == 4 ? NOT_GIVEN : line_value(l, c, k);
                EXPECT_EQ(f64_at(b, 16 + 24 * ((c - 1) * 3 + (l - 1)) + 8 * (k - 1)), expected) << l << " " << c;
            }
            for (int g = 1; g <= 2; ++g) {
                const double expected = g == 1 && c == 2 ? NOT_GIVEN : girder_value(g, c, k);
                EXPECT_EQ(f64_at(b, item6 + 24 * ((c - 1) * 2 + (g - 1)) + 8 * (k - 1)), expected) << g << " " << c;
            }
        }
    EXPECT_EQ(i32_at(b, item7), 2);
    // The side runs faster than the end: both sides at end 1 come before both sides at end 2.
    // Cross beam 2, deck load 1, second value is at 500 + 64 + 8 = 572 and holds 1221, that is
    // side 2, end 1.
    const int order[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};  // (side, end)
    for (int s = 1; s <= 3; ++s)
        for (int d = 1; d <= 2; ++d)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(f64_at(b, item8 + 32 * ((s - 1) * 2 + (d - 1)) + 8 * i),
                          surface_value(d, order[i][0], s, order[i][1]))
                    << s << " " << d << " " << i;
}

TEST_F(LoadTables, RestoreBringsBackCountsAndTablesAndAgainTheSame) {
    ASSERT_EQ(save(), -1);
    // Copies taken before the tables are re-created; they are what the restore is measured
    // against.
    const Cube<double> lines = m.LINE_POINT, girders = m.GIRDER_POINT;
    // All counts are set to wrong values, the deck count even above the saved one, so that a count
    // the restore fails to set is noticed.
    m.NUMBER_LINE = m.NUMBER_CROSS = m.NUMBER_GIRDER = m.NUMBER_SWAY = 1;
    m.NUMBER_DECK_LOAD = 3;
    recreate_tables(true);

    ASSERT_EQ(restore(true), -1);
    // The restore leaves the member at its start, also when it has read the whole file.
    EXPECT_EQ(files.binary(WF_Z00).position(), 0);
    EXPECT_EQ(m.NUMBER_LINE, 3);
    EXPECT_EQ(m.NUMBER_CROSS, 4);
    EXPECT_EQ(m.NUMBER_GIRDER, 2);
    EXPECT_EQ(m.NUMBER_SWAY, 3);
    EXPECT_EQ(m.NUMBER_DECK_LOAD, 2);
    for (int c = 1; c <= 6; ++c)
        for (int k = 1; k <= 3; ++k) {
            for (int l = 1; l <= 4; ++l)
                EXPECT_EQ(m.LINE_POINT(l, c, k), l <= 3 && c <= 4 ? lines(l, c, k) : 0.0) << l << " " << c;
            for (int g = 1; g <= 3; ++g) EXPECT_EQ(m.GIRDER_POINT(g, c, k), g <= 2 && c <= 4 ? girders(g, c, k) : 0.0);
        }
    EXPECT_EQ(m.LINE_POINT(3, 4, 2), NOT_GIVEN);
    EXPECT_EQ(m.GIRDER_POINT(1, 2, 3), NOT_GIVEN);
    for (int d = 1; d <= 3; ++d)
        for (int side = 1; side <= 2; ++side)
            for (int s = 1; s <= 5; ++s)
                for (int end = 1; end <= 2; ++end)
                    EXPECT_EQ(m.DECK_LOAD_SURFACE(d, side, s, end),
                              d <= 2 && s <= 3 ? surface_value(d, side, s, end) : 0.0);

    // A second restore in a row reads the same from the start.
    const Cube<double> first_lines = m.LINE_POINT, first_girders = m.GIRDER_POINT;
    const Arr4<double> first_surface = m.DECK_LOAD_SURFACE;
    // Zeroed again, so that equality below can only come from the second read and not from values
    // left by the first.
    recreate_tables(true);
    ASSERT_EQ(restore(true), -1);
    EXPECT_TRUE(same(m.LINE_POINT, first_lines));
    EXPECT_TRUE(same(m.GIRDER_POINT, first_girders));
    EXPECT_TRUE(same(m.DECK_LOAD_SURFACE, first_surface));
    EXPECT_EQ(m.NUMBER_DECK_LOAD, 2);
}

TEST_F(LoadTables, WithoutDeckLoadsItemSevenIsZeroAndItemEightAbsent) {
    m.NUMBER_DECK_LOAD = 0;
    ASSERT_EQ(save(), -1);
    const std::string b = bytes();
    // 16 + 96 x 5 = 496: the count itself is still written, and the file ends right after it at
    // byte 500.
    const std::size_t item7 = 16 + 24 * 4 * (3 + 2);
    ASSERT_EQ(b.size(), item7 + 4);
    EXPECT_EQ(i32_at(b, item7), 0);

    // The restore takes the count 0 and leaves the intensities alone.
    m.NUMBER_DECK_LOAD = 2;
    const Arr4<double> surface = m.DECK_LOAD_SURFACE;
    recreate_tables(false);
    ASSERT_EQ(restore(true), -1);
    EXPECT_EQ(m.NUMBER_DECK_LOAD, 0);
    EXPECT_TRUE(same(m.DECK_LOAD_SURFACE, surface));
}

TEST_F(LoadTables, RestoreWithoutDeckLoadsKeepsTheStepLoads) {
    ASSERT_EQ(save(), -1);
    // A casting step has put its own loads there.
    m.NUMBER_DECK_LOAD = 1;
    m.DECK_LOAD_SURFACE.fill(0.0);
    // The file holds 1231 for this entry, so reading the deck part by mistake would overwrite the
    // 42.
    m.DECK_LOAD_SURFACE(1, 2, 3, 1) = 42.0;
    const Arr4<double> step = m.DECK_LOAD_SURFACE;
    m.NUMBER_LINE = 1;
    recreate_tables(false);
    ASSERT_EQ(restore(false), -1);
    EXPECT_EQ(m.NUMBER_DECK_LOAD, 1);
    EXPECT_TRUE(same(m.DECK_LOAD_SURFACE, step));
    EXPECT_EQ(m.NUMBER_LINE, 3);
    EXPECT_EQ(m.LINE_POINT(2, 3, 1), line_value(2, 3, 1));
    EXPECT_EQ(files.binary(WF_Z00).position(), 0);
}

TEST_F(LoadTables, SecondSaveLeavesNoByteOfTheFirst) {
    ASSERT_EQ(save(), -1);
    // The first file has 692 bytes and the second only 116, so a save that did not cut the file at
    // its new end would leave old bytes behind it.
    ASSERT_GT(bytes().size(), 400u);
    m.NUMBER_LINE = 1;
    m.NUMBER_CROSS = 2;
    m.NUMBER_GIRDER = 1;
    m.NUMBER_DECK_LOAD = 0;
    ASSERT_EQ(save(), -1);
    const std::string b = bytes();
    ASSERT_EQ(b.size(), 16u + 24 * 2 * 2 + 4);
    EXPECT_EQ(i32_at(b, 0), 1);
    EXPECT_EQ(f64_at(b, 16 + 24), line_value(1, 2, 1));
    EXPECT_EQ(f64_at(b, 16 + 48 + 16), girder_value(1, 1, 3));
    EXPECT_EQ(f64_at(b, 16 + 48 + 24 + 16), NOT_GIVEN);
    EXPECT_EQ(i32_at(b, 16 + 96), 0);
}

// Files that cannot be this analysis's own: each ends the restore with
// status 4 naming the member.
struct BadFile {
    const char* what;
    // Receives the bytes of a good save and returns those the restore is to meet.
    std::function<std::string(std::string)> change;
    bool with_deck_loads;
    // The expected exit status, or -1 where the restore has to return normally in spite of the
    // change.
    int status;
};

// Works on its own copy of b; the four bytes from `at` must lie inside it.
std::string with_i32(std::string b, std::size_t at, std::int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
    return b;
}

class BadLoadTableFile : public LoadTables, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadLoadTableFile, EndsTheRestore) {
    ASSERT_EQ(save(), -1);
    replace_bytes(GetParam().change(bytes()));
    recreate_tables(GetParam().with_deck_loads);
    // ProgramEnd is caught here rather than through exit_status_of because the reason text is
    // checked too.
    try {
        restore_load_tables(files, GetParam().with_deck_loads, m);
        // Reached only when the restore returned, which is right for the cases that expect -1 and
        // fails the others.
        EXPECT_EQ(GetParam().status, -1);
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), GetParam().status) << e.reason();
        EXPECT_NE(e.reason().find(".Z00"), std::string::npos) << e.reason();
    }
}

// Byte 496, the deck count's offset under the fixture's counts; it has to be changed together with
// them.
const std::size_t ITEM7 = 16 + 24 * 4 * (3 + 2);

// The count cases go one above a capacity or below 0. The cuts fall in the third count (10 bytes),
// in the line points (100), one byte before the end of the girder points (495), before the deck
// count (496) and one byte before the end of the file (691).
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLoadTableFile,
    ::testing::Values(
        // Capacities: 4 lines, 6 cross lines, 3 girders, 5 cross beams, 3 deck loads.
        BadFile{"LineCountAboveCapacity", [](std::string b) { return with_i32(b, 0, 5); }, true, EXIT_FILE_ERROR},
        BadFile{"NegativeLineCount", [](std::string b) { return with_i32(b, 0, -1); }, true, EXIT_FILE_ERROR},
        BadFile{"CrossCountAboveCapacity", [](std::string b) { return with_i32(b, 4, 7); }, true, EXIT_FILE_ERROR},
        BadFile{"GirderCountAboveCapacity", [](std::string b) { return with_i32(b, 8, 4); }, true, EXIT_FILE_ERROR},
        BadFile{"SwayCountAboveCapacity", [](std::string b) { return with_i32(b, 12, 6); }, true, EXIT_FILE_ERROR},
        BadFile{"DeckCountAboveCapacity", [](std::string b) { return with_i32(b, ITEM7, 4); }, true, EXIT_FILE_ERROR},
        BadFile{"EmptyFile", [](std::string) { return std::string(); }, false, EXIT_FILE_ERROR},
        BadFile{"CutInTheCounts", [](std::string b) { return b.substr(0, 10); }, false, EXIT_FILE_ERROR},
        BadFile{"CutInTheLinePoints", [](std::string b) { return b.substr(0, 100); }, false, EXIT_FILE_ERROR},
        BadFile{"CutInTheGirderPoints", [](std::string b) { return b.substr(0, ITEM7 - 1); }, false, EXIT_FILE_ERROR},
        BadFile{"CutBeforeTheDeckCount", [](std::string b) { return b.substr(0, ITEM7); }, true, EXIT_FILE_ERROR},
        BadFile{"CutInTheIntensities", [](std::string b) { return b.substr(0, b.size() - 1); }, true, EXIT_FILE_ERROR},
        // Without the input's deck loads the deck part is not read at all.
        BadFile{"DeckPartUnreadWithoutDeckLoads", [](std::string b) { return b.substr(0, ITEM7); }, false, -1},
        BadFile{"DeckCountUnreadWithoutDeckLoads", [](std::string b) { return with_i32(b, ITEM7, 4); }, false, -1}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.what); });

TEST_F(LoadTables, FailedWriteEndsWithStatusFour) {
    inject_write_failure("bridge.Z00", 40);
    const int status = save();
    // Cleared right after the save, so that the injected failure does not reach beyond it.
    clear_injected_write_failure();
    EXPECT_EQ(status, EXIT_FILE_ERROR);
    EXPECT_NE(scripted->log_text().find("bridge.Z00"), std::string::npos) << scripted->log_text();
}

TEST(LoadTablesRestored, ByGridModelsAndTheStagedGirderTypes) {
    // With the first argument true every type in the range restores the tables; with false only
    // the before-composite and time-dependent types do.
    for (std::int32_t type = GIRDER_NON_COMPOSITE; type <= GIRDER_TIME_DEPENDENT; ++type) {
        EXPECT_TRUE(stages_restore_load_tables(true, type)) << type;
        EXPECT_EQ(stages_restore_load_tables(false, type),
                  type == GIRDER_BEFORE_COMPOSITE || type == GIRDER_TIME_DEPENDENT)
            << type;
    }
}

}  // namespace
}  // namespace ortelan::test
