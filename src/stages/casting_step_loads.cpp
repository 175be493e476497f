// The deck loads of a casting step.
//
// Every casting-load line of the step becomes a deck row (surface or line
// load) over the casting region its position names, or a point load; its
// load name becomes a named load case "Step" + label + "_" + name that the
// lines of the same name share.
#include <cmath>
#include <string>

#include "model/model.h"
#include "stages/casting.h"

namespace ortelan {

namespace {

// Kinds of a casting-load line (the integer part of its eighth value).
constexpr std::int32_t KIND_SURFACE = 1;
constexpr std::int32_t KIND_LINE = 2;
constexpr std::int32_t KIND_POINT = 3;
// Joint offsets at most this are taken as on the cross beam (no partial mark).
constexpr double ON_CROSS_BEAM = 1.0E-16;
constexpr double MM_PER_M = 1000.0;

std::int32_t whole(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

std::int32_t kind_of(const Model& m, std::int32_t step, std::int32_t j) {
    return whole(m.STEP_LOAD_VALUE(step, j, STEP_LOAD_KIND_PLACE));
}

// The position of the named case `name`, appended when it is new.
std::int32_t case_position(Model& m, const Name20& name) {
    for (std::int32_t p = 1; p <= m.NUMBER_CASE_NAME; ++p)
        if (m.CASE_NAME(p) == name) return p;
    m.CASE_NAME(++m.NUMBER_CASE_NAME) = name;
    return m.NUMBER_CASE_NAME;
}

// The deck-load tables at capacities for `deck` rows and `points` point loads,
// one spare each, everything cleared.
void renew_deck_load_tables(Model& m, std::int32_t deck, std::int32_t points) {
    m.NUMBER_DECK_LOAD = deck;
    m.NUMBER_POINT_LOAD = points;
    m.MAX_DECK_LOAD = deck + 1;
    m.MAX_POINT_LOAD = points + 1;
    const std::int32_t d = m.MAX_DECK_LOAD, p = m.MAX_POINT_LOAD, sways = m.MAX_SWAY;
    m.DECK_LOAD_KIND.resize(d);
    m.DECK_LOAD_CASE_NAME.resize(d);
    m.DECK_LOAD_LINES.resize(d, 2);
    m.DECK_LOAD_SURFACE.resize(d, 2, sways, 2);
    m.DECK_LOAD_VALUE.resize(d);
    m.DECK_LOAD_LINE.resize(d, sways, 2);
    m.DECK_LOAD_INTERVAL.resize(d, sways);
    m.DECK_LOAD_CASE.resize(d);
    m.POINT_LOAD_KIND.resize(p);
    m.POINT_LOAD_CASE_NAME.resize(p);
    m.POINT_LOAD_REF_1.resize(p, 2);
    m.POINT_LOAD_REF_2.resize(p, 2);
    m.POINT_LOAD_VALUE.resize(p, 4);
    // As every allocation of the point loads leaves it: the distance along
    // the girder not given.
    for (std::int32_t q = 1; q <= p; ++q) m.POINT_LOAD_VALUE(q, 2) = POINT_LOAD_NOT_GIVEN;
    m.POINT_LOAD_CASE.resize(p);
}

// The casting region of deck row d from position `name`: the girders whose
// position of that name has the same start and end cross beams as the first
// girder that has it; the joints are their mean offsets. `a` and `b` are the
// values of sides 1 and 2 over the region.
void lay_region(Model& m, std::int32_t d, const Name20& name, double a, double b) {
    std::int32_t s0 = 0, s1 = 0, girders = 0;
    double start_sum = 0.0, end_sum = 0.0;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        // A girder without elements has no cross beams of its own.
        if (m.GIRDER_FIRST_PANEL(g) < 1) continue;
        for (std::int32_t k = 1; k <= m.CAST_POS_COUNT(g); ++k) {
            if (!(m.CAST_POS_NAME(g, k) == name)) continue;
            const std::int32_t end = m.CAST_POS_SWAY(g, k);
            const std::int32_t start = k == 1 ? m.GIRDER_FIRST_PANEL(g) : m.CAST_POS_SWAY(g, k - 1);
            if ((s1 != 0 && end != s1) || (s0 != 0 && start != s0)) continue;
            if (s1 == 0) s1 = end;
            if (s0 == 0) s0 = start;
            end_sum += m.CAST_POS_OFFSET(g, k);
            if (k > 1) start_sum += m.CAST_POS_OFFSET(g, k - 1);
            ++girders;
            break;
        }
    }
    if (girders == 0) return;

    const double begin = start_sum / girders, end = end_sum / girders;
    if (begin > ON_CROSS_BEAM) {
        m.DECK_LOAD_LINE(d, s0, 1) = MM_PER_M * begin;
        std::int32_t& code = m.DECK_LOAD_INTERVAL(d, s0);
        code = code == 2 ? 3 : 1;
    }
    if (end > ON_CROSS_BEAM) {
        m.DECK_LOAD_LINE(d, s1, 2) = MM_PER_M * end;
        std::int32_t& code = m.DECK_LOAD_INTERVAL(d, s1);
        code = code == 1 ? 3 : 2;
        // The region reaches into the panel after its end cross beam.
        if (s1 < m.NUMBER_SWAY) ++s1;
    }
    for (std::int32_t s = s0; s <= s1 - 1; ++s) {
        m.DECK_LOAD_SURFACE(d, 1, s, 2) = a;
        m.DECK_LOAD_SURFACE(d, 1, s + 1, 1) = a;
        m.DECK_LOAD_SURFACE(d, 2, s, 2) = b;
        m.DECK_LOAD_SURFACE(d, 2, s + 1, 1) = b;
    }
}

}  // namespace

void build_casting_step_loads(Model& m, std::string_view label, std::int32_t step) {
    const std::int32_t lines = m.STEP_LOAD_COUNT(step);
    std::int32_t points = 0;
    for (std::int32_t j = 1; j <= lines; ++j)
        if (kind_of(m, step, j) == KIND_POINT) ++points;
    renew_deck_load_tables(m, lines - points, points);
    // A casting step has no crowd and no snow.
    m.LIVE_REQUEST_CROWD = 0;
    m.NUMBER_SNOW = 0;
    m.NUMBER_CASE_NAME = 0;

    const std::string head = "Step" + std::string(trim(label)) + "_";
    std::int32_t d = 0, q = 0;
    for (std::int32_t j = 1; j <= lines; ++j) {
        const Name20 case_name(head + std::string(m.STEP_LOAD_NAME(step, j).trimmed()));
        const std::int32_t p = case_position(m, case_name);
        auto v = [&](std::int32_t i) { return m.STEP_LOAD_VALUE(step, j, i); };
        const std::int32_t kind = kind_of(m, step, j);
        if (kind == KIND_POINT) {
            ++q;
            m.POINT_LOAD_CASE(q) = p;
            m.POINT_LOAD_CASE_NAME(q) = case_name;
            m.POINT_LOAD_KIND(q) = m.DECK_LOAD_TYPE_CODE(4);
            m.POINT_LOAD_REF_1(q, 1) = m.POINT_LOAD_REF_1(q, 2) = -whole(v(2));
            m.POINT_LOAD_REF_2(q, 1) = m.POINT_LOAD_REF_2(q, 2) = whole(v(1));
            for (std::int32_t i = 1; i <= 4; ++i) m.POINT_LOAD_VALUE(q, i) = v(i + 2);
            continue;
        }
        ++d;
        m.DECK_LOAD_CASE(d) = p;
        m.DECK_LOAD_CASE_NAME(d) = case_name;
        m.DECK_LOAD_LINES(d, 1) = whole(v(1));
        m.DECK_LOAD_LINES(d, 2) = whole(v(2));
        // A row of another kind stays without kind and intensity.
        double a = 0.0, b = 0.0;
        if (kind == KIND_SURFACE) {
            m.DECK_LOAD_KIND(d) = m.DECK_LOAD_TYPE_CODE(3);
            m.DECK_LOAD_VALUE(d) = v(4);
            a = b = v(3) * v(4);
        } else if (kind == KIND_LINE) {
            m.DECK_LOAD_KIND(d) = m.DECK_LOAD_TYPE_CODE(2);
            a = v(4);
            b = v(3);
        }
        lay_region(m, d, m.STEP_LOAD_POSITION(step, j), a, b);
    }
}

void handle_slab_step(Model&, std::string_view, std::int32_t) {}

void handle_jack_step(Model&, std::string_view, std::int32_t) {}

}  // namespace ortelan
