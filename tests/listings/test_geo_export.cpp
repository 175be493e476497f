// The model export for the finite-element pre-processor: the command lines
// of a general and of a 3-D grid model, the plane direction node, the
// material values, and the failures of the export file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "frame/element_axes.h"
#include "listings/echo_fixture.h"
#include "listings/grid_fixture.h"
#include "listings/input_echo.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

using test::add_element;
using test::add_material;
using test::add_node;
using test::add_section;
using test::sj;

// "ND", the number in 13 columns, three values each in 16 columns; the
// values are typed as the E15.8 fields show them.
std::string nd(int n, const std::string& x, const std::string& y, const std::string& z) {
    auto right = [](const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; };
    return "ND" + right(std::to_string(n), 13) + right(x, 16) + right(y, 16) + right(z, 16);
}
std::string el(int e, int i, int j, int k) {
    auto right = [](int v, std::size_t w) {
        std::string s = std::to_string(v);
        return std::string(w - s.size(), ' ') + s;
    };
    return "EL" + right(e, 13) + ",  CR 0, 3, " + right(i, 12) + right(j, 12) + right(k, 12);
}
const std::string Z = "0.00000000E+00";

const std::vector<std::string>& header() {
    static const std::vector<std::string> h = {sj("C*   要素定義：SHELL4T要素，   BEAM3D:３次元梁要素       "),
                                               " EGROUP, 1 BEAM3D , 0, 0, 0, 0, 0, 0, 0, 0,    "};
    return h;
}

void expect_records(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << "record " << k + 1;
}

class GeoExport : public test::ListingFixture {};

// The general model of the echo tests: three nodes, a beam, a spring element
// and a released beam of the second material.
TEST_F(GeoExport, GeneralModelCommandLines) {
    auto mp = test::make_model({.nodes = 3, .elements = 3});
    Model& m = *mp;
    add_node(m, 101, "N101", 0.0, 0.0, 0.0, {1, 1, 1, 1, 1, 1});
    add_node(m, 103, "N103", 5.0, 4.0, 0.0, {0, 0, 1, 1, 0, 0});
    add_node(m, 102, "N102", 5.0, 0.0, 0.0, {0, 0, 2, 0, 0, 3});
    add_material(m, 1, "STEEL", 2.0E8, 0.3);
    add_material(m, 2, "CONCRETE", 2.5E7, 1.0E7);  // G: nu = 2.5E7 / 2.0E7 - 1
    add_section(m, 5, "SEC-1", 0.05, 0.002, 0.0003, 0.0001);
    add_section(m, 6, "SPRING_ELEMENT", 0.0, 0.0, 0.0, 0.0);
    add_element(m, 10, "BEAM-A", 1, 3, 2, 1, 1);
    add_element(m, 30, "SPRING-1", 1, 2, 3, 2, -1);
    add_element(m, 20, "BEAM-B", 3, 2, 1, 1, 2);
    m.ELEMENT_RELEASE(3, 11) = 1;
    m.ELEMENT_RELEASE(3, 12) = 1;
    test::build_orders_and_unused(m);
    run.INPUT_BASE_NAME = "general";
    write_geo_model_export(m, files, run);

    std::vector<std::string> want = header();
    const std::vector<std::string> body = {
        " MPROP,    1, EX,     0.200000E+09",
        " MPROP,    1, NUXY,   0.300000E+00",
        " MPROP,    1, DENS,   0.785000E+01",
        "        ",
        " MPROP,    2, EX,     0.250000E+08",
        " MPROP,    2, NUXY,   0.250000E+00",
        " MPROP,    2, DENS,   0.250000E+01",
        "        ",
        "RCONST, 1,     1, 1, 8,     0.050000    0.002000    0.000300 , 0 0 0 0,      0.000100",
        nd(1, Z, Z, Z),
        nd(2, "0.50000000E+01", "0.40000000E+01", Z),
        nd(3, "0.50000000E+01", Z, Z),
        "ACTSET MP           1",
        "ACTSET RC           1",
        el(1, 1, 3, 2),
        "ACTSET MP          -1",
        "ACTSET RC           2",
        el(2, 1, 2, 3),
        "ACTSET MP           2",
        "ACTSET RC           1",
        "RCONST, 1,     3, 1, 8,     0.050000    0.002000    0.000300 , 0 0  000000 000011    0.000100",
        el(3, 3, 2, 1),
        "DND,      1,  UX,  0,      1     1",
        "DND,      1,  UY,  0,      1     1",
        "DND,      1,  UZ,  0,      1     1",
        "DND,      1,  RX,  0,      1     1",
        "DND,      1,  RY,  0,      1     1",
        "DND,      1,  RZ,  0,      1     1",
        "DND,      2,  UZ,  0,      2     1",
        "DND,      2,  RX,  0,      2     1",
    };
    want.insert(want.end(), body.begin(), body.end());
    expect_records(records_of(dir / "general.GEO"), want);
    EXPECT_TRUE(scripted->script_done());
    EXPECT_TRUE(calls("message_box").empty());
}

