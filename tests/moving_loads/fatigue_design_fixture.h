#pragma once
// A two-girder deck built in code for the fatigue design: girders G1 (Y = 0)
// and G2 (Y = 4), nine cross beams C1..C9 every 2.5 m over a simple span of
// 20 m (supports at C1 and C9), the girder elements G1 1..8 and G2 9..16
// (panel s from C s to C s+1), the cross-beam elements 17..25 (G1 to G2 at
// C1..C9), and one fatigue lane with its wheel lines on G1 and G2 from C1 to
// C9. The work files stand in a folder of their own; the .Z2F holds
// synthetic lines in closed form: an element of girder g from a to b sees
// loads on its own girder only (x the load's station, L = 20):
//   component 5 (My at I):  x (L - a) / L for x <= a, a (L - x) / L beyond;
//   component 11 (My at J): -x (L - b) / L for x <= b, -b (L - x) / L beyond;
//   component 3 (Sz at I):  -x / L for x <= a, (L - x) / L beyond;
//   component 9 (Sz at J):  x / L for x < b, -(L - x) / L from b on;
// every other component and every cross-beam element 0. A girder element may
// be turned round (reverse_element), its lines with it.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model/work_files.h"
#include "moving_loads/fatigue_design.h"
#include "moving_loads/two_girder_deck.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "support/work_members.h"

namespace ortelan::test {

struct FatigueDeckShape : TwoGirderDeckShape {
    // Component c of a girder element from a to b under a load at x on its
    // own girder.
    static double line(std::int32_t c, double a, double b, double x) {
        const double L = span;
        switch (c) {
            case 5:
                return x <= a ? x * (L - a) / L : a * (L - x) / L;
            case 11:
                return x <= b ? -x * (L - b) / L : -b * (L - x) / L;
            case 3:
                return x <= a ? -x / L : (L - x) / L;
            case 9:
                return x < b ? x / L : -(L - x) / L;
            default:
                return 0.0;
        }
    }
    // The same under the element turned round (node I at b, node J at a):
    // the two ends swap roles, and the bending changes sign with the local
    // axes (x and y reversed, z kept), the shear does not.
    static double reversed_line(std::int32_t c, double a, double b, double x) {
        switch (c) {
            case 3:
                return line(9, a, b, x);
            case 9:
                return line(3, a, b, x);
            case 5:
                return -line(11, a, b, x);
            case 11:
                return -line(5, a, b, x);
            default:
                return 0.0;
        }
    }
};

class FatigueDeck {
public:
    using S = FatigueDeckShape;

    explicit FatigueDeck(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::create_directories(folder);
        make_model();
        files.RESULTS_FOLDER = folder;
        open_work_members(files, folder_, "bridge", {WF_CHK, WF_SPE, WF_Z2F, WF_ZFA});
        write_lines();
    }
    ~FatigueDeck() { files.close_all(); }
    FatigueDeck(const FatigueDeck&) = delete;
    FatigueDeck& operator=(const FatigueDeck&) = delete;

    // (Re)opens member k as bridge.<extension> in the deck's folder.
    void open(int k) { open_work_members(files, folder_, "bridge", {k}); }
    const std::filesystem::path& path(int k) const { return files.WORK_FILE_NAME[static_cast<std::size_t>(k)]; }

    // Lane `lane` (1-based, the lane count raised to it) on lines `left`
    // and `right` (a deck line, or minus a girder) from cross beam `first`
    // to `last`.
    void set_lane(std::int32_t lane, const std::string& name, std::int32_t left, std::int32_t right, std::int32_t first,
                  std::int32_t last) {
        m->NUMBER_FATIGUE_LANE = std::max(m->NUMBER_FATIGUE_LANE, lane);
        m->FATIGUE_LANE_NAME(lane) = name;
        m->FATIGUE_LANE_LINES(lane, 1) = left;
        m->FATIGUE_LANE_LINES(lane, 2) = right;
        m->FATIGUE_LANE_LINES(lane, 3) = first;
        m->FATIGUE_LANE_LINES(lane, 4) = last;
    }

