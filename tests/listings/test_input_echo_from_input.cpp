// The echo and the export of a general model read from an input file by the
// model reader, as the first calculation stage writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/element_axes.h"
#include "listings/echo_fixture.h"
#include "listings/input_echo.h"
#include "model_input/read_general_model.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

using test::sj;

class EchoFromInput : public test::ListingFixture {};

TEST_F(EchoFromInput, ReleasedBeamShearModulusSpringAndTwoCases) {
    const std::string fixture =
        std::string(ORTELAN_FIXTURE_DIR) + "/general_model_release_shear_modulus_spring_two_cases.inp";
    test::write_file_bytes(dir / "bridge_KOVA_ABD.inn", sj(test::read_file_bytes(fixture)));
    for (int k : {WF_INPUT, WF_TEM}) {
        const auto name = dir / (k == WF_INPUT ? "bridge_KOVA_ABD.inn" : "bridge.TEM");
        files.WORK_FILE_NAME[static_cast<std::size_t>(k)] = name;
        files.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(k)] = name.string();
        ASSERT_TRUE(files.text(k).open(name));
    }
    files.TEXT_WINDOW_UNIT = 1;
    auto mp = test::make_model({.nodes = 3, .elements = 3, .load_cases = 2});
    Model& m = *mp;
    GeneralModelReadState state;
    try {
        read_general_model(m, files, state);
    } catch (const ProgramEnd& e) {
        FAIL() << "the reader stopped with " << e.status() << ": "
               << from_cp932(test::read_file_bytes(dir / "bridge.CHK"));
    }
    compute_element_axes(m);
    run.TITLE = "GENERAL MODEL";
    write_input_echo_and_geo(m, files, run);
    const auto out = out_records();
    auto has = [&](const std::string& r) { return std::find(out.begin(), out.end(), r) != out.end(); };

    EXPECT_TRUE(has(sj(" 節点数  = :          3")));
    EXPECT_TRUE(has(sj(" 要素数  = :          3")));
    // The material given with G lists G; the spring's pseudo section is not listed.
    const std::string concrete = "        2     CONCRETE         0.250000E+08   0.100000E+08";
    EXPECT_TRUE(has(concrete + std::string(85 - concrete.size(), ' ')));
    EXPECT_EQ(std::count_if(out.begin(), out.end(),
                            [](const std::string& r) { return r.find("SPRING_ELEMENT") != std::string::npos; }),
              0);
    // The released beam's row (the section column is left to the model
    // check, which turns the given section into its table position), and the
    // spring's matrix in two pairs of lines.
    const auto e20 =
        std::find_if(out.begin(), out.end(), [](const std::string& r) { return r.rfind("     20", 0) == 0; });
    ASSERT_NE(e20, out.end());
    EXPECT_EQ(e20->substr(0, 45), "     20              E20      2      3      1");
    EXPECT_EQ(e20->substr(52), "     2 000000 000011 0.400000E+01");
    const std::string pair_1 =
        sj("            バネ定数  K12         K14         K16         K23         K25         K34");
    const auto at = std::find(out.begin(), out.end(), pair_1);
    ASSERT_NE(at, out.end());
    EXPECT_EQ(at[1], "               0.1200E+02  0.1400E+02  0.1600E+02  0.2300E+02  0.2500E+02  0.3400E+02");
    EXPECT_EQ(std::string(trim_right(at[2])), sj("            バネ定数  K56"));
    EXPECT_EQ(std::string(trim_right(at[3])), "               0.5600E+02");
    EXPECT_EQ(at[4], std::string(85, ' '));
    // Both cases have their nodal and element loads; DEAD its displacement.
    for (const char* title : {" 節点荷重 ( LOAD_NODE  input data ):   LOAD_CASE =    DEAD",
                              " 節点荷重 ( LOAD_NODE  input data ):   LOAD_CASE =    LIVE",
                              " 要素荷重 ( LOAD_ELEM  input data ):   LOAD_CASE =    DEAD",
                              " 要素荷重 ( LOAD_ELEM  input data ):   LOAD_CASE =    LIVE",
                              " 強制変位 ( DISPLACEMENT  LOAD    ):   LOAD_CASE =    DEAD"}) {
        const std::string t = sj(title);
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [&](const std::string& r) { return r.rfind(t, 0) == 0; }), 1)
            << title;
    }
    EXPECT_EQ(out.back(), "\f");

    const auto geo = geo_records();
    auto geo_has = [&](const std::string& r) { return std::find(geo.begin(), geo.end(), r) != geo.end(); };
    EXPECT_TRUE(geo_has(" MPROP,    2, NUXY,   0.250000E+00"));
    EXPECT_TRUE(geo_has(" MPROP,    2, DENS,   0.250000E+01"));
    EXPECT_EQ(std::count_if(geo.begin(), geo.end(), [](const std::string& r) { return r.rfind("DND, ", 0) == 0; }), 6);
    EXPECT_EQ(std::count_if(geo.begin(), geo.end(),
                            [](const std::string& r) { return r.find(" 000000 000011 ") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace ortelan