// A 3-D grid model: the six direction nodes are not written; every element
// whose third point is one of them gets an orientation node of its own one
// unit from its node I; a released element makes the next one activate its
// section again.
TEST_F(GeoExport, GridModelWritesOrientationNodes) {
    auto mp = test::make_grid_model();
    run.IS_GRID_MODEL = true;
    run.MODEL_3D = true;
    run.DIRECTION_NODES_CREATED = true;
    run.DIRECTION_NODE_NUMBER = test::GRID_DIRECTION_NODE;
    TextFile geo;
    ASSERT_TRUE(geo.open(dir / "bridge.GEO"));
    ASSERT_TRUE(write_geo_model(*mp, geo, run));
    geo.close();

    const std::string one = "0.10000000E+01", five = "0.50000000E+01";
    std::vector<std::string> want = header();
    const std::vector<std::string> body = {
        " MPROP,    1, EX,     0.200000E+09",
        " MPROP,    1, NUXY,   0.300000E+00",
        " MPROP,    1, DENS,   0.785000E+01",
        "        ",
        "RCONST, 1,     1, 1, 8,     0.100000    0.010000    0.020000 , 0 0 0 0,      0.001000",
        "RCONST, 1,     2, 1, 8,     0.020000    0.000500    0.000400 , 0 0 0 0,      0.000100",
        nd(1, Z, Z, Z),
        nd(2, "0.10000000E+02", Z, Z),
        nd(3, "0.20000000E+02", Z, Z),
        nd(4, "0.30000000E+02", Z, Z),
        nd(5, "0.40000000E+02", Z, Z),
        nd(6, Z, five, Z),
        nd(7, "0.10000000E+02", five, Z),
        nd(8, "0.20000000E+02", five, Z),
        nd(9, "0.30000000E+02", five, Z),
        nd(10, "0.40000000E+02", five, Z),
        "ACTSET MP           1",
        "ACTSET RC           2",
        nd(17, "0.10000000E+02", Z, one),
        el(1, 2, 9, 17),
        "ACTSET RC           1",
        nd(18, Z, Z, one),
        el(2, 1, 2, 18),
        "RCONST, 1,     3, 1, 8,     0.100000    0.010000    0.020000 , 0 0  000000 000001    0.001000",
        nd(19, "0.10000000E+02", Z, one),
        el(3, 2, 3, 19),
        "ACTSET RC           1",
        nd(20, "0.20000000E+02", Z, one),
        el(4, 3, 4, 20),
        nd(21, "0.30000000E+02", Z, one),
        el(5, 4, 5, 21),
        nd(22, Z, five, one),
        el(6, 6, 7, 22),
        nd(23, "0.10000000E+02", five, one),
        el(7, 7, 8, 23),
        nd(24, "0.20000000E+02", five, one),
        el(8, 8, 9, 24),
        nd(25, "0.30000000E+02", five, one),
        el(9, 9, 10, 25),
        "ACTSET RC           2",
        nd(26, Z, one, Z),
        el(10, 1, 6, 26),
        nd(27, "0.10000000E+02", one, Z),
        el(11, 2, 7, 27),
        nd(28, "0.30000000E+02", one, Z),
        el(12, 4, 9, 28),
        nd(29, "0.40000000E+02", one, Z),
        el(13, 5, 10, 29),
        "DND,      1,  UX,  0,      1     1",
        "DND,      1,  UY,  0,      1     1",
        "DND,      1,  UZ,  0,      1     1",
        "DND,     10,  UY,  0,     10     1",
        "DND,     10,  UZ,  0,     10     1",
    };
    want.insert(want.end(), body.begin(), body.end());
    expect_records(records_of(dir / "bridge.GEO"), want);
}

