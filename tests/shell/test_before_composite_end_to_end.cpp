// A before-composite run and the after-composite run that continues from it,
// both by the built ortelan-solverx on the console backend: the after run
// has one girder more, so its nodes and elements are numbered differently,
// and still carries the earlier values of every node and element by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/casting_grid_input.h"
#include "shell/result_member_bytes.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// A plane grid: two girders G1, G2 and the deck lines L1, L2 on three cross
// beams, two deck loads of the before-composite run; the after-composite
// input adds girder G0 above G1 (and moves L1 out to keep it inside the
// deck).
std::string alignment(bool with_g0) {
    std::string text = with_g0 ? "1 5 3\nG0 G1 G2 L1 L2\nS1 C2 S3\n" : "1 4 3\nG1 G2 L1 L2\nS1 C2 S3\n";
    const char* sways[] = {"S1", "C2", "S3"};
    for (int s = 0; s < 3; ++s) {
        const std::string x = std::to_string(10 * s) + ".0";
        text += std::to_string(s + 1) + " " + sways[s] + "\n";
        if (with_g0) text += "G0 " + x + " 6.0 0.0\n";
        text += "G1 " + x + " 3.0 0.0\nG2 " + x + " 0.0 0.0\n";
        text += "L1 " + x + (with_g0 ? " 7.0" : " 4.0") + " 0.0\nL2 " + x + " -1.0 0.0\n";
    }
    return text;
}

std::string input(bool after) {
    const std::string first = after ? "G0" : "G1";
    std::string text = after ? "AFTER COMPOSITE\n" : "BEFORE COMPOSITE\n";
    text += "[GRID_COMMON]\nLINE_FILE_EXT_NAME 線形ファイル LI9\nANALYSIS_TYPE 解析 2D\nMETAL_E_V 鋼材 2.0E8 0.3\n";
    text += after ? "GIRDER_TYPE 主桁 合成後\nFILENAME_BEFORE 合成前 bridge\n" : "GIRDER_TYPE 主桁 合成前\n";
    text += "[END_GRID_COMMON]\n[GRID_GRID]\n";
    text += after ? "GIRDER_N_NAME 主桁 3 G0 G1 G2\n" : "GIRDER_N_NAME 主桁 2 G1 G2\n";
    text += "LINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 3 S1 C2 S3\n[END_GRID_GRID]\n[GRID_SECTION]\n";
    if (after) text += "G0 S1 S3 0.05 0.01 0.002 0.003 1\n";
    text += "G1 S1 S3 0.05 0.01 0.002 0.003 1\nG2 S1 S3 0.05 0.01 0.002 0.003 1\n";
    for (const char* s : {"S1", "C2", "S3"}) text += std::string(s) + " " + first + " G2 0.02 0.004 0.001 0.001 1\n";
    text += "[END_GRID_SECTION]\n";
    text += after ? "[GRID_LOAD]\nSURF 地覆 L1 L2 2.0 2.0 1.0\n[END_GRID_LOAD]\n"
                  : "[GRID_LOAD]\nSURF 床版 L1 L2 10.0 10.0 1.0\nSURF 型枠 L1 L2 3.0 1.0 1.0\n[END_GRID_LOAD]\n";
    return text;
}

// Position of each name in a list (1-based).
std::map<std::string, int> index_of(const std::vector<std::string>& names) {
    std::map<std::string, int> at;
    for (std::size_t i = 0; i < names.size(); ++i) at.emplace(names[i], static_cast<int>(i) + 1);
    return at;
}

class BeforeCompositeRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
        write_file_bytes(dir / "bridge.abd", to_cp932(input(false)));
        write_file_bytes(dir / "bridge.LI9", alignment(false));
        write_file_bytes(dir / "bridge_after.abd", to_cp932(input(true)));
        write_file_bytes(dir / "bridge_after.LI9", alignment(true));
    }
    fs::path before(const std::string& extension) const { return dir / "bridge_計算結果" / ("bridge" + extension); }
    fs::path after(const std::string& extension) const {
        return dir / "bridge_after_計算結果" / ("bridge_after" + extension);
    }
    // The after run's carried cases (positions 1..the before run's case
    // count) hold the before run's values at every node and element of the
    // same name, some of which the after run numbers differently; item 52 of
    // its store holds the before run's counts, element names, section indices
    // and section records, and item 53 follows. The elements `renamed` have
    // another name in the after run and no values carried.
    void expect_after_run_continues_the_before_run(const std::set<std::string>& renamed = {}) const {
        const std::string before_store_bytes = read_file_bytes(before(".Z1D"));
        const StoreImage b = read_store_image(before_store_bytes);
        const StoreImage a = read_store_image(read_file_bytes(after(".Z1D")));
        ASSERT_TRUE(b.complete);
        ASSERT_EQ(a.girder_type, 3);

        const auto carried = static_cast<int>(b.case_names.size());
        ASSERT_GT(carried, 0);
        const std::map<std::string, int> after_node = index_of(a.node_names), after_element = index_of(a.element_names);
        bool renumbered = false;
        for (const char* ext : {".Z3D", ".Z3R", ".Z3F"}) {
            SCOPED_TRACE(ext);
            const bool elements = std::string(ext) == ".Z3F";
            const CaseMember was = read_case_member(before(ext)), now = read_case_member(after(ext));
            ASSERT_EQ(was.m, carried);
            ASSERT_GT(now.m, carried);
            ASSERT_EQ(now.v.size(), static_cast<std::size_t>(now.n) * now.m * now.nc);
            const std::vector<std::string>& names = elements ? b.element_names : b.node_names;
            double largest = 0.0;
            for (double v : was.v) largest = std::max(largest, std::abs(v));
            EXPECT_GT(largest, 1.0E-3);
            for (std::size_t k = 1; k <= names.size(); ++k) {
                const std::map<std::string, int>& now_at = elements ? after_element : after_node;
                const auto named = now_at.find(names[k - 1]);
                ASSERT_EQ(named == now_at.end(), renamed.count(names[k - 1]) == 1) << names[k - 1];
                if (named == now_at.end()) continue;
                const int j = named->second;
                renumbered = renumbered || j != static_cast<int>(k);
                for (int c = 1; c <= carried; ++c)
                    for (int d = 1; d <= now.nc; ++d)
                        ASSERT_EQ(now(j, c, d), was(static_cast<int>(k), c, d)) << names[k - 1] << " " << c << " " << d;
            }
        }
        EXPECT_TRUE(renumbered);

        // Item 52 of the after run's store: the before run's counts, element
        // names, section indices and section records; item 53 follows.
        ByteCursor before_items(before_store_bytes);
        before_items.text(256 + 36 + 4 + 20 * b.case_names.size() + 4 + 20 * b.load_case_names.size() + 8 +
                          20 * static_cast<std::size_t>(b.nodes + b.elements) +
                          4 * static_cast<std::size_t>(b.nodes + b.elements));
        std::vector<std::int32_t> sections;
        for (int e = 0; e < b.elements; ++e) {
            before_items.f64();
            sections.push_back(before_items.i32());
            before_items.i32();
        }
        const std::int32_t section_count = before_items.i32();
        before_items.i32();
        const std::string section_records = before_items.text(36 * static_cast<std::size_t>(section_count));
        ASSERT_TRUE(before_items.ok());

        ByteCursor item(read_file_bytes(after(".Z1D")));
        item.text(a.version_offset + 4 + 20 + 4);
        EXPECT_EQ(item.i32(), b.nodes);
        EXPECT_EQ(item.i32(), b.elements);
        EXPECT_EQ(item.names(b.elements), b.element_names);
        EXPECT_EQ(item.i32s(b.elements), sections);
        EXPECT_EQ(item.i32(), section_count);
        EXPECT_TRUE(item.text(36 * static_cast<std::size_t>(section_count)) == section_records);
        const std::int32_t springs = item.i32();
        item.f64s(36 * static_cast<std::int64_t>(springs));
        EXPECT_TRUE(item.at_end());
    }
    TempDir dir;
};

