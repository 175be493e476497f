// Lateral bracing of the stiffening girders (GIRDER_LATERAL, between two
// cross beams, on the grid nodes) and of the arch (AR_LATERAL, between two
// arch cross beams, on the arch nodes). One generator serves both rows; what
// differs between them is held in a small table per kind.
//
// Per pair of neighbouring girders a row makes one panel: a centre node (an
// existing node at the centre point is reused), optionally the two halves of
// a middle cross beam through it, and the diagonals from the centre to the
// corners that the mark of the row asks for.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "grid_convert/generate_general_model.h"
#include "grid_input/arch_reading.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// Distance (sum of the absolute differences of X, Y and Z) within which an
// existing node stands at the centre point and is taken as the centre.
constexpr double SAME_POINT_DISTANCE = 1.0E-8;

// The diagonals in the order they are made: left-upper, right-lower,
// left-lower, right-upper.
enum Diagonal { LEFT_UPPER, RIGHT_LOWER, LEFT_LOWER, RIGHT_UPPER };

// What differs between the two rows.
struct KindTable {
    std::string row_error;        // the row cannot be read
    std::string lookup;           // a front, back or middle name not found
    std::string same_front_back;  // front = back
    std::string middle_is_front;  // middle = front without the front marked
    std::string middle_is_back;   // middle = back without the back marked
    std::string section;          // bracing section not found
    std::string material;         // bracing material not found
    std::string middle_section;   // middle section not found
    std::string middle_material;  // middle material not found
    std::string missing_corner;   // a corner without a node
    std::string name_part;        // the part before the cross-beam name in Q
    std::array<std::string, 4> diagonal;
    ArchCounter middle_counter;
    ArchCounter diagonal_counter;
    std::int32_t centre_base;
};

