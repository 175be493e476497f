// Fatigue lanes given by their centre line, through the whole program: the
// bundled two-girder grid with a deck line midway between its girders, run
// by the built ortelan-solverx on the console backend. The wheel lines are
// read back from the result store's deck lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// The example grid: girders G1 at Y 3.0 and G2 at Y 0.0, cross beams S1, C2,
// S3 at X 0, 10, 20, deck edges L1 at Y 4.0 and L2 at Y -1.0; a girder load
// makes it a grid model with named cases.
class LaneLinesRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }

    // Runs the example with the deck lines `lines` (name and Y, top to
    // bottom, the same at every cross beam) and the fatigue rows given.
    ProgramRun analyse(const std::vector<std::pair<std::string, double>>& lines, const std::string& fatigue_rows) {
        std::string input =
            from_cp932(read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.abd"));
        std::string names;
        for (const auto& [name, y] : lines) names += " " + name;
        const std::string old_names = "LINE_N_NAME 線 2 L1 L2";
        input.replace(input.find(old_names), old_names.size(),
                      "LINE_N_NAME 線 " + std::to_string(lines.size()) + names);
        input.insert(input.find("[LOAD_ELEM]"),
                     "[GRID_LOAD]\nGIRD 桁自重 G1 G2 S1 S3 10.0 10.0\n[END_GRID_LOAD]\n[FATIGUE]\n" + fatigue_rows +
                         "[END_FATIGUE]\n");
        write_file_bytes(dir / "grid.abd", to_cp932(input));

        std::string alignment = "1 " + std::to_string(lines.size() + 2) + " 3\nG1 G2" + names + "\nS1 C2 S3\n";
        const char* sways[] = {"S1", "C2", "S3"};
        for (int s = 0; s < 3; ++s) {
            const std::string x = std::to_string(10 * s) + ".0";
            alignment += std::to_string(s + 1) + " " + sways[s] + "\nG1 " + x + " 3.0 0.0\nG2 " + x + " 0.0 0.0\n";
            for (const auto& [name, y] : lines) alignment += name + " " + x + " " + std::to_string(y) + " 0.0\n";
        }
        write_file_bytes(dir / "grid.LI9", alignment);
        return run_program(dir.path(), {"grid.abd"});
    }
    fs::path results(const std::string& extension) const { return dir / "grid_計算結果" / ("grid" + extension); }
    std::string text(const std::string& extension) const { return from_cp932(read_file_bytes(results(extension))); }

    // The stored deck lines: their names and their plan points per cross line.
    struct StoredLine {
        std::string name;
        std::vector<double> x, y;
    };
    std::vector<StoredLine> stored_lines() const {
        const StoreImage store = read_store_image(read_file_bytes(results(".Z1D")));
        EXPECT_TRUE(store.complete);
        std::vector<StoredLine> out;
        for (std::int32_t l = 0; l < store.lines; ++l) {
            StoredLine line{store.line_names.at(static_cast<std::size_t>(l)), {}, {}};
            for (std::int32_t c = 0; c < store.cross_lines; ++c) {
                const std::size_t at = 3 * (static_cast<std::size_t>(l) * store.cross_lines + c);
                line.x.push_back(store.line_points.at(at));
                line.y.push_back(store.line_points.at(at + 1));
            }
            out.push_back(line);
        }
        return out;
    }

    TempDir dir;
};

const char* const EXPLANATION = "  の原因で，自動計算はできませんでした．\r\n";

TEST_F(LaneLinesRun, CentreLineLaneGetsItsWheelLinesInTheResultStore) {
    const ProgramRun r = analyse({{"L1", 4.0}, {"CL", 1.5}, {"L2", -1.0}}, "CL AUTO 0\n");
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    EXPECT_EQ(text(".CHK").find(EXPLANATION), std::string::npos) << text(".CHK");

    const auto lines = stored_lines();
    ASSERT_EQ(lines.size(), 5u);
    const std::string names[] = {"L1", "CL", "L2", "CL_L", "CL_R"};
    const double y[] = {4.0, 1.5, -1.0, 1.5 + 0.875, 1.5 - 0.875};
    for (std::size_t l = 0; l < 5; ++l) {
        EXPECT_EQ(lines[l].name, names[l]);
        ASSERT_EQ(lines[l].x.size(), 3u);
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(lines[l].x[c], 10.0 * static_cast<double>(c), 1e-9) << names[l] << " " << c;
            EXPECT_NEAR(lines[l].y[c], y[l], 1e-9) << names[l] << " " << c;
        }
    }
}

// A second lane whose centre line lies 0.5 m inside the outer girder: its
// left wheel line passes outside the girders. The explanation goes to the
// check listing, the console answers the question with No, and the run goes
// on without the failing lane's lines; the first lane keeps its own.
TEST_F(LaneLinesRun, LaneOutsideTheGirdersIsExplainedAndTheRunGoesOn) {
    const ProgramRun r = analyse({{"L1", 4.0}, {"OUT", 2.5}, {"CL", 1.5}, {"L2", -1.0}}, "CL AUTO 0\nOUT AUTO 0\n");
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    const std::string chk = text(".CHK");
    for (const char* line : {" \r\n  疲労設計用の車線の中心線は入力されますが，中心線からT荷重\r\n",
                             "  車輪左側線,右側線と各横断線と交点座標を計算するとき，なんか\r\n", EXPLANATION,
                             "  そのまま継続すると，疲労設計を行いません．\r\n",
                             "  疲労設計を行う場合，終了して，214.疲労荷重にT荷重車輪左側線,右側線\r\n",
                             "  直接入力してください．(102,112,114にも注意)\r\n"})
        EXPECT_NE(chk.find(line), std::string::npos) << line << chk;

    const auto lines = stored_lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4].name, "CL_L");
    EXPECT_EQ(lines[5].name, "CL_R");
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(lines[5].y[c], 0.625, 1e-9);
}

}  // namespace
}  // namespace ortelan::test