// The direction keywords of each 3-D direction node move the orientation
// node along its own axis; a plane model writes its direction node at X - 10,
// X + 5, 0; a model whose direction nodes were not generated in this
// analysis writes every node and third point as it is.
TEST_F(GeoExport, DirectionNodesOnlyWhenGenerated) {
    struct Case {
        bool model_3d, created;
        int third;  // user number of the third point
        std::vector<std::string> nodes_and_element;
    };
    const std::string two = "0.20000000E+01", three = "0.30000000E+01", seven = "0.70000000E+01";
    const std::vector<Case> cases = {
        {false, true, 1001, {nd(3, "-0.30000000E+01", "0.12000000E+02", Z), el(1, 1, 2, 3)}},
        {false, false, 1001, {nd(3, seven, three, two), el(1, 1, 2, 3)}},
        {true, false, 1001, {nd(3, seven, three, two), el(1, 1, 2, 3)}},
        {true, true, 1001, {nd(4, "0.10000000E+01", "0.20000000E+01", "0.40000000E+01"), el(1, 1, 2, 4)}},
        {true, true, 1002, {nd(4, "0.10000000E+01", "0.20000000E+01", "0.20000000E+01"), el(1, 1, 2, 4)}},
        {true, true, 1003, {nd(4, "0.20000000E+01", "0.20000000E+01", "0.30000000E+01"), el(1, 1, 2, 4)}},
        {true, true, 1004, {nd(4, Z, "0.20000000E+01", "0.30000000E+01"), el(1, 1, 2, 4)}},
        {true, true, 1005, {nd(4, "0.10000000E+01", "0.30000000E+01", "0.30000000E+01"), el(1, 1, 2, 4)}},
        {true, true, 1006, {nd(4, "0.10000000E+01", "0.10000000E+01", "0.30000000E+01"), el(1, 1, 2, 4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model_3d << c.created << c.third);
        auto mp = test::make_model({.nodes = 3, .elements = 1});
        Model& m = *mp;
        add_node(m, 1, "A", 1.0, 2.0, 3.0);
        add_node(m, 2, "B", 10.0, 2.0, 3.0);
        add_node(m, c.third, "K", 7.0, 3.0, 2.0);
        add_element(m, 1, "E", 1, 2, 3, 0, 0);
        m.NODE_UNUSED(3) = LOGICAL_TRUE;
        run.MODEL_3D = c.model_3d;
        run.DIRECTION_NODES_CREATED = c.created;
        run.DIRECTION_NODE_NUMBER = 1001;
        TextFile geo;
        const auto path = dir / "direction.GEO";
        ASSERT_TRUE(geo.open(path));
        ASSERT_TRUE(write_geo_model(m, geo, run));
        geo.close();
        auto got = test::split_records(test::read_file_bytes(path));
        std::filesystem::remove(path);
        // Material and section 0 are the active ones from the start, so no
        // ACTSET lines.
        std::vector<std::string> want = header();
        want.push_back(nd(1, "0.10000000E+01", "0.20000000E+01", "0.30000000E+01"));
        want.push_back(nd(2, "0.10000000E+02", "0.20000000E+01", "0.30000000E+01"));
        want.insert(want.end(), c.nodes_and_element.begin(), c.nodes_and_element.end());
        expect_records(got, want);
    }
}

TEST_F(GeoExport, MaterialValuesAndLeftOutEntries) {
    auto mp = test::make_model({.nodes = 1, .elements = 5});
    Model& m = *mp;
    add_material(m, 1, "TF-STEEL", 2.1E7, 0.3);
    add_material(m, 2, "TF-CONCRETE", 2.5E6, 1.0);  // exactly 1.0 is a ratio
    add_material(m, 3, "OTHER", 3.0E7, 1.5E7);      // G: 3.0E7 / 3.0E7 - 1 = 0
    add_material(m, 4, "NONE", 0.0, 0.3);
    add_section(m, 1, "NO AREA", 0.0, 1.0, 1.0, 1.0);
    TextFile geo;
    ASSERT_TRUE(geo.open(dir / "bridge.GEO"));
    ASSERT_TRUE(write_geo_model(m, geo, run));
    geo.close();
    std::vector<std::string> want = header();
    const std::vector<std::string> body = {
        " MPROP,    1, EX,     0.210000E+08", " MPROP,    1, NUXY,   0.300000E+00",
        " MPROP,    1, DENS,   0.800530E+00", "        ",
        " MPROP,    2, EX,     0.250000E+07", " MPROP,    2, NUXY,   0.100000E+01",
        " MPROP,    2, DENS,   0.254950E+00", "        ",
        " MPROP,    3, EX,     0.300000E+08", " MPROP,    3, NUXY,   0.000000E+00",
        " MPROP,    3, DENS,   0.000000E+00", "        ",
    };
    want.insert(want.end(), body.begin(), body.end());
    expect_records(geo_records(), want);
}

// An export that cannot be opened shows the retry box; OK tries again,
// Cancel leaves a line in the check listing and ends with status 4.
TEST_F(GeoExport, UnopenableExportShowsTheRetryBoxAndCancelEndsWithStatus4) {
    auto mp = test::make_model({});
    std::filesystem::create_directory(dir / "bridge.GEO");  // held by something that is no file
    scripted->script_message_answer(MessageAnswer::Ok);
    scripted->script_message_answer(MessageAnswer::Cancel);
    try {
        write_geo_model_export(*mp, files, run);
        FAIL() << "returned";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_FILE_ERROR);
    }
    const auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 2u);
    const std::string path = (dir / "bridge.GEO").string();
    EXPECT_EQ(boxes[0].rfind("message_box|Write Error  （キャンセルの場合は終了します）|" + path +
                                 " is opened by other program, Please close and try again !",
                             0),
              0u)
        << boxes[0];
    EXPECT_NE(boxes[0].find("|ok_cancel|"), std::string::npos);
    auto chk = chk_records();
    ASSERT_EQ(chk.size(), 1u);
    EXPECT_EQ(chk[0], " Write Error: " + path + " was not written (Cancel in the write-error box); the run ends.");
}

