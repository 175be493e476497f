// Statically determinate slab forces of a composite girder (creep, shrinkage,
// positive and negative temperature difference): the block of one kind
// becomes the concentrated member loads of load case 1 on the girder
// elements. Every girder element is then closed into self-equilibrating
// pairs of end loads, stretch by stretch, and each pair is checked.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/workfile.h"
#include "stages/stage_blocks.h"

namespace ortelan {
namespace {

constexpr std::int32_t CODE_MOMENT = 5;  // moment about the element's y axis
constexpr std::int32_t CODE_AXIAL = 1;
constexpr double AT_POSITION = 1.0E-6;    // positions closer than this coincide
constexpr double PAIR_TOLERANCE = 0.001;  // of a pair's sum; also the axial test of a line

struct KindTexts {
    std::string keyword;
    const char* prefix;   // upper case; compared over its length
    std::string closing;  // after the keyword
};

const KindTexts& kind_texts(std::int32_t kind) {
    static const std::array<KindTexts, 4> TEXTS{{
        {"[GRID_SLAB_CREEP_FORCE]", "[GRID_SLAB_CREEP",
         to_cp932(" 145.クリープ荷重強度(静定力) をチェックしてください！")},
        {"[GRID_SLAB_SHRINK_FORCE]", "[GRID_SLAB_SHRINK",
         to_cp932(" 146.乾燥収縮荷重強度(静定力) をチェックしてください！")},
        {"[GRID_SLAB_PLUS_TEMP_FORCE]", "[GRID_SLAB_PLUS_T",
         to_cp932(" 147.温度差正荷重強度(静定力) をチェックしてください！")},
        {"[GRID_SLAB_MINUS_TEMP_FORCE]", "[GRID_SLAB_MINUS_T",
         to_cp932(" 148.温度差負荷重強度(静定力) をチェックしてください！")},
    }};
    return TEXTS[static_cast<std::size_t>(kind - 1)];
}

// One data line of the block.
struct ForceLine {
    std::string girder, sway;
    double x = 0.0, ml = 0.0, mr = 0.0, pl = 0.0, pr = 0.0;
    bool axial = false;  // read in the form with axial forces
};

// The line in the form with axial forces, else in the moments-only form;
// false when it reads in neither.
bool read_force_line(const std::string& row, ForceLine& out) {
    ForceLine f;
    if (read_free(row, text_item(f.girder, 20), text_item(f.sway, 20), f.x, f.ml, f.mr, f.pl, f.pr)) {
        f.axial = true;
        out = f;
        return true;
    }
    ForceLine m;
    if (read_free(row, text_item(m.girder, 20), text_item(m.sway, 20), m.x, m.ml, m.mr)) {
        out = m;
        return true;
    }
    return false;
}

// One position of an element: its p consecutive slots (moment first).
struct Position {
    double x = 0.0, moment = 0.0, axial = 0.0;
};

// The texts of an unequal pair: the title's end, the second position's
// label and the first position's label.
struct UnequalTexts {
    std::string what, here, before;
};

class SlabForceReader {
public:
    SlabForceReader(Model& m, WorkFileSet& files, std::int32_t& error_count, std::int32_t kind, bool reading)
        : m_(m),
          errors_(error_count),
          texts_(kind_texts(kind)),
          chk_(reading ? &files.chk() : nullptr),
          girders_(m.NUMBER_GIRDER, m.GIRDER_NAME),
          sways_(m.NUMBER_SWAY, m.SWAY_NAME) {
        limit_ = static_cast<std::int32_t>(std::min<std::int64_t>(m.MAX_LOAD_PER_ELEMENT, m.MEMBER_LOAD_DIR.extent(3)));
        keyword_ = texts_.keyword;
        static const std::string GIRDER_ERROR = to_cp932(": 主桁名入力エラー ");
        static const std::string SWAY_ERROR = to_cp932(": 横桁名入力エラー ");
        girder_title_ = keyword_ + GIRDER_ERROR;
        sway_title_ = keyword_ + SWAY_ERROR;
    }

