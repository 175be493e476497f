// The girder views on a real grid run, in process on the scripted platform:
// two girders 3 m apart over one 20 m span with 100 kN at midspan of each,
// calculated and then shown; the person goes from the deformation view to
// the section forces, to the displacements and ends the analysis there.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "graphics/display_constants.h"
#include "runtime/cp932.h"
#include "shell/analysis_driver.h"
#include "shell/command_line_analysis.h"
#include "shell/drawing_loop.h"
#include "shell/input_choice.h"
#include "shell/menus.h"
#include "shell/run_files.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// Each wait for the mouse takes the next click on the button row (as the
// row takes it) and returns as a woken window; then the script follows.
class PersonAtTheButtonRow : public ScriptedPlatform {
public:
    std::deque<int> clicks;
    MouseWaitResult wait_mouse_event(int unit, MouseMask mask) override {
        if (clicks.empty()) return ScriptedPlatform::wait_mouse_event(unit, mask);
        const int b = clicks.front();
        clicks.pop_front();
        record_click(b);
        RequestFlags& f = request_flags();
        f.BUTTON_CLICK_MODE.store(1);
        // A drawing button turns the other drawing off (a control button leaves them).
        if (b != END_BUTTON && b <= NUMBER_DRAWING_BUTTONS)
            for (int k = 1; k <= NUMBER_DRAWING_BUTTONS; ++k) f.BUTTON_ON[static_cast<std::size_t>(k)].store(false);
        f.BUTTON_ON[static_cast<std::size_t>(b)].store(true);
        f.MENU_REQUEST_PENDING.store(true);
        MouseWaitResult r;
        r.status = MouseWait::Woken;
        return r;
    }

private:
    // A log line of our own, so that the test can find where each click fell.
    void record_click(int b) { set_status_text("click " + std::to_string(b)); }
};

// The numbers after the unit of a logged call.
std::vector<double> numbers_of(const std::string& line) {
    const std::vector<std::string> fields = split_at(line, "|");
    std::vector<double> out;
    for (std::size_t k = 2; k < fields.size(); ++k) {
        double v = 0;
        const auto [ptr, ec] = std::from_chars(fields[k].data(), fields[k].data() + fields[k].size(), v);
        if (ec == std::errc() && ptr == fields[k].data() + fields[k].size()) out.push_back(v);
    }
    return out;
}

class GirderViewsEndToEnd : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        config_.emplace(dir / "cfg");
        p = &install_scripted_as<PersonAtTheButtonRow>();
        INITIALSETTINGS(choice);
        const fs::path fixtures(ORTELAN_FIXTURE_DIR);
        fs::copy_file(fixtures / "two_girder_grid_midspan_points.abd", dir / "grid.abd");
        fs::copy_file(fixtures / "two_girder_grid_midspan_points.LI9", dir / "grid.LI9");
    }
    void TearDown() override {
        ScriptedFixture::TearDown();
        config_.reset();
    }

    // Calculate and show (the path with option "a"): the status the program
    // ends with, or nullopt when the analysis returns.
    std::optional<int> calculate_and_show() {
        request_flags().reset();
        ShellState shell;
        shell.PROGRAM_NAME = "ORTELAN_SOLVERX";
        WorkFileSet run_files;
        p->clear_log();
        const std::optional<int> status =
            analyse_from_command_line(model, shell, run_files, dir / "grid.abd", dir.path(), 2);
        labels = shell.GRAPHICS.buttons.BUTTON_LABEL;
        return status;
    }
    std::size_t find_line(const std::string& head, std::size_t from = 0) const {
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].starts_with(head)) return i;
        return std::string::npos;
    }
    // Whether a line of the drawing between `from` and `to` reaches (x, y).
    bool drew_point(std::size_t from, std::size_t to, double x, double y, double tolerance) const {
        for (std::size_t i = from; i < to && i < log.size(); ++i) {
            if (!log[i].starts_with("move_to|1|") && !log[i].starts_with("line_to|1|")) continue;
            const std::vector<double> v = numbers_of(log[i]);
            if (v.size() == 2 && std::abs(v[0] - x) <= tolerance && std::abs(v[1] - y) <= tolerance) return true;
        }
        return false;
    }
    bool drew_text(std::size_t from, std::size_t to, const std::string& text) const {
        for (std::size_t i = from; i < to && i < log.size(); ++i)
            if (log[i] == "draw_text|1|" + text) return true;
        return false;
    }

    PersonAtTheButtonRow* p = nullptr;
    InputChoice choice;
    Model model;
    std::array<std::string, NUMBER_BUTTONS + 1> labels{};
    std::vector<std::string> log;

private:
    std::optional<ConfigHome> config_;
};