struct Texts {
    KindTable girder{
        .row_error = to_cp932("225.[ARCH]:  補剛桁横構GIRDER_LATERAL入力エラー  "),
        .lookup = to_cp932("225.[ARCH]: 補剛桁横構GIRDER_LATERAL 横桁名入力エラー  "),
        .same_front_back = to_cp932(" 225.[ARCH]: 補剛桁横構GIRDER_LATERAL 前後横桁名同様"),
        .middle_is_front = to_cp932(" 225.[ARCH]:  補剛桁横構GIRDER_LATERAL  中間横桁名エラー"),
        .middle_is_back = to_cp932(" 225.[ARCH]:  補剛桁横構GIRDER_LATERAL  中間横桁名エラー"),
        .section = to_cp932(" 225.[ARCH] 補剛桁横構GIRDER_LATERAL : Section of "),
        .material = to_cp932(" 225.[ARCH] 補剛桁横構GIRDER_LATERAL : Material of "),
        .middle_section = to_cp932(" 225.[ARCH] 補剛桁横構GIRDER_LATERAL 補剛桁中間横桁: Section of "),
        .middle_material = to_cp932(" 225.[ARCH] 補剛桁横構GIRDER_LATERAL 補剛桁中間横桁: Material of "),
        .missing_corner = to_cp932(" 225.[ARCH]: 補剛桁横構GIRDER_LATERAL 隅の格子点に主桁の節点がない: "),
        .name_part = "-",
        .diagonal = {to_cp932("横構左U"), to_cp932("横構右B"), to_cp932("横構左B"), to_cp932("横構右U")},
        .middle_counter = ArchCounter::GirderLateralMiddle,
        .diagonal_counter = ArchCounter::GirderLateralDiagonal,
        .centre_base = 500000,
    };
    KindTable arch{
        .row_error = to_cp932("225.[ARCH]:  アーチ横構AR_LATERAL入力エラー  "),
        .lookup = to_cp932("225.[ARCH]:  アーチ横構AR_LATERAL 横桁名入力エラー  "),
        .same_front_back = to_cp932(" 225.[ARCH]:  アーチ横構AR_LATERAL前後横桁名同様"),
        .middle_is_front = to_cp932(" 225.[ARCH]:  アーチ横構AR_LATERAL 中間横桁名エラー"),
        .middle_is_back = to_cp932(" 225.[ARCH]:  アーチ横構AR_LATERAL中間横桁名エラー"),
        .section = to_cp932(" 225.[ARCH]アーチ横構AR_LATERAL: Section of "),
        .material = to_cp932(" 225.[ARCH]アーチ横構AR_LATERAL: Material of "),
        .middle_section = to_cp932(" 225.[ARCH]アーチ横構AR_LATERAL中間横桁: Section of "),
        .middle_material = to_cp932(" 225.[ARCH]アーチ横構AR_LATERAL中間横桁: Material of "),
        .missing_corner = to_cp932(" 225.[ARCH]:  アーチ横構AR_LATERAL 隅のアーチ節点が存在しない: "),
        .name_part = "-AR",
        .diagonal = {to_cp932("横構左U"), to_cp932("横構右L"), to_cp932("横構左L"), to_cp932("横構右U")},
        .middle_counter = ArchCounter::ArchLateralMiddle,
        .diagonal_counter = ArchCounter::ArchLateralDiagonal,
        .centre_base = 400000,
    };
    std::string centre = to_cp932("横構");
    std::string middle_upper = to_cp932("横桁U");
    std::string middle_lower = to_cp932("横桁L");
    std::string same_as_front = to_cp932("    前横桁名同様: ");
    std::string same_as_back = to_cp932("    後横桁名同様: ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// A panel corner: the node's number and its point.
struct Corner {
    std::int32_t number = 0;
    ArchPoint point;
};

class LateralRow {
public:
    LateralRow(ArchReading& r, const std::string& row, LateralKind kind)
        : r_(r), m_(r.m), row_(row), kind_(kind), t_(kind == LateralKind::Girder ? texts().girder : texts().arch) {}

    void read() {
        // keyword, front, back, section, material, middle, its section, its material
        std::array<std::string, 8> w;
        FreeReader reader(row_);
        for (std::string& word : w) reader.next_text(word, ARCH_WORD_WIDTH);
        if (!reader.ok()) {
            r_.row_error(t_.row_error, row_);
            return;
        }

        const bool front_marked = starts_with(w[1], "+");
        const bool back_marked = starts_with(w[2], "+");
        if (front_marked) w[1].erase(0, 1);
        if (back_marked) w[2].erase(0, 1);
        mark_ = back_marked ? 2 : front_marked ? 1 : 0;

        front_ = find(w[1]);
        back_ = find(w[2]);
        const bool has_middle = !is_none_word(w[5]);
        middle_ = has_middle ? find(w[5]) : 0;
        if (front_ == 0 || back_ == 0 || (has_middle && middle_ == 0)) return;

        if (front_ == back_) {
            r_.report_error({t_.same_front_back}, row_);
            return;
        }
        if (middle_ == front_ && mark_ != 1) {
            report_middle(t_.middle_is_front, texts().same_as_front);
            return;
        }
        if (middle_ == back_ && mark_ != 2) {
            report_middle(t_.middle_is_back, texts().same_as_back);
            return;
        }

        section_ = r_.find_section(w[3], t_.section, row_);
        material_ = r_.find_material(w[4], t_.material, row_, section_);
        if (middle_ > 0) {
            middle_section_ = r_.find_section(w[6], t_.middle_section, row_);
            middle_material_ = r_.find_material(w[7], t_.middle_material, row_, middle_section_);
        }

        if (section_ <= 0 || m_.NUMBER_GIRDER < 2) return;
        if (!corners_exist()) return;
        for (std::int32_t g = 1; g < m_.NUMBER_GIRDER; ++g) make_panel(g);
    }

private:
    ArchReading& r_;
    Model& m_;
    const std::string& row_;
    const LateralKind kind_;
    const KindTable& t_;

    std::int32_t mark_ = 0;
    // Front, back and middle: cross beams (girders) or ArchTable rows (arch);
    // middle 0 when there is none.
    std::int32_t front_ = 0;
    std::int32_t back_ = 0;
    std::int32_t middle_ = 0;
    std::int32_t section_ = 0;
    std::int32_t material_ = 0;
    std::int32_t middle_section_ = 0;
    std::int32_t middle_material_ = 0;

    bool girders() const { return kind_ == LateralKind::Girder; }

    // A front, back or middle name: its index, 0 (counted and listed) when
    // not found.
    std::int32_t find(std::string_view name) {
        return girders() ? r_.find_name(name, m_.NUMBER_SWAY, m_.SWAY_NAME, t_.lookup)
                         : r_.find_name(name, r_.number_arch, m_.ARCH_NAME, t_.lookup);
    }

    void report_middle(const std::string& text, const std::string& same_as) {
        r_.chk.write_line(free_line({text}));
        r_.chk.write_line(same_as + std::string(trim_right(row_)));
        ++r_.errors;
    }

    // The corner of girder g at `x`; false when no node stands there.
    bool corner(std::int32_t g, std::int32_t x, Corner& c) const {
        if (girders()) {
            if (!r_.grid_point_has_node(g, x)) return false;
            c = {r_.grid_node_number(g, x), r_.girder_point(g, x)};
            return true;
        }
        const std::int32_t v = m_.ARCH_INT_2(x);
        if (v <= 0) return false;
        const std::int32_t number = r_.arch_node_number(g, v);
        const std::int32_t n = r_.made_node(number);
        if (n <= 0 || n >= r_.pass3_first_node) return false;
        c = {number, r_.node_point(n)};
        return true;
    }

    Corner corner(std::int32_t g, std::int32_t x) const {
        Corner c;
        corner(g, x, c);
        return c;
    }

    // The cross-beam part of the generated names: the middle when given,
    // else the front (the part after "-" or "-AR").
    std::string name_tail() const {
        const std::int32_t x = middle_ > 0 ? middle_ : front_;
        return girders() ? m_.SWAY_NAME(x).padded() : arch_name_tail(m_.ARCH_NAME(x));
    }
    std::string place_name(std::int32_t g, std::int32_t x) const {
        const std::string tail = girders() ? m_.SWAY_NAME(x).padded() : m_.ARCH_NAME(x).padded();
        return join_generated_name({m_.GIRDER_NAME(g).padded(), "-", tail});
    }
    std::string member_name(std::string_view label, std::int32_t g) const {
        const std::string tail = name_tail();
        return join_generated_name({label, m_.GIRDER_NAME(g).padded(), t_.name_part, tail});
    }

    // Every corner the row uses has its node; else the error names the first
    // one without.
    bool corners_exist() {
        for (std::int32_t g = 1; g <= m_.NUMBER_GIRDER; ++g)
            for (const std::int32_t x : {front_, back_, middle_}) {
                Corner c;
                if (x <= 0 || corner(g, x, c)) continue;
                r_.report_error({t_.missing_corner + place_name(g, x)}, row_);
                return false;
            }
        return true;
    }

    // The node within SAME_POINT_DISTANCE of p, first from the lowest of the
    // nodes searched; 0 when there is none.
    std::int32_t node_at(const ArchPoint& p) const {
        const std::int32_t first = girders() ? 1 : r_.pass3_first_node;
        for (std::int32_t n = first; n <= m_.NUMBER_NODE; ++n) {
            const double d = std::abs(m_.NODE_COORD(n, 1) - p.x) + std::abs(m_.NODE_COORD(n, 2) - p.y) +
                             std::abs(m_.NODE_COORD(n, 3) - p.z);
            if (d < SAME_POINT_DISTANCE) return n;
        }
        return 0;
    }

    std::int32_t code(std::int32_t g, std::int32_t x) const {
        return r_.grid_code(g, girders() ? x : m_.ARCH_INT_2(x));
    }

    // The panel between girders g and g + 1.
    void make_panel(std::int32_t g) {
        const Corner p1 = corner(g, front_);
        const Corner p2 = corner(g + 1, front_);
        const Corner q1 = corner(g, back_);
        const Corner q2 = corner(g + 1, back_);
        Corner m1, m2;
        ArchPoint centre;
        if (middle_ > 0) {
            m1 = corner(g, middle_);
            m2 = corner(g + 1, middle_);
            centre = {(m1.point.x + m2.point.x) / 2.0, (m1.point.y + m2.point.y) / 2.0,
                      (m1.point.z + m2.point.z) / 2.0};
        } else {
            centre = mean_of_four(p1.point, p2.point, q1.point, q2.point);
        }

        std::int32_t c = node_at(centre);
        if (c == 0) {
            const std::int32_t wanted = t_.centre_base + code(g, middle_ > 0 ? middle_ : front_);
            c = r_.add_free_node(wanted, member_name(texts().centre, g), centre);
        }
        const std::int32_t cn = m_.NODE_NUMBER(c);

        if (middle_ > 0 && middle_section_ > 0) {
            add(t_.middle_counter, texts().middle_upper, g, m1.number, cn, q1.number, middle_section_,
                middle_material_);
            add(t_.middle_counter, texts().middle_lower, g, cn, m2.number, q2.number, middle_section_,
                middle_material_);
        }

        // The ends I, J, K of each diagonal.
        const std::array<std::array<std::int32_t, 3>, 4> ends{{
            {p1.number, cn, q1.number},  // left-upper
            {cn, q2.number, q1.number},  // right-lower
            {p2.number, cn, p1.number},  // left-lower
            {cn, q1.number, p1.number},  // right-upper
        }};
        auto diagonal = [&](Diagonal d) {
            add(t_.diagonal_counter, t_.diagonal[d], g, ends[d][0], ends[d][1], ends[d][2], section_, material_);
        };
        switch (mark_) {
            case 0:
                for (const Diagonal d : {LEFT_UPPER, RIGHT_LOWER, LEFT_LOWER, RIGHT_UPPER}) diagonal(d);
                break;
            case 1:
                for (const Diagonal d : {RIGHT_LOWER, RIGHT_UPPER}) diagonal(d);
                break;
            default:
                for (const Diagonal d : {LEFT_UPPER, LEFT_LOWER}) diagonal(d);
                break;
        }
    }

    void add(ArchCounter counter, std::string_view label, std::int32_t g, std::int32_t i, std::int32_t j,
             std::int32_t k, std::int32_t section, std::int32_t material) {
        r_.add_element(r_.next_element_number(counter), member_name(label, g), i, j, k, section, material);
    }
};

}  // namespace

void read_lateral_row(ArchReading& r, const std::string& row, LateralKind kind) { LateralRow(r, row, kind).read(); }

}  // namespace ortelan