    void clear_member_loads() {
        // Only the slots in use are cleared: every reader stops at the
        // count, and the lazily allocated tables stay uncommitted beyond it.
        for (std::int32_t e = 1; e <= m_.NUMBER_ELEMENT; ++e)
            for (std::int32_t c = 1; c <= m_.MAX_LOAD_CASE; ++c) {
                const std::int32_t used = static_cast<std::int32_t>(
                    std::min<std::int64_t>(m_.MEMBER_LOAD_COUNT(e, c), m_.MEMBER_LOAD_DIR.extent(3)));
                for (std::int32_t k = 1; k <= used; ++k) {
                    m_.MEMBER_LOAD_DIR(e, c, k) = 0;
                    for (int j = 1; j <= 4; ++j) m_.MEMBER_LOAD_VALUE(e, c, j, k) = 0.0;
                }
                m_.MEMBER_LOAD_COUNT(e, c) = 0;
            }
    }

    void store_lines(const std::vector<ForceLine>& lines) {
        // p is decided on the whole block before any line is stored.
        p_ = 1;
        for (const ForceLine& f : lines)
            if (f.axial && (std::fabs(f.pl) > PAIR_TOLERANCE || std::fabs(f.pr) > PAIR_TOLERANCE)) p_ = 2;
        for (const ForceLine& f : lines) store_line(f);
    }

    void pair_girders() {
        for (std::int32_t g = 1; g <= m_.NUMBER_GIRDER; ++g) {
            Position carry;
            for (std::int32_t s = 1; s < m_.NUMBER_SWAY; ++s) {
                const std::int32_t e = panel_element(g, s);
                if (e > 0) close_element(e, carry);
            }
        }
    }

    void check_pairs() {
        static const UnequalTexts MOMENTS{to_cp932(",  MR ≠ -ML"), to_cp932("   MR(本位置) ="),
                                          to_cp932(" ML(前位置) =")};
        static const UnequalTexts AXIAL_FORCES{to_cp932(",  PR ≠ -PL"), to_cp932("   PR(本位置) ="),
                                               to_cp932(" PL(前位置) =")};
        for (std::int32_t g = 1; g <= m_.NUMBER_GIRDER; ++g)
            for (std::int32_t s = 1; s < m_.NUMBER_SWAY; ++s) {
                const std::int32_t e = panel_element(g, s);
                if (e <= 0) continue;
                const std::vector<Position> pos = positions(e);
                for (std::size_t i = 0; i + 1 < pos.size(); i += 2) {
                    if (std::fabs(pos[i].moment + pos[i + 1].moment) > PAIR_TOLERANCE)
                        report_unequal(e, MOMENTS, pos[i + 1].moment, pos[i].moment);
                    if (p_ == 2 && std::fabs(pos[i].axial + pos[i + 1].axial) > PAIR_TOLERANCE)
                        report_unequal(e, AXIAL_FORCES, pos[i + 1].axial, pos[i].axial);
                }
            }
    }

    void write_closing() {
        if (!chk_) return;
        chk_->write_line(blank_line());
        chk_->write_line(free_line({keyword_ + texts_.closing}));
    }

private:
    // The element of girder g in panel s (1..NUMBER_SWAY - 1), or 0.
    std::int32_t panel_element(std::int32_t g, std::int32_t s) const {
        if (s < 1 || s >= m_.NUMBER_SWAY) return 0;
        const std::int32_t e = m_.GIRDER_ELEMENT(g, s);
        return e > 0 ? e : 0;
    }

