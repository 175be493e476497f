// The material block of a grid input and the opening lines of the generated
// model text: default materials by material type, accepted and refused rows,
// the layout of the general [MATERIAL] block and the stop on errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/read_grid_material.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

const std::string BANNER = "! ORTELAN_SOLVERX VERSION 2001 ";
const std::string MATERIAL_BANNER = "!***********************          材料特性の入力        ******************* ";
const std::string HEADER = "[MATERIAL] 材料番号  材料名               YOUNG  E            POSSION_RATIO ";
// The 14 characters of the end mark and 62 blanks make a 76-column line. The tests compare whole
// lines, so the trailing blanks count.
const std::string END = "[END MATERIAL]" + std::string(62, ' ');

// Each test passes its input through read() and then inspects the model, the generated member and
// the check text.
class GridMaterial : public GridReadingTest {
protected:
    // Reads the materials of `input` with the material type given; the exit
    // status, -1 when the reader returned.
    int read(const std::string& input, const std::string& material_type = "METAL") {
        open_input(input);
        // A fatal assertion inside open_input leaves only that helper, so it has to be asked for
        // here. The -2 keeps this case apart from -1 and fails the caller's comparison.
        if (HasFatalFailure()) return -2;
        model.MATERIAL_TYPE = material_type;
        return exit_status_of([&] { read_grid_material(model, files); });
    }
    std::vector<std::string> zab() { return utf8_member_lines(WF_ZAB); }
    using Lines = std::vector<std::string>;
};

TEST_F(GridMaterial, WithoutBlockTheMetalTypeGivesSteel) {
    ASSERT_EQ(read("TITLE\n"), -1);
    // In the F17.6 modulus field 2.0E8 takes 16 characters, 9 digits, the point and 6 decimals,
    // which leaves one blank after the 20-column name.
    EXPECT_EQ(zab(), (Lines{BANNER, MATERIAL_BANNER, HEADER,
                            "           1          STEEL                200000000.000000         0.300000", END}));
    EXPECT_EQ(model.NUMBER_MATERIAL, 1);
}

struct TypeCase {
    const char* type;
    std::vector<std::string> names;
};

class DefaultMaterials : public GridMaterial, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(DefaultMaterials, FollowTheMaterialType) {
    // The concrete modulus is taken from the model, so it must be set before the read; the steel
    // value 2.0E8 does not depend on it.
    model.CONCRETE_E = 2.5E7;
    ASSERT_EQ(read("TITLE\n", to_cp932(GetParam().type)), -1);
    ASSERT_EQ(model.NUMBER_MATERIAL, static_cast<std::int32_t>(GetParam().names.size()));
    for (std::size_t i = 0; i < GetParam().names.size(); ++i) {
        EXPECT_EQ(model.MATERIAL_NAME(static_cast<std::int32_t>(i + 1)), GetParam().names[i]);
        EXPECT_EQ(model.MATERIAL_E(static_cast<std::int32_t>(i + 1)), GetParam().names[i] == "STEEL" ? 2.0E8 : 2.5E7);
    }
}

// The names stand in table order, steel before concrete. The last type matches none of the other
// rows and still gives steel.
INSTANTIATE_TEST_SUITE_P(Table, DefaultMaterials,
                         ::testing::Values(TypeCase{"METAL+PC", {"STEEL", "CONCRETE"}},
                                           TypeCase{"METAL+RC", {"STEEL", "CONCRETE"}}, TypeCase{"PC", {"CONCRETE"}},
                                           TypeCase{"RC", {"CONCRETE"}}, TypeCase{"混合", {"STEEL"}}));

