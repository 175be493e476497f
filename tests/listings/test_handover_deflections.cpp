// The deflection hand-over file: keyword matching, the column table, the live
// load columns, the completion of the grid-point map, the header, and the
// failures of its members and of the file itself.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "listings/handover_fixture.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"

namespace ortelan {
namespace {

using test::HandoverFixture;
using test::make_girder_model;
using test::set_named_cases;

// A point line as expected (UTF-8): thirteen I5 columns, the mark and the
// node number.
std::string gdl_line(const std::array<int, 13>& columns, int number) {
    std::string line;
    for (int v : columns) line += fmt::format("{:5}", v);
    return line + "|格点  " + std::to_string(number);
}

class DeflectionHandover : public HandoverFixture {
protected:
    // Writes the .Z3D member with UZ = uz(node, case) for the named cases.
    void write_uz(Model& m, const std::function<double(std::int32_t, std::int32_t)>& uz) {
        write_member(WF_Z3D, {m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6},
                     [&](auto n, auto c, auto k) { return k == 3 ? uz(n, c) : 0.0; });
        files.binary(WF_Z3D).rewind();
    }
    int write(Model& m) {
        m.NODE_RESULT.resize(m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6);
        return exit_status_of([&] { write_deflection_handover(m, files, handover, written); });
    }
    std::vector<std::string> gdl() { return handover_lines(HandoverFile::Deflection); }
};

TEST(MatchLoadName, KeywordsExclusionsAndTheKeptFlag) {
    struct Case {
        const char* name;
        const char* keyword;
        const char* exclusion;
        bool flag_before;
        bool expected;
    } cases[] = {
        {"前_桁自重", "桁自重", "除外荷重ありません", false, true},  // keyword after the start
        {"桁自重", "桁自重", "除外荷重ありません", false, true},
        {"鋼重", "桁自重", "除外荷重ありません", false, false},
        {"歩道床版", "床版", "歩道床版", false, false},  // the exclusion wins
        {"車道床版", "床版", "歩道床版", false, true},
        {"前_添加物", "添加", "前_", false, false},  // exclusion at the start
        {"添加物", "添加", "前_", false, true},
        {"桁自重", "桁自重", "", false, false},                // a blank exclusion rejects all
        {"", "桁自重", "除外荷重ありません", false, false},    // a blank name never matches
        {"重", "桁自重", "除外荷重ありません", false, false},  // keyword longer than the name
        {"", "桁自重", "", true, true},                        // a true flag stays true
        {"鋼重", "桁自重", "除外荷重ありません", true, true},
    };
    for (const Case& c : cases) {
        bool flag = c.flag_before;
        const Name20 name(to_cp932(c.name));
        match_load_name(name.padded(), to_cp932(c.keyword), to_cp932(c.exclusion), flag);
        EXPECT_EQ(flag, c.expected) << c.name << " / " << c.keyword << " / " << c.exclusion;
    }
    // Bytes, not characters: the trail byte of one character and the lead
    // byte of the next can form a keyword ("ア" is 83 41, "A" is 41).
    bool flag = false;
    match_load_name(Name20(to_cp932("アB")).padded(), "AB", "", flag);
    EXPECT_FALSE(flag);  // blank exclusion
    match_load_name(Name20(to_cp932("アB")).padded(), "AB", "#", flag);
    EXPECT_TRUE(flag);
}

// Each case moves the node by 2^(c-1) tenths of a millimetre downwards, so a
// column's value is the set of cases it gathered.
TEST_F(DeflectionHandover, ColumnTableWithAndWithoutHeadCases) {
    struct Scenario {
        std::int32_t head;
        std::vector<std::string> names;
        std::array<int, 13> columns;
    } scenarios[] = {
        {0,
         {"前_桁自重", "歩道床版", "車道床版", "床版舗装", "[雪荷重]", "鋼重", "前_添加物", "前_型枠"},
         {33, 0, 0, 12, 64, 128, 0, 10, 0, 0, 16, 0, 0}},
        {3,
         {"前_添加物", "前_床版", "前_型枠", "添加物", "前_添加物", "床版", "型枠", "前_桁自重", "地覆高欄"},
         {128, 1, 4, 2, 8, 64, 256, 0, 0, 0, 0, 0, 0}},
    };
    for (const Scenario& sc : scenarios) {
        restart();
        auto m = make_girder_model(1, 1);
        set_named_cases(*m, sc.names);
        m->CASE_MARK_3 = sc.head;
        write_uz(*m, [](auto, auto c) { return -std::ldexp(1.00001E-4, c - 1); });
        ASSERT_EQ(write(*m), -1);
        EXPECT_EQ(gdl(), (std::vector<std::string>{"TW" + std::string(8, ' ') + "    1", gdl_line(sc.columns, 101)}))
            << "head cases " << sc.head;
        EXPECT_TRUE(written.deflection);
    }
}

// Node 1 carries the crowd load only; at node 2 the B L sum of the maximum
// and the A T sum of the minimum are exactly 0.0 and must not decide.
// Column 1 shows the truncation toward zero.
TEST_F(DeflectionHandover, LiveLoadColumnsAndTruncation) {
    auto m = make_girder_model(1, 2);
    set_named_cases(*m, {"群集荷重 - 最大", "B活L荷重P1 最大", "群集荷重 - 最小", "A活T荷重 - 最小", "桁自重"});
    const double uz[3][6] = {{}, {0, -0.002, 0.0, 0.001, 0.0, -0.00013}, {0, 0.001, -0.001, -0.003, 0.003, 0.00004}};
    write_uz(*m, [&](auto n, auto c) { return uz[n][c]; });
    ASSERT_EQ(write(*m), -1);
    EXPECT_EQ(gdl(), (std::vector<std::string>{"TW" + std::string(8, ' ') + "    2",
                                               gdl_line({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, -10}, 101),
                                               gdl_line({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -10, 30}, 102)}));
}

// Girder 1 lacks its first point (never completed); girder 2 has a gap of two
// points, completed one from the other; the completion of girder 3 finds no
// node; girder 4's gap is completed from the point after it. Without named
// cases no member is read and every column is 0.
TEST_F(DeflectionHandover, MapCompletionAndCounts) {
    auto m = make_girder_model(4, 4);
    set_named_cases(*m, {});
    m->GRID_POINT_MAP(1, 1) = 0;
    m->GRID_POINT_MAP(2, 2) = 0;
    m->GRID_POINT_MAP(2, 3) = 0;
    m->GRID_POINT_MAP(3, 3) = 0;
    m->GRID_NODE(3, 3) = -1;
    m->GRID_POINT_MAP(4, 2) = 0;
    m->GIRDER_ELEMENT(4, 1) = 0;
    ASSERT_EQ(write(*m), -1);

    EXPECT_EQ(m->GRID_POINT_MAP(1, 1), 0);
    EXPECT_EQ(m->GRID_POINT_MAP(2, 2), 6);
    EXPECT_EQ(m->GRID_POINT_MAP(2, 3), 7);
    EXPECT_EQ(m->GRID_POINT_MAP(3, 3), -1);
    EXPECT_EQ(m->GRID_POINT_MAP(4, 2), 14);

    std::vector<std::string> want = {"TW" + std::string(8, ' ') + "    3    4    3    4"};
    for (int number : {102, 103, 104, 201, 202, 203, 204, 301, 302, 304, 401, 402, 403, 404})
        want.push_back(gdl_line({}, number));
    EXPECT_EQ(gdl(), want);
}

TEST_F(DeflectionHandover, HeaderWithoutGirdersAndBeyondTwentyGirders) {
    {
        auto m = make_girder_model(0, 0);
        ASSERT_EQ(write(*m), -1);
        EXPECT_EQ(gdl(), std::vector<std::string>{"TW"});
    }
    restart();
    {
        auto m = make_girder_model(25, 1);
        m->NODE_NUMBER(25) = 123456789;  // wider than I8
        ASSERT_EQ(write(*m), -1);
        const auto lines = gdl();
        ASSERT_EQ(lines.size(), 27u);
        std::string counts20;
        for (int k = 0; k < 20; ++k) counts20 += "    1";
        EXPECT_EQ(lines[0], "TW" + std::string(8, ' ') + counts20);
        EXPECT_EQ(lines[1], std::string(10, ' ') + "    1    1    1    1    1");
        EXPECT_EQ(lines[2], gdl_line({}, 101));
        std::string unnumbered = gdl_line({}, 0);
        unnumbered.pop_back();
        EXPECT_EQ(lines[26], unnumbered + "********");
    }
}

TEST_F(DeflectionHandover, MemberThatDisagreesOrEndsEarlyEndsTheRunBeforeTheFile) {
    {
        auto m = make_girder_model(1, 2);
        set_named_cases(*m, {"桁自重"});
        write_member(WF_Z3D, {3, 1, 6}, [](auto, auto, auto) { return 0.0; });  // one node too many
        files.binary(WF_Z3D).rewind();
        std::string check_line;
        ASSERT_NO_FATAL_FAILURE(expect_ended(write(*m), EXIT_INTERNAL_ERROR, check_line));
        EXPECT_NE(check_line.find(".Z3D"), std::string::npos) << check_line;
        EXPECT_FALSE(std::filesystem::exists(handover_path(HandoverFile::Deflection)));
    }
    restart();
    {
        auto m = make_girder_model(1, 2);
        set_named_cases(*m, {"桁自重"});
        write_uz(*m, [](auto, auto) { return -0.001; });
        ASSERT_NO_FATAL_FAILURE(cut_member(WF_Z3D, 8));
        std::string check_line;
        ASSERT_NO_FATAL_FAILURE(expect_ended(write(*m), EXIT_FILE_ERROR, check_line));
        EXPECT_NE(check_line.find(".Z3D"), std::string::npos) << check_line;
        EXPECT_FALSE(std::filesystem::exists(handover_path(HandoverFile::Deflection)));
    }
}

// A hand-over file that cannot be opened: the retry box with the file's own
// text; OK tries again, Cancel leaves a line in the check listing and ends
// with status 4.
TEST_F(DeflectionHandover, UnopenableFileShowsTheRetryBoxAndCancelEndsWithStatus4) {
    auto m = make_girder_model(1, 1);
    const std::filesystem::path path = handover_path(HandoverFile::Deflection);
    std::filesystem::create_directory(path);
    scripted->script_message_answer(MessageAnswer::Ok);
    scripted->script_message_answer(MessageAnswer::Cancel);
    std::string check_line;
    ASSERT_NO_FATAL_FAILURE(expect_ended(write(*m), EXIT_FILE_ERROR, check_line));
    const auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 2u);
    const std::string head = "message_box|Write Error  （キャンセルの場合は終了します）|" + path.string() +
                             " is opened by other program,    Please close and try again  !";
    for (const auto& box : boxes) {
        ASSERT_EQ(box.rfind(head, 0), 0u) << box;
        EXPECT_EQ(box.substr(head.size(), 2), "\\n") << box;  // the system's reason on a line of its own (escaped)
        EXPECT_NE(box.find("|ok_cancel|"), std::string::npos) << box;
        EXPECT_NE(box.find("|stop|"), std::string::npos) << box;
    }
    EXPECT_EQ(from_cp932(check_line),
              " Write Error: " + path.string() + " was not written (Cancel in the write-error box); the run ends.");
    EXPECT_FALSE(written.deflection);
}

// A write that fails part-way removes the file and ends with status 4.
TEST_F(DeflectionHandover, FailedWriteRemovesTheFile) {
    auto m = make_girder_model(3, 3);
    inject_write_failure(".GDL", 40);
    const int status = write(*m);
    clear_injected_write_failure();
    std::string check_line;
    ASSERT_NO_FATAL_FAILURE(expect_ended(status, EXIT_FILE_ERROR, check_line));
    const std::filesystem::path path = handover_path(HandoverFile::Deflection);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(from_cp932(check_line).rfind(" Write Error: " + path.string() + " could not be written completely: ", 0),
              0u)
        << from_cp932(check_line);
}

}  // namespace
}  // namespace ortelan