TEST_F(GirderViewsEndToEnd, AfterTheCalculationTheForceAndDisplacementViewsShowGirderOne) {
    p->clicks = {GIRDER_FORCE_BUTTON, GIRDER_DISP_BUTTON, END_BUTTON};
    p->script_message_answer(MessageAnswer::Yes);  // "Are you sure to stop ?"
    ASSERT_EQ(calculate_and_show(), std::nullopt);
    log = p->log();

    // The calculation, the deformation view, then the two girder views in
    // one pass of the loop.
    const std::size_t running = find_line("write_line|1|自動計算中");
    ASSERT_NE(running, std::string::npos);
    const std::size_t forces = find_line("status_text|断面力", running);
    ASSERT_NE(forces, std::string::npos);
    EXPECT_LT(find_line("status_text|変形図", running), forces);
    const std::size_t force_title =
        find_line("draw_text|1|断面力最新結果(KOVA sectionにて曲線補間結果を表示します)", forces);
    ASSERT_NE(force_title, std::string::npos);
    const std::size_t displacements = find_line("status_text|変位図", force_title);
    ASSERT_NE(displacements, std::string::npos);
    const std::size_t displacement_title = find_line("draw_text|1|変位最新結果", displacements);
    ASSERT_NE(displacement_title, std::string::npos);
    const std::size_t asked = find_line("message_box|", displacement_title);
    ASSERT_NE(asked, std::string::npos);
    EXPECT_NE(log[asked].find("Are you sure to stop ?"), std::string::npos);
    EXPECT_TRUE(p->script_done());
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());

    // The views' own labels of buttons 9 and 7, the driver's of 8, 10, 11.
    EXPECT_EQ(labels[9].rfind(sj("←G1→"), 0), 0u);
    EXPECT_EQ(labels[7].rfind(sj("↓ Uz ↑"), 0), 0u);
    EXPECT_EQ(labels[8].rfind(sj("↓荷重名↑"), 0), 0u);
    EXPECT_EQ(labels[10].rfind(sj("↓Scale↑"), 0), 0u);
    EXPECT_EQ(labels[11].rfind(sj("←Scale→"), 0), 0u);
}

// The drawn values: the composite selection of the force view is
// "[死荷重+雪荷重]" (no snow: the girder's own point load), its moment at C2
// PL / 4 = 500 kN m sagging, drawn below the axis on the main scale sm; the
// moments reach -500 .. 0 and the shears -50 .. 50, so s = 0.5 x 20 / 550.
// The displacement view shows "[死荷重合計]", the deflection at C2
// PL^3 / (48 EI) = 8.333 mm, with lo = -8.333, hi = 0.01 and sd = s x 0.3.
TEST_F(GirderViewsEndToEnd, ForceAndDisplacementDiagramsOfGirderOneCarryTheMidspanValues) {
    p->clicks = {GIRDER_FORCE_BUTTON, GIRDER_DISP_BUTTON, END_BUTTON};
    p->script_message_answer(MessageAnswer::Yes);
    ASSERT_EQ(calculate_and_show(), std::nullopt);
    log = p->log();
    const std::size_t forces = find_line("status_text|断面力");
    const std::size_t displacements = find_line("status_text|変位図", forces);
    ASSERT_NE(displacements, std::string::npos);

    const double sm = 0.5 * 20.0 / 550.0;
    EXPECT_TRUE(drew_point(forces, displacements, 10.0, -500.0 * sm, 1.0E-6));
    EXPECT_TRUE(drew_text(forces, displacements, "500.0"));

    const double deflection = 100.0 * 20.0 * 20.0 * 20.0 / (48.0 * 2.0E6) * 1000.0;
    const double sd = 0.5 * 20.0 / (deflection + 0.01) * static_cast<double>(0.3f);
    EXPECT_TRUE(drew_point(displacements, log.size(), 10.0, -deflection * sd, 1.0E-6));
    EXPECT_TRUE(drew_text(displacements, log.size(), "8.33"));
    // Between the points the elastic curve from the stored rotations: at
    // the quarter points 11/16 of the midspan deflection, not the half that
    // a straight line would give.
    for (double x : {5.0, 15.0})
        EXPECT_TRUE(drew_point(displacements, log.size(), x, -deflection * 11.0 / 16.0 * sd, 1.0E-6)) << x;
    EXPECT_FALSE(drew_point(displacements, log.size(), 5.0, -deflection * 0.5 * sd, 1.0E-3));
}

// The girder and the case chosen in the force view are those the
// displacement view shows, and the other way round; each keeps its own
// component.
TEST_F(GirderViewsEndToEnd, TheTwoViewsShareTheChosenGirderAndCase) {
    // Forces: girder G2, then case 1; displacements; forces again; end.
    p->clicks = {GIRDER_FORCE_BUTTON, 9, 8, GIRDER_DISP_BUTTON, GIRDER_FORCE_BUTTON, END_BUTTON};
    p->script_message_answer(MessageAnswer::Yes);
    ASSERT_EQ(calculate_and_show(), std::nullopt);
    log = p->log();
    const std::string case_one(trim_right(from_cp932(model.CASE_NAME(1).padded())));
    ASSERT_FALSE(case_one.empty());

    const std::size_t displacements = find_line("status_text|変位図");
    ASSERT_NE(displacements, std::string::npos);
    const std::size_t forces_again = find_line("status_text|断面力", displacements);
    ASSERT_NE(forces_again, std::string::npos);
    EXPECT_TRUE(drew_text(displacements, forces_again, "主桁 G2 変位 Uz×1000"));
    EXPECT_TRUE(drew_text(displacements, forces_again, case_one));
    EXPECT_TRUE(drew_text(forces_again, log.size(), "主桁 G2 曲げモーメント My & せん断力 Sz"));
    EXPECT_TRUE(drew_text(forces_again, log.size(), case_one));
}

}  // namespace
}  // namespace ortelan::test