    void store_line(const ForceLine& f) {
        const std::int32_t g = girders_.find(f.girder, errors_, chk_, girder_title_);
        const std::int32_t s = sways_.find(f.sway, errors_, chk_, sway_title_);
        if (g <= 0 || s <= 0) return;

        std::int32_t e1 = panel_element(g, s);
        double x = f.x;
        if (e1 > 0) {
            // A position beyond the element would be read by the frame core
            // as another place (X <= -0.5 is its J end) or refused later.
            const double length = m_.ELEMENT_LENGTH(e1);
            if (x < -AT_POSITION || x > length + AT_POSITION) {
                report_outside(e1, x, length);
                return;
            }
        } else {
            // No element after cross beam s: the position is the end of the
            // element before it.
            e1 = panel_element(g, s - 1);
            if (e1 <= 0) return;
            x = m_.ELEMENT_LENGTH(e1);
        }

        if (std::fabs(x) >= AT_POSITION) {
            if (!store(e1, x, f.ml, f.pl)) return;
        } else if (const std::int32_t before = panel_element(g, s - 1); before > 0) {
            if (!store(before, m_.ELEMENT_LENGTH(before), f.ml, f.pl)) return;
        }

        if (std::fabs(x - m_.ELEMENT_LENGTH(e1)) < AT_POSITION) {
            if (s >= m_.NUMBER_SWAY) return;
            const std::int32_t after = panel_element(g, s + 1);
            if (after > 0) store(after, 0.0, f.mr, f.pr);
        } else {
            store(e1, x, f.mr, f.pr);
        }
    }

    // Appends one position (p slots) to element t; false, with the load-limit
    // error, when it does not fit.
    bool store(std::int32_t t, double xt, double moment, double axial) {
        const std::int32_t n = m_.MEMBER_LOAD_COUNT(t, 1);
        if (n + p_ > limit_) {
            report_limit(t, false);
            return false;
        }
        set_slot(t, n + 1, CODE_MOMENT, moment, xt);
        if (p_ == 2) set_slot(t, n + 2, CODE_AXIAL, axial, xt);
        m_.MEMBER_LOAD_COUNT(t, 1) = n + p_;
        return true;
    }

    void set_slot(std::int32_t t, std::int32_t k, std::int32_t code, double value, double xt) {
        m_.MEMBER_LOAD_DIR(t, 1, k) = code;
        m_.MEMBER_LOAD_VALUE(t, 1, 1, k) = value;
        m_.MEMBER_LOAD_VALUE(t, 1, 2, k) = value;
        m_.MEMBER_LOAD_VALUE(t, 1, 3, k) = xt;
        m_.MEMBER_LOAD_VALUE(t, 1, 4, k) = xt;
    }

    std::vector<Position> positions(std::int32_t e) const {
        const std::int32_t n = m_.MEMBER_LOAD_COUNT(e, 1);
        std::vector<Position> out;
        for (std::int32_t k = 1; k + p_ - 1 <= n; k += p_)
            out.push_back({m_.MEMBER_LOAD_VALUE(e, 1, 3, k), m_.MEMBER_LOAD_VALUE(e, 1, 1, k),
                           p_ == 2 ? m_.MEMBER_LOAD_VALUE(e, 1, 1, k + 1) : 0.0});
        return out;
    }

    // Writes the positions into the slots of e, p slots each, and sets the count.
    void write_positions(std::int32_t e, const std::vector<Position>& pos) {
        std::int32_t k = 1;
        for (const Position& q : pos) {
            set_slot(e, k, CODE_MOMENT, q.moment, q.x);
            if (p_ == 2) set_slot(e, k + 1, CODE_AXIAL, q.axial, q.x);
            k += p_;
        }
        m_.MEMBER_LOAD_COUNT(e, 1) = static_cast<std::int32_t>(pos.size()) * p_;
    }

