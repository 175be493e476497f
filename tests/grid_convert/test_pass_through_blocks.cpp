// The blocks a grid input passes unchanged into the generated model text:
// their fixed order, the first block per key, the header rules and a block
// that the input ends inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_convert/pass_through_blocks.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

// Each call of copied() is a complete run of the copy on its own input, so a test can compare
// several inputs one after another.
class PassThrough : public ScriptedFixture {
protected:
    // The model text the pass-through copy makes of `input` (UTF-8 lines).
    std::vector<std::string> copied(const std::string& input) {
        // A second call in the same test reuses the same file names, so the members are closed and
        // the old model text removed first; otherwise lines of the earlier call could be taken for
        // this one's.
        files.close_all();
        std::filesystem::remove(dir / "bridge.ZAB");
        write_file_bytes(dir / "bridge_KOVA_ABD.inn", to_cp932(input));
        open_member(WF_INPUT, dir / "bridge_KOVA_ABD.inn");
        open_members("bridge", {WF_CHK, WF_ZAB});
        copy_pass_through_blocks(files);
        std::vector<std::string> lines = member_lines(WF_ZAB);
        for (std::string& l : lines) l = from_cp932(l);
        return lines;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(PassThrough, BlocksComeInTheFixedOrderAndOnlyTheFirstOfAKey) {
    // [GRID_TINNKA] stands last in the input but comes out first. The second [LOAD_NODE] with its
    // LIVE row is dropped, and [OUTPUT] is not passed at all. Both [END] and [END_LOAD_NODE] close
    // a block.
    EXPECT_EQ(copied("TITLE\n"
                     "[TRAIN]\nT1 1 2\n[END_TRAIN]\n"
                     "[LOAD_NODE]   \nDEAD  1 0 0 -10   \n[END_LOAD_NODE]\n"
                     "[LOAD_NODE]\nLIVE 2 0 0 -5\n[END]\n"
                     "[OUTPUT]\nALL\n[END_OUTPUT]\n"
                     "[GRID_TINNKA]\nS1 0.01\n[END]\n"),
              (Lines{"[GRID_TINNKA]", "S1 0.01", "[END]", "[LOAD_NODE]", "DEAD  1 0 0 -10", "[END_LOAD_NODE]",
                     "[TRAIN]", "T1 1 2", "[END_TRAIN]"}));
}

TEST_F(PassThrough, HeadersAreFoundLeftAdjustedInUpperOrLowerCaseOnly) {
    // The mixed-case [Load_Node] does not count as a header, so the indented block is the first of
    // its key; its lines come out without their leading blanks.
    EXPECT_EQ(copied("TITLE\n"
                     "[Load_Node]\nMIXED 1 0 0 1\n[END]\n"
                     "    [LOAD_NODE]\n   ROW 1 0 0 1\n  [END_LOAD_NODE]\n"
                     "[load_elem]\nrow 1\n[end]\n"),
              (Lines{"[LOAD_NODE]", "ROW 1 0 0 1", "[END_LOAD_NODE]", "[load_elem]", "row 1", "[end]"}));
}

TEST_F(PassThrough, LoadAndLoadNodeAreDifferentKeys) {
    // A search for LOAD that accepted a mere prefix would stop at [LOAD_NODE] and give "N 1"
    // twice.
    EXPECT_EQ(copied("TITLE\n[LOAD_NODE]\nN 1\n[END]\n[LOAD]\nL 1\n[END]\n"),
              (Lines{"[LOAD]", "L 1", "[END]", "[LOAD_NODE]", "N 1", "[END]"}));
    // With no [LOAD] block in the input, the [LOAD_NODE] rows must still appear only once.
    EXPECT_EQ(copied("TITLE\n[LOAD_NODE]\nN 1\n[END]\n"), (Lines{"[LOAD_NODE]", "N 1", "[END]"}));
}

TEST_F(PassThrough, BlockWithoutEndLineIsCopiedToTheEndOfTheInput) {
    // The open [DISPLACEMENT] block runs on through the next header, and [SPRING_ELEMENT] is then
    // copied again under its own key, so its two lines appear twice.
    EXPECT_EQ(copied("TITLE\n[DISPLACEMENT]\nD1 1 0.01\n[SPRING_ELEMENT]\nK 1\n"),
              (Lines{"[DISPLACEMENT]", "D1 1 0.01", "[SPRING_ELEMENT]", "K 1", "[SPRING_ELEMENT]", "K 1"}));
}

TEST_F(PassThrough, EveryStageBlockIsPassed) {
    // The array order is the expected output order; the loop below starts at 12, the index of the
    // last of the 13 headers, and must follow any change in their number.
    const char* headers[] = {"[GRID_AT_SAME_TIME]",         "[GRID_L_LOAD]",
                             "[GRID_SLAB_SECTION_n07]",     "[GRID_SLAB_LOAD_POSITION]",
                             "[GRID_SLAB_LOAD_STEP]",       "[GRID_CREEP_SECTION_n14]",
                             "[GRID_SHRINK_SECTION_n21]",   "[GRID_PLUS_TEMP_SECTION]",
                             "[GRID_MINUS_TEMP_SECTION]",   "[GRID_SLAB_CREEP_FORCE]",
                             "[GRID_SLAB_SHRINK_FORCE]",    "[GRID_SLAB_PLUS_TEMP_FORCE]",
                             "[GRID_SLAB_MINUS_TEMP_FORCE]"};
    std::string input = "TITLE\n";
    Lines expected;
    // Written in reverse order; the copy puts them back in the fixed order.
    for (int i = 12; i >= 0; --i) input += std::string(headers[i]) + "\nROW\n[END]\n";
    for (const char* h : headers) expected.insert(expected.end(), {h, "ROW", "[END]"});
    EXPECT_EQ(copied(input), expected);
}

}  // namespace
}  // namespace ortelan::test