    // Turns the deck in plan by `angle` (radians) about the origin: every
    // plan coordinate of the lines, girders and nodes. Distances along the
    // lane and the influence lines stay as they are.
    void rotate(double angle) {
        const double c = std::cos(angle), s = std::sin(angle);
        auto turn = [&](double& x, double& y) {
            const double x0 = x, y0 = y;
            x = c * x0 - s * y0;
            y = s * x0 + c * y0;
        };
        for (std::int32_t k = 1; k <= m->NUMBER_CROSS; ++k) {
            for (std::int32_t l = 1; l <= m->MAX_LINE; ++l) turn(m->LINE_POINT(l, k, 1), m->LINE_POINT(l, k, 2));
            for (std::int32_t g = 1; g <= m->NUMBER_GIRDER; ++g)
                turn(m->GIRDER_POINT(g, k, 1), m->GIRDER_POINT(g, k, 2));
        }
        for (std::int32_t n = 1; n <= m->NUMBER_NODE; ++n) turn(m->NODE_COORD(n, 1), m->NODE_COORD(n, 2));
    }

    // Turns girder element e round: node I at its panel's second cross
    // beam, node J at the first, and its lines rewritten to match.
    void reverse_element(std::int32_t e) {
        std::swap(m->ELEMENT_NODES(e, 1), m->ELEMENT_NODES(e, 2));
        reversed_.resize(static_cast<std::size_t>(S::elements) + 1, false);
        reversed_[static_cast<std::size_t>(e)] = !reversed_[static_cast<std::size_t>(e)];
        write_lines();
    }

    // Runs the whole design: -1 returned true, -2 returned false, else the
    // exit status.
    int run(const std::atomic<bool>& stop, FatigueCurveTable* keep = nullptr) {
        try {
            return run_fatigue_design(*m, files, options, stop, keep) ? -1 : -2;
        } catch (const ProgramEnd& e) {
            return e.status();
        }
    }

    std::unique_ptr<Model> m;
    WorkFileSet files;
    FatigueDesignOptions options;

private:
    // The two-girder deck with the fatigue design's tables: the cross
    // beams named, the girder and cross-beam elements in their grid tables,
    // every element in impact group 1.
    void make_model() {
        m = make_two_girder_model(4);
        for (std::int32_t s = 1; s <= S::sways; ++s) m->SWAY_NAME(s) = "C" + std::to_string(s);
        for (std::int32_t g = 1; g <= S::girders; ++g)
            for (std::int32_t s = 1; s < S::sways; ++s) m->GIRDER_ELEMENT(g, s) = S::girder_element(g, s);
        for (std::int32_t s = 1; s <= S::sways; ++s) m->SWAY_ELEMENT(1, s) = S::sway_element(s);
        for (std::int32_t e = 1; e <= S::elements; ++e) m->ELEMENT_IMPACT_GROUP(e) = 1;
        m->IMPACT_SPAN_LENGTH(1, 1) = S::span;
        m->METAL_E = 2.0E8;
        m->FATIGUE_COUNT = 2000;
        m->FATIGUE_FACTOR_1 = 1.0;
        m->FATIGUE_FACTOR_2 = 1.0;
        set_lane(1, "LANE-1", -1, -2, 1, S::sways);
        options.INPUT_BASE_NAME = "bridge";
        options.progress_text = "T LOAD";
        options.worker_threads = 1;
    }

    // Records node-major by node index, which runs girder by girder.
    void write_lines() {
        BinaryFile& f = files.binary(WF_Z2F);
        f.rewind();
        for (std::int32_t e = 1; e <= S::elements; ++e) {
            f.write_i32(e);
            const bool girder = e <= S::girder_elements;
            const std::int32_t eg = (e - 1) / (S::sways - 1) + 1, es = (e - 1) % (S::sways - 1) + 1;
            const bool reversed =
                static_cast<std::size_t>(e) < reversed_.size() && reversed_[static_cast<std::size_t>(e)];
            const double a = S::station(es), b = S::station(es + 1);
            for (std::int32_t g = 1; g <= S::girders; ++g)
                for (std::int32_t s = 1; s <= S::sways; ++s)
                    for (std::int32_t c = 1; c <= 12; ++c) {
                        const double x = S::station(s);
                        double v = 0.0;
                        if (girder && g == eg) v = reversed ? S::reversed_line(c, a, b, x) : S::line(c, a, b, x);
                        f.write_f64(v);
                    }
        }
        f.end_file();
        f.flush();
    }

    std::filesystem::path folder_;
    std::vector<bool> reversed_;  // at [e]: element e turned round
};

}  // namespace ortelan::test