TEST_F(GridMaterial, RowsAreAddedAndNamesComparedCaseByCase) {
    // Blanks and commas both separate fields, and a fourth field is ignored. The STEEL row after
    // the end mark must stay unread, as it would repeat the default name.
    ASSERT_EQ(read("TITLE\n[MATERIAL]\n  steel 2.1E8 0.25\nSLAB, 2.8E7, 0.2, extra\n"
                   "MATERIAL_NAME_LONGER_THAN_20 1.0E10 0.1\n[END_MATERIAL]\nSTEEL 1 1\n"),
              -1);
    // The default steel is material 1, so the three rows become 2 to 4.
    ASSERT_EQ(model.NUMBER_MATERIAL, 4);
    EXPECT_EQ(model.MATERIAL_NAME(2), "steel");
    EXPECT_EQ(model.MATERIAL_NU(3), 0.2);
    // Names are cut to 20 characters, which drops "_THAN_20".
    EXPECT_EQ(model.MATERIAL_NAME(4), "MATERIAL_NAME_LONGER");
    const Lines lines = zab();
    // Two banners, the header, four materials and the end mark; material n is therefore at index n
    // + 2.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4], "           2          steel                210000000.000000         0.250000");
    // A modulus too wide for F17.6 fills the field with asterisks.
    EXPECT_EQ(lines[6], "           4          MATERIAL_NAME_LONGER*****************         0.100000");
}

TEST_F(GridMaterial, NameUsedBeforeIsRefusedAndTheRunEnds) {
    // METAL+RC has already entered both names as defaults, so both rows are refused.
    EXPECT_EQ(read("TITLE\n[MATERIAL]\nSTEEL 2.1E8 0.3\nCONCRETE 3.0E7 0.2\n[END]\n", "METAL+RC"), EXIT_INPUT_ERROR);
    // With errors the output stops after the two banners, before the header and any material row.
    EXPECT_EQ(zab(), (Lines{BANNER, MATERIAL_BANNER}));
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" 201.材料データ[MATERIAL] Name of Material is used before: \r\n    STEEL\r\n"),
              std::string::npos);
    // The second refused name is listed too, so reading goes on after the first error and the
    // total is given at the end.
    EXPECT_NE(chk.find("    CONCRETE\r\n \r\n 201.材料データ[MATERIAL]\r\n Number of Errors =  2\r\n \r\n"),
              std::string::npos)
        << chk;
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|Error in Your Data, See *.chk & Correct *.ABD, Then try again !  |"),
              std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

TEST_F(GridMaterial, UnreadableRowIsUnknownInput) {
    // The SLAB row has a name and a modulus but no ratio.
    EXPECT_EQ(read("TITLE\n[MATERIAL]\nSLAB 2.8E7\nGOOD 1 0.1\n[END]\n"), EXIT_INPUT_ERROR);
    // An empty line, the message, a line of four blanks, then the row itself.
    const std::vector<std::string> lines = utf8_chk_lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (Lines{"", "  Unknown input in 201.材料データ[MATERIAL]", "    ", "SLAB 2.8E7"}))
        << chk_text();
    EXPECT_EQ(zab().size(), 2u);
}

// The header must begin in the first column, although the rows below it may be indented, as the
// "steel" row above is.
TEST_F(GridMaterial, IndentedHeaderIsNotFound) {
    ASSERT_EQ(read("TITLE\n  [MATERIAL]\nSLAB 2.8E7 0.2\n[END]\n"), -1);
    // Only the default steel is counted; a row taken from the block would make it 2.
    EXPECT_EQ(model.NUMBER_MATERIAL, 1);
}

TEST_F(GridMaterial, MoreMaterialsThanTheTableHoldsStopWithTheCapacityMessage) {
    model.MAX_MATERIAL = 2;
    // The default steel and A fill the two places, so B is the first row without room.
    EXPECT_EQ(read("TITLE\n[MATERIAL]\nA 1 0.1\nB 1 0.1\nC 1 0.1\n[END]\n"), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_MATERIAL, 2);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("Too many materials for the material table, MAX_MATERIAL = 2\r\n your input:   B 1 0.1"),
              std::string::npos)
        << chk;
    EXPECT_NE(chk.find("Number of Errors =  1"), std::string::npos);
    // Reading stops at B, unlike after a repeated name: C is not reported and the error count
    // stays 1.
    EXPECT_EQ(chk.find("C 1 0.1"), std::string::npos);
}

}  // namespace
}  // namespace ortelan::test