// A file-size limit makes the export's writes fail: the failure is reported,
// the incomplete file removed, and the run ends with status 4.
TEST_F(GeoExport, ExportThatCannotBeWrittenCompletelyIsReportedAndRemoved) {
    auto mp = test::make_grid_model();
    run.MODEL_3D = true;
    run.DIRECTION_NODES_CREATED = true;
    run.DIRECTION_NODE_NUMBER = test::GRID_DIRECTION_NODE;
    files.chk().write_line("");  // the check listing holds a line before the limit

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;  // the export needs about 3000 bytes, the check line about 150
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int status = -1;
    try {
        write_geo_model_export(*mp, files, run);
    } catch (const ProgramEnd& e) {
        status = e.status();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_EQ(status, EXIT_FILE_ERROR);
    EXPECT_FALSE(std::filesystem::exists(dir / "bridge.GEO"));
    auto chk = chk_records();
    ASSERT_EQ(chk.size(), 2u);
    EXPECT_EQ(chk[1].rfind(" Write Error: " + (dir / "bridge.GEO").string() + " could not be written completely: ", 0),
              0u)
        << chk[1];
    // The user is told too (on the console, on standard error): the
    // write-error box names the file once, and the system's reason.
    const auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("message_box|Write Error|ファイルに書き込めません（ディスクの空きを確認してください）: " +
                                 (dir / "bridge.GEO").string() + ": ",
                             0),
              0u)
        << boxes[0];
    EXPECT_NE(boxes[0].find(": File too large|ok|stop|"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("bridge.GEO", boxes[0].find("bridge.GEO") + 1), std::string::npos) << boxes[0];
}

}  // namespace
}  // namespace ortelan
