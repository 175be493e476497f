// The arch ribs: the nodes of the arch cross beams that AR_SWAY rows add
// between and beyond the column positions, their third points, and per girder
// the rib elements through the arch nodes in the arch order; the AR_SECTION
// rows that give the rib elements their sections and materials; and the
// warning for rib elements that no AR_SECTION row covered.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid_input/arch_reading.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

struct Texts {
    std::string rib_joint = to_cp932("～");
    std::string section_row = to_cp932("225.[ARCH]:  アーチ断面 AR_SECTION 入力エラー  ");
    std::string section_girder = to_cp932("225.[ARCH]:  アーチ断面 AR_SECTION 主桁名入力エラー  ");
    std::string section_arch = to_cp932("225.[ARCH]:  アーチ断面 AR_SECTION 横桁名入力エラー  ");
    std::string section_material = to_cp932(" [AR_SECT] 材料名存在しない");
    std::string zero_distance =
        to_cp932("225.[ARCH]: アーチ横桁 AR_SWAY の節点位置を求められない (平面距離が0のアーチ節点)");
    std::string zero_distance_names = to_cp932("   主桁名, アーチ横桁名: ");
    std::string uncovered = to_cp932("225.[ARCH]: 警告: AR_SECTION の無いアーチリブ要素 (断面1, 材料1のまま) 主桁名: ");
    std::string uncovered_count = to_cp932("  要素数:");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

double plan_distance(const ArchPoint& a, const ArchPoint& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The column positions (cross beams with ARCH_INT_1 >= 0) after and before s.
std::int32_t column_position_after(const Model& m, std::int32_t s) {
    for (std::int32_t t = s + 1; t <= m.NUMBER_SWAY; ++t)
        if (m.ARCH_INT_1(t) >= 0) return t;
    return 0;
}

std::int32_t column_position_before(const Model& m, std::int32_t s) {
    for (std::int32_t t = s - 1; t >= 1; --t)
        if (m.ARCH_INT_1(t) >= 0) return t;
    return 0;
}

// The height at the plan position x of the parabola in the plan distance
// through (0, z0), (x1, z1) and (x2, z2); none when a distance it divides by
// is 0.
std::optional<double> parabola_height(double z0, double x1, double z1, double x2, double z2, double x) {
    if (x1 == 0.0 || x2 == 0.0 || x2 - x1 == 0.0) return std::nullopt;
    const double slope1 = (z1 - z0) / x1;
    const double slope2 = (z2 - z0) / x2;
    const double alpha = (slope2 - slope1) / (x2 - x1);
    return z0 + x * (slope2 - alpha * x2) + alpha * x * x;
}

// The point of the arch cross beam at ratio t of the bay from A to B (C the
// third column position or none, `c_after` when it lies after B); none when
// a plan distance it divides by is 0.
std::optional<ArchPoint> arch_point(const ArchReading& r, double t, double h, const ArchPoint& a, const ArchPoint& b,
                                    const std::optional<ArchPoint>& c, bool c_after) {
    ArchPoint p;
    if (t > 0.0 && t < 1.0) {
        p.x = a.x + t * (b.x - a.x);
        p.y = a.y + t * (b.y - a.y);
        if (std::abs(h) > 1.0E-6) {
            p.z = a.z + h;
        } else if (c && c_after) {
            // Origin A: the parabola through A, B and C after B.
            const double xb = plan_distance(a, b);
            const std::optional<double> z = parabola_height(a.z, xb, b.z, plan_distance(a, *c), c->z, t * xb);
            if (!z) return std::nullopt;
            p.z = *z;
        } else if (c) {
            // Origin C: the parabola through C before A, A and B.
            const double xa = plan_distance(*c, a);
            const double xb = plan_distance(*c, b);
            const std::optional<double> z = parabola_height(c->z, xa, a.z, xb, b.z, xa + t * (xb - xa));
            if (!z) return std::nullopt;
            p.z = *z;
        } else {
            p.z = a.z + t * (b.z - a.z);
        }
    } else {
        const double l = plan_distance(a, b);
        if (l == 0.0) return std::nullopt;
        if (t <= 0.0) {
            const ArchExtension& e = r.before_first;
            p = {a.x - (b.x - a.x) * e.distance / l, a.y - (b.y - a.y) * e.distance / l, a.z - e.depth};
        } else {
            const ArchExtension& e = r.after_last;
            p = {b.x + (b.x - a.x) * e.distance / l, b.y + (b.y - a.y) * e.distance / l, b.z - e.depth};
        }
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
    return p;
}

// The name of girder g's node at arch row `row`: the girder, "-AR" and the
// arch name after its "AR".
std::string arch_node_name(const Model& m, std::int32_t g, std::int32_t row) {
    return join_generated_name({m.GIRDER_NAME(g).padded(), "-AR" + arch_name_tail(m.ARCH_NAME(row))});
}

// The node P of girder g at the arch cross beam of AR_SWAY row `row`, and its
// third point. `last_column_node` is the last node made before the ribs: the
// arch nodes of the column positions are looked for among those. False when
// a plan distance the point divides by is 0.
bool add_sway_arch_node(ArchReading& r, std::int32_t g, std::int32_t row, std::int32_t last_column_node) {
    Model& m = r.m;
    const std::int32_t s1 = m.ARCH_INT_3(row);
    const std::int32_t s2 = column_position_after(m, s1);
    if (s2 == 0) return true;
    std::int32_t s3 = column_position_after(m, s2);
    const bool c_after = s3 > 0;
    if (!c_after) s3 = column_position_before(m, s1);

    const std::int32_t v = m.ARCH_INT_2(row);
    const std::string name = arch_node_name(m, g, row);
    auto column_node = [&](std::int32_t s) {
        const std::int32_t n = r.made_node(r.arch_node_number(g, s));
        return n > 0 && n <= last_column_node ? n : 0;
    };
    const std::int32_t a = column_node(s1);
    const std::int32_t b = column_node(s2);
    const std::int32_t c = s3 > 0 ? column_node(s3) : 0;

    std::optional<ArchPoint> p;
    bool placed = true;
    if (a > 0 && b > 0) {
        std::optional<ArchPoint> third;
        if (c > 0) third = r.node_point(c);
        p = arch_point(r, m.ARCH_REAL_1(row), m.ARCH_REAL_2(row), r.node_point(a), r.node_point(b), third, c_after);
        placed = p.has_value();
    }
    // Without A or B (after an error of the column rows), or where the arch
    // nodes coincide in plan, P stands at the origin without a third point;
    // the run stops after the last pass.
    const std::int32_t node = r.add_fixed_node(r.arch_node_number(g, v), name, p.value_or(ArchPoint{}));
    if (node > 0 && p)
        r.add_fixed_node(r.third_point_number(g, v), join_generated_name({"k_", name}), {p->x, p->y, p->z + 10.0});
    return placed;
}

// The error of an AR_SWAY row whose node cannot be placed, listed once for
// the row with the first girder where it failed. The row itself is not kept
// past its pass: its keyword and arch cross-beam name stand for it.
void report_unplaced_arch_node(ArchReading& r, std::int32_t g, std::int32_t row) {
    const Texts& t = texts();
    const std::string arch(r.m.ARCH_NAME(row).trimmed());
    r.report_error({t.zero_distance, t.zero_distance_names + std::string(r.m.GIRDER_NAME(g).trimmed()) + ", " + arch},
                   "AR_SWAY " + arch);
}

// The index of the rib element of girder g starting at position p of the
// arch order.
std::int32_t rib_element(const ArchReading& r, std::int32_t g, std::int32_t p) {
    return r.rib_first_element + (r.number_arch - 1) * (g - 1) + p;
}

// The slot in rib_section of that element.
std::size_t rib_slot(const ArchReading& r, std::int32_t g, std::int32_t p) {
    return static_cast<std::size_t>(rib_element(r, g, p) - r.rib_first_element - 1);
}

// The first position k of the arch order holding arch row `row`, else 0.
std::int32_t arch_position(const Model& m, std::int32_t number_arch, std::int32_t row) {
    for (std::int32_t k = 1; k <= number_arch; ++k)
        if (m.ARCH_INT_4(k) == row) return k;
    return 0;
}

}  // namespace

void generate_arch_ribs(ArchReading& r) {
    Model& m = r.m;
    const std::int32_t na = r.number_arch;
    const std::int32_t last_column_node = m.NUMBER_NODE;
    const std::string& joint = texts().rib_joint;
    // The arch rows whose node could not be placed, listed once each.
    std::vector<bool> reported(static_cast<std::size_t>(na) + 1, false);
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        std::int32_t j = 0;
        for (std::int32_t k = 1; k <= na; ++k) {
            const std::int32_t row = m.ARCH_INT_4(k);
            if (m.ARCH_INT_3(row) > 0 && !add_sway_arch_node(r, g, row, last_column_node) &&
                !reported[static_cast<std::size_t>(row)]) {
                reported[static_cast<std::size_t>(row)] = true;
                report_unplaced_arch_node(r, g, row);
            }
            if (k == na) continue;
            // Every position but the last starts an element, so that the
            // element of girder g at position p is the (p)-th of its girder.
            const std::int32_t next = m.ARCH_INT_4(k + 1);
            const std::int32_t v = m.ARCH_INT_2(row);
            const std::int32_t v_next = m.ARCH_INT_2(next);
            ++j;
            // The second part is joined as one: a character cut off at the
            // end of the first part leaves no room for what follows it.
            const std::string name =
                join_generated_name({arch_node_name(m, g, row), joint + "AR" + arch_name_tail(m.ARCH_NAME(next))});
            r.add_element(100000 + 1000 * g + j, name, r.arch_node_number(g, v), r.arch_node_number(g, v_next),
                          r.third_point_number(g, v), 1, 1);
        }
    }
    const std::int32_t ribs = na > 1 ? m.NUMBER_GIRDER * (na - 1) : 0;
    r.rib_section.assign(static_cast<std::size_t>(ribs), 0);
}

void read_arch_section_row(ArchReading& r, const std::string& row) {
    Model& m = r.m;
    const Texts& t = texts();
    std::string keyword, girder, first, last, material_word;
    double area = 0.0, i2 = 0.0, i1 = 0.0, torsion = 0.0;
    int material = 0;
    // The material is an index when it reads as an integer, else a name.
    auto read_row = [&](auto&& material_item) {
        return read_free(row, text_item(keyword, ARCH_WORD_WIDTH), text_item(girder, ARCH_WORD_WIDTH),
                         text_item(first, ARCH_WORD_WIDTH), text_item(last, ARCH_WORD_WIDTH), area, i2, i1, torsion,
                         material_item);
    };
    if (!read_row(material)) {
        if (!read_row(text_item(material_word, ARCH_WORD_WIDTH))) {
            r.row_error(t.section_row, row);
            return;
        }
        material = find_line_index_silently(material_word, m.NUMBER_MATERIAL, m.MATERIAL_NAME);
        if (material == 0) {
            r.report_not_found(t.section_material, material_word, row);
            return;
        }
    }

    const std::int32_t g = r.find_name(girder, m.NUMBER_GIRDER, m.GIRDER_NAME, t.section_girder);
    const std::int32_t r1 = r.find_name(first, r.number_arch, m.ARCH_NAME, t.section_arch);
    const std::int32_t r2 = r.find_name(last, r.number_arch, m.ARCH_NAME, t.section_arch);
    // Without the whole arch order the rib elements do not exist.
    if (g == 0 || r1 == 0 || r2 == 0 || !r.order_complete || r.rib_section.empty()) return;

    const std::int32_t na = r.number_arch;
    const std::int32_t p1 = arch_position(m, na, r1);
    std::int32_t p2 = arch_position(m, na, r2);
    if (p1 == 0 || p2 == 0) return;
    if (p2 <= p1) p2 = p1 + 1;
    if (p1 >= na) return;
    for (std::int32_t p = p1; p < p2; ++p) {
        const std::int32_t e = rib_element(r, g, p);
        std::int32_t& section = r.rib_section[rib_slot(r, g, p)];
        m.ELEMENT_MATERIAL(e) = material;
        if (section == 0) {
            // The section takes the element's name and number.
            section = r.add_section(m.ELEMENT_NUMBER(e), m.ELEMENT_NAME(e).trimmed(), area, i1, i2, torsion);
        } else {
            // A later row covering the element again gives its section the
            // later constants: a second section of the same number would
            // never be the one analysed.
            m.SECTION_AREA(section) = area;
            m.SECTION_IY(section) = i1;
            m.SECTION_IZ(section) = i2;
            m.SECTION_J(section) = torsion;
        }
        m.ELEMENT_SECTION(e) = section;
    }
}

void warn_uncovered_ribs(ArchReading& r) {
    const Model& m = r.m;
    if (r.rib_section.empty()) return;
    const std::int32_t per_girder = r.number_arch - 1;
    const Texts& t = texts();
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        std::vector<FmtItem> items{t.uncovered, m.GIRDER_NAME(g).trimmed(), t.uncovered_count, 0};
        std::int32_t count = 0;
        for (std::int32_t p = 1; p <= per_girder; ++p) {
            if (r.rib_section[rib_slot(r, g, p)] != 0) continue;
            ++count;
            items.emplace_back(" ");
            items.emplace_back(m.ELEMENT_NAME(rib_element(r, g, p)).trimmed());
        }
        if (count == 0) continue;
        items[3] = count;
        r.chk.write_line(free_line(std::span<const FmtItem>(items)));
    }
}

}  // namespace ortelan