    // Sorts the positions of e, completes the missing ends from the carry and
    // the last position, and hands the last position on as the carry.
    void close_element(std::int32_t e, Position& carry) {
        const double length = m_.ELEMENT_LENGTH(e);
        std::vector<Position> pos = positions(e);
        std::stable_sort(pos.begin(), pos.end(), [](const Position& a, const Position& b) { return a.x < b.x; });
        // The sorted order stays even when the ends do not fit: the pair
        // check takes the positions as they lie.
        write_positions(e, pos);

        bool start_missing = false, end_missing = false;
        if (pos.empty()) {
            start_missing = end_missing = true;
        } else if (pos.size() == 1) {
            start_missing = pos[0].x >= AT_POSITION;
            end_missing = !start_missing;
        } else {
            start_missing = std::fabs(pos.front().x) > AT_POSITION;
            end_missing = std::fabs(pos.back().x - length) > AT_POSITION;
        }
        const std::int32_t added = (start_missing ? p_ : 0) + (end_missing ? p_ : 0);
        if (m_.MEMBER_LOAD_COUNT(e, 1) + added > limit_) {
            report_limit(e, true);
            return;
        }
        if (start_missing) pos.insert(pos.begin(), Position{0.0, -carry.moment, -carry.axial});
        if (end_missing) pos.push_back(Position{length, -pos.back().moment, -pos.back().axial});

        write_positions(e, pos);
        carry = pos.back();
        if (p_ == 1) carry.axial = 0.0;
    }

    void report_limit(std::int32_t e, bool pairing) {
        ++errors_;
        if (!chk_) return;
        static const std::string TOO_MANY = to_cp932("     同じ要素に作用する分布荷重数が多すぎる.  ");
        chk_->write_line(blank_line());
        chk_->write_line(free_line({title()}));
        chk_->write_line(free_line({"     MAX of LOAD in an Element =", m_.MAX_LOAD_PER_ELEMENT}));
        chk_->write_line(free_line({TOO_MANY, e}));
        chk_->write_line(free_line({pairing ? "     FOR   ELEM  = " : "     FOR   ELEM  =", m_.ELEMENT_NAME(e)}));
    }

    void report_unequal(std::int32_t e, const UnequalTexts& t, double here_value, double before_value) {
        ++errors_;
        if (!chk_) return;
        chk_->write_line(blank_line());
        chk_->write_line(free_line({title() + t.what}));
        chk_->write_line(free_line({t.here, here_value, t.before, before_value}));
        chk_->write_line(free_line({"     FOR   ELEM  = ", m_.ELEMENT_NAME(e)}));
    }

    void report_outside(std::int32_t e, double x, double length) {
        ++errors_;
        if (!chk_) return;
        chk_->write_line(blank_line());
        chk_->write_line(free_line({title() + ",  X < 0 or X > L"}));
        chk_->write_line(free_line({"   X =", x, "  L =", length}));
        chk_->write_line(free_line({"     FOR   ELEM  = ", m_.ELEMENT_NAME(e)}));
    }

    std::string title() const {
        static const std::string GROUP = to_cp932("145～148.");
        return GROUP + keyword_;
    }

    Model& m_;
    std::int32_t& errors_;
    const KindTexts& texts_;
    TextFile* chk_;
    std::int32_t limit_ = 0;
    std::int32_t p_ = 1;
    std::string keyword_, girder_title_, sway_title_;
    LineNameIndex girders_, sways_;
};

}  // namespace

void read_grid_slab_force(Model& m, WorkFileSet& files, std::int32_t& error_count, std::int32_t section_kind,
                          StageBlockPass pass) {
    if (section_kind < SECTION_KIND_CREEP || section_kind > SECTION_KIND_MINUS_TEMPERATURE) return;
    if (section_kind == SECTION_KIND_MINUS_TEMPERATURE && m.NUMBER_TIME_DEPENDENT_CASE != 4) return;

    const std::int32_t errors_before = error_count;
    SlabForceReader reader(m, files, error_count, section_kind, pass == StageBlockPass::Reading);
    reader.clear_member_loads();

    std::vector<ForceLine> lines;
    for (const std::string& row : read_stage_block_rows(files.input(), kind_texts(section_kind).prefix)) {
        ForceLine f;
        if (read_force_line(row, f)) lines.push_back(std::move(f));
    }
    reader.store_lines(lines);
    reader.pair_girders();
    reader.check_pairs();
    if (error_count != errors_before) reader.write_closing();
}

}  // namespace ortelan