TEST_F(BeforeCompositeRun, AfterRunCarriesTheBeforeRunsResultsByName) {
    const ProgramRun first = run_program(dir.path(), {"bridge.abd"});
    ASSERT_EQ(first.status, 0) << first.output;
    const ProgramRun second = run_program(dir.path(), {"bridge_after.abd"});
    ASSERT_EQ(second.status, 0) << second.output << from_cp932(read_file_bytes(after(".CHK")));

    ASSERT_NO_FATAL_FAILURE(expect_after_run_continues_the_before_run());

    // The .Z3F of the after run ends with its casting tail: no casting state.
    const CaseMember forces = read_case_member(after(".Z3F"));
    ByteCursor tail(read_file_bytes(after(".Z3F")).substr(12 + 8 * forces.v.size()));
    EXPECT_EQ(tail.i32s(4), (std::vector<std::int32_t>{0, 3, 2, 3}));
    EXPECT_TRUE(tail.at_end());

    // Without the before run's reactions the after run ends with status 4,
    // its run-state file still saying that the calculation has begun.
    fs::remove(before(".Z3R"));
    const ProgramRun third = run_program(dir.path(), {"bridge_after.abd"});
    EXPECT_EQ(third.status, 4) << third.output;
    EXPECT_NE(third.output.find("bridge.ABD > を先に実行してください!"), std::string::npos) << third.output;
    EXPECT_EQ(read_file_bytes(after(".TEM")).rfind("Begin to calculate", 0), 0u);
}

// The before input is changed and its run killed during the calculation: its
// run-state file still says that the calculation has begun, its results are
// those of the earlier version. The after run does not go on from them: it
// ends with status 4, naming the before input.
TEST_F(BeforeCompositeRun, AfterRunStopsOnABeforeRunKilledDuringItsCalculation) {
    ASSERT_EQ(run_program(dir.path(), {"bridge.abd"}).status, 0);
    ASSERT_EQ(run_program(dir.path(), {"bridge_after.abd"}).status, 0);

    std::string changed = input(false);
    changed.replace(changed.find("10.0 10.0"), 9, "12.0 12.0");
    write_file_bytes(dir / "bridge.abd", to_cp932(changed));
    write_file_bytes(before(".TEM"), "Begin to calculate\r\n");
    const ProgramRun again = run_program(dir.path(), {"bridge_after.abd"});
    EXPECT_EQ(again.status, 4) << again.output;
    EXPECT_NE(again.output.find("bridge.ABD > を先に実行してください!"), std::string::npos) << again.output;
}

// The before run casts its slab in three steps. In the after run G2 lies
// above G1, so that its nodes and elements are numbered differently; it
// carries the step cases, the subtotals and the casting state of the before
// run (the state is the same for both girders).
TEST_F(BeforeCompositeRun, AfterRunCarriesACastingRunsResultsAndCastingState) {
    write_file_bytes(dir / "bridge.abd", to_cp932(plane_grid(4, "S1 S4", CASTING_BLOCKS)));
    write_file_bytes(dir / "bridge_after.abd",
                     to_cp932(plane_grid(4, "S1 S4", "[GRID_LOAD]\nPOINT 舗装 S2 G1 50.0\n[END_GRID_LOAD]\n",
                                         "GIRDER_TYPE 桁種別 3\nFILENAME_BEFORE 合成前 bridge\n", "G2")));
    const ProgramRun first = run_program(dir.path(), {"bridge.abd"});
    ASSERT_EQ(first.status, 0) << first.output;
    const ProgramRun second = run_program(dir.path(), {"bridge_after.abd"});
    ASSERT_EQ(second.status, 0) << second.output << from_cp932(read_file_bytes(after(".CHK")));

    // A cross beam is named from its upper girder to its lower one.
    ASSERT_NO_FATAL_FAILURE(
        expect_after_run_continues_the_before_run({"SG1-S1&G2-S1", "SG1-S2&G2-S2", "SG1-S3&G2-S3", "SG1-S4&G2-S4"}));

    // The .Z3F of each run ends with its casting tail: present, the writer's
    // girder type, the marks 2 and 3, then the same casting state of three
    // steps.
    const auto tail = [](const fs::path& path) {
        const CaseMember forces = read_case_member(path);
        return read_file_bytes(path).substr(12 + 8 * forces.v.size());
    };
    const std::string was = tail(before(".Z3F")), now = tail(after(".Z3F"));
    ByteCursor head(now);
    EXPECT_EQ(head.i32s(5), (std::vector<std::int32_t>{-1, 3, 2, 3, 3}));
    ASSERT_GT(was.size(), 16u);
    EXPECT_EQ(ByteCursor(was).i32s(4), (std::vector<std::int32_t>{-1, 2, 2, 3}));
    EXPECT_TRUE(now.substr(16) == was.substr(16));
}

}  // namespace
}  // namespace ortelan::test
