// Capacities fixed after the pre-scan, the derived-case reset, and the
// allocation and release of the working tables.
#include "model/model.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "runtime/program_end.h"

namespace ortelan {

// Derives the remaining capacities from MAX_ELEMENT, MAX_SWAY and GIRDER_TYPE, so these three must
// hold their final values first. It has to run before allocate_model_arrays, which reads the
// results as table extents.
void set_fixed_capacities(ModelCounts& c) {
    c.MAX_SECTION = c.MAX_ELEMENT;
    c.MAX_MATERIAL = c.MAX_ELEMENT;
    c.MAX_RELEASE_ROW = c.MAX_ELEMENT;
    c.MAX_ELEMENT_PER_NODE = FIXED_ELEMENT_PER_NODE;
    // This becomes the last extent of MEMBER_LOAD_DIR and MEMBER_LOAD_VALUE, so it multiplies with
    // elements and load cases in their full size.
    c.MAX_LOAD_PER_ELEMENT =
        c.GIRDER_TYPE == GIRDER_TIME_DEPENDENT ? FIXED_LOAD_PER_ELEMENT_TIME_DEPENDENT : FIXED_LOAD_PER_ELEMENT;
    c.MAX_IMPACT_GROUP = FIXED_IMPACT_GROUP;
    c.MAX_CASE_NAME = FIXED_CASE_NAME;
    // SPAN_SWAY and SPAN_LANE are sized by MAX_SWAY but IMPACT_SPAN_LENGTH by MAX_SPAN; keeping
    // the two equal lets one span index fit all three.
    c.MAX_SPAN = c.MAX_SWAY;
    c.MAX_INTERVAL = c.MAX_SWAY;
    c.INFLUENCE_BLOCK = FIXED_INFLUENCE_BLOCK;
    c.MAX_FATIGUE_LANE = FIXED_FATIGUE_LANE;
    // This is a count of records, not a capacity: the lane table starts with no lane in use.
    c.NUMBER_FATIGUE_LANE = 0;
}

// Raises the case capacity so that the load and jack lines of a casting step fit, and never lowers
// it. With 8 + 5 lines a capacity of 10 becomes 13, while with 4 + 5 it stays 10. Call it before
// allocation, because a load-case table already held keeps its old extent.
void raise_load_case_capacity_for_casting(ModelCounts& c) {
    if (c.GIRDER_TYPE != GIRDER_BEFORE_COMPOSITE) return;
    // Added in 64 bits, since two large 32-bit capacities can exceed the range of their own type.
    // A sum of 4,000,000,000 is then capped at 2,147,483,647 instead of turning negative.
    const std::int64_t items = std::int64_t{c.MAX_STEP_ITEM_2} + c.MAX_STEP_ITEM_3;
    if (items > c.MAX_LOAD_CASE) c.MAX_LOAD_CASE = static_cast<std::int32_t>(std::min<std::int64_t>(items, INT32_MAX));
}

void reset_load_case_index(LoadCaseIndex& x) {
    x.CASE_MARK_1 = 0;
    x.CASE_MARK_3 = 0;
    x.CASE_MARK_4 = 0;
    x.CASE_MARK_5 = 0;
    x.NUMBER_COMBINATION_MARK = COMBINATION_MARK_COUNT;
    // An array that already has the right extent is kept, so the fill below is what removes the
    // marks of an earlier run.
    if (x.COMBINATION_MARK.extent() != COMBINATION_MARK_COUNT) x.COMBINATION_MARK.resize(COMBINATION_MARK_COUNT);
    x.COMBINATION_MARK.fill(0);
}

// ---------------------------------------------------------------------------
// The catalogue.

namespace {

// Gives a table without records the extent 0. A negative extent would otherwise reach resize or
// turn the byte estimate negative.
std::int64_t clamp_extent(std::int64_t e) { return e < 1 ? 0 : e; }

// Calls f(name, array, extents...) for every table of the catalogue, in the
// catalogue's order, with the extents the capacities of m give now.
template <class F>
void visit_catalogue(Model& m, F&& f) {
    // Capacities are read afresh at each visit, so a change made between two visits alters the
    // extents passed on, though not the arrays already created.
    const ModelCounts& c = m;
    // The capacities are widened to 64 bits here so that products such as 6 * N cannot overflow:
    // 400,000,000 nodes give 2,400,000,000, which is beyond 32 bits.
    const std::int64_t N = c.MAX_NODE;
    const std::int64_t N6 = 6 * N;
    const std::int64_t E = c.MAX_ELEMENT;
    const std::int64_t C = c.MAX_LOAD_CASE;
    const std::int64_t L = c.MAX_LOAD_PER_ELEMENT;
    const std::int64_t G = c.MAX_GIRDER;
    const std::int64_t S = c.MAX_SWAY;
    const std::int64_t LN = c.MAX_LINE;
    const std::int64_t X = c.MAX_CROSS;
    const std::int64_t D = c.MAX_DECK_LOAD;
    const std::int64_t P = c.MAX_POINT_LOAD;

    // NodeTable
    f("NODE_NUMBER", m.NODE_NUMBER, N);
    f("NODE_LLOAD_P1", m.NODE_LLOAD_P1, N, 2);
    f("NODE_SORTED_ORDER", m.NODE_SORTED_ORDER, N);
    f("NODE_COORD", m.NODE_COORD, N, 3);
    f("NODE_UNUSED", m.NODE_UNUSED, N);
    // One row per degree of freedom, not per node: direction 2 of node 3 stands at 6 x 2 + 2 = 14.
    // The load and displacement tables use the same row numbers.
    f("BOUNDARY_CODE", m.BOUNDARY_CODE, N6);
    f("NODE_LOCAL_AXIS", m.NODE_LOCAL_AXIS, N);
    f("NODE_SPRING_K", m.NODE_SPRING_K, N, 6, 6);
    f("NODE_SPRING", m.NODE_SPRING, N);
    f("NODE_INFLUENCE", m.NODE_INFLUENCE, N);
    f("NODE_NAME", m.NODE_NAME, N);
    f("NODE_SWAY_INDEX", m.NODE_SWAY_INDEX, N);
    // ElementTable
    f("ELEMENT_NUMBER", m.ELEMENT_NUMBER, E);
    f("ELEMENT_SECTION", m.ELEMENT_SECTION, E);
    f("ELEMENT_MATERIAL", m.ELEMENT_MATERIAL, E);
    f("ELEMENT_DIRCOS", m.ELEMENT_DIRCOS, E, 3, 3);
    f("ELEMENT_LENGTH", m.ELEMENT_LENGTH, E);
    f("ELEMENT_PLAN_LENGTH", m.ELEMENT_PLAN_LENGTH, E);
    f("ELEMENT_LLOAD_P1", m.ELEMENT_LLOAD_P1, E, 4);
    f("ELEMENT_SORTED_ORDER", m.ELEMENT_SORTED_ORDER, E);
    f("ELEMENT_NODES", m.ELEMENT_NODES, E, 3);
    f("ELEMENT_RELEASE", m.ELEMENT_RELEASE, E, 12);
    f("ELEMENT_WORK_FLAG", m.ELEMENT_WORK_FLAG, E);
    f("ELEMENT_NAME", m.ELEMENT_NAME, E);
    f("ELEMENT_GRID_KIND", m.ELEMENT_GRID_KIND, E);
    f("ELEMENT_IMPACT_GROUP", m.ELEMENT_IMPACT_GROUP, E);
    // SectionTable
    const std::int64_t SC = c.MAX_SECTION;
    // After set_fixed_capacities the section capacity equals the element capacity, so even a
    // separate section for every element fits.
    f("SECTION_NUMBER", m.SECTION_NUMBER, SC);
    f("SECTION_AREA", m.SECTION_AREA, SC);
    f("SECTION_IY", m.SECTION_IY, SC);
    f("SECTION_IZ", m.SECTION_IZ, SC);
    f("SECTION_J", m.SECTION_J, SC);
    f("SECTION_FLAG", m.SECTION_FLAG, SC);
    f("SECTION_NAME", m.SECTION_NAME, SC);
    // MaterialTable
    const std::int64_t MT = c.MAX_MATERIAL;
    f("MATERIAL_NUMBER", m.MATERIAL_NUMBER, MT);
    f("MATERIAL_E", m.MATERIAL_E, MT);
    f("MATERIAL_NU", m.MATERIAL_NU, MT);
    f("MATERIAL_NAME", m.MATERIAL_NAME, MT);
    // SpringElementTable
    f("SPRING_ELEMENT_K", m.SPRING_ELEMENT_K, std::int64_t{c.MAX_SPRING}, 6, 6);
    // LocalAxisTable
    const std::int64_t LA = c.MAX_LOCAL_AXIS;
    f("LOCAL_AXIS_MATRIX", m.LOCAL_AXIS_MATRIX, LA, 3, 3);
    f("LOCAL_AXIS_NAME", m.LOCAL_AXIS_NAME, LA);
    f("LOCAL_AXIS_NUMBER", m.LOCAL_AXIS_NUMBER, LA);
    // LoadCaseTable
    f("LOAD_CASE_NAME", m.LOAD_CASE_NAME, C);
    // This table and the two after it are dense and grow with nodes times cases. For 1000 nodes
    // and 50 cases each holds 6000 x 50 doubles, or 2.4 million bytes.
    f("NODE_LOAD", m.NODE_LOAD, N6, C);
    f("CASE_DISPLACEMENT", m.CASE_DISPLACEMENT, N6, C);
    f("PRESCRIBED_DISP", m.PRESCRIBED_DISP, N6, C);
    f("MEMBER_LOAD_COUNT", m.MEMBER_LOAD_COUNT, E, C);
    // This table and MEMBER_LOAD_VALUE are the lazy ones of the catalogue. With 1000 elements, 50
    // cases and 10 loads each, the values alone would take 1000 x 50 x 4 x 10 x 8 = 16 million
    // bytes if stored densely.
    f("MEMBER_LOAD_DIR", m.MEMBER_LOAD_DIR, E, C, L);
    f("MEMBER_LOAD_VALUE", m.MEMBER_LOAD_VALUE, E, C, 4, L);
    f("FIXED_END_FORCE", m.FIXED_END_FORCE, E, C, 12);
    f("LOAD_CASE_OUTPUT_ORDER", m.LOAD_CASE_OUTPUT_ORDER, C);
    // CaseNameTable
    const std::int64_t CN = c.MAX_CASE_NAME;
    f("CASE_NAME", m.CASE_NAME, CN);
    f("CASE_LABEL", m.CASE_LABEL, CN);
    f("CASE_OUTPUT_ORDER", m.CASE_OUTPUT_ORDER, CN);
    // GridTopology
    f("LINE_NAME", m.LINE_NAME, LN);
    f("CROSS_NAME", m.CROSS_NAME, X);
    f("GIRDER_NAME", m.GIRDER_NAME, G);
    f("SWAY_NAME", m.SWAY_NAME, S);
    f("SWAY_CROSS_INDEX", m.SWAY_CROSS_INDEX, S);
    f("SWAY_SLOPE", m.SWAY_SLOPE, S);
    f("LINE_SWAY_GIVEN", m.LINE_SWAY_GIVEN, LN, S);
    f("SWAY_MINUS_MARK", m.SWAY_MINUS_MARK, S);
    f("SWAY_KIND", m.SWAY_KIND, S);
    f("SWAY_FLAG", m.SWAY_FLAG, S);
    f("GRID_POINT_MAP", m.GRID_POINT_MAP, G, S);
    f("GRID_NODE", m.GRID_NODE, G, S);
    f("GIRDER_ELEMENT", m.GIRDER_ELEMENT, G, S);
    // Cross-beam elements lie between neighbouring girders, hence one row fewer than girders. One
    // girder gives extent 0, and no girder gives -1, which the visitors clamp to 0.
    f("SWAY_ELEMENT", m.SWAY_ELEMENT, G - 1, S);
    // GridGeometry
    f("LINE_POINT", m.LINE_POINT, LN, X, 3);
    f("GIRDER_POINT", m.GIRDER_POINT, G, X, 3);
    f("GIRDER_Z_CORRECTION", m.GIRDER_Z_CORRECTION, G, X);
    f("GIRDER_STATION_COUNT", m.GIRDER_STATION_COUNT, G);
    f("GIRDER_STATION_MAP", m.GIRDER_STATION_MAP, G, S);
    f("LINE_STATION", m.LINE_STATION, LN, S);
    f("GIRDER_STATION_AT_SWAY", m.GIRDER_STATION_AT_SWAY, G, S);
    // DeckLoadTable
    f("DECK_LOAD_KIND", m.DECK_LOAD_KIND, D);
    f("DECK_LOAD_CASE_NAME", m.DECK_LOAD_CASE_NAME, D);
    f("DECK_LOAD_LINES", m.DECK_LOAD_LINES, D, 2);
    f("DECK_LOAD_SURFACE", m.DECK_LOAD_SURFACE, D, 2, S, 2);
    f("DECK_LOAD_VALUE", m.DECK_LOAD_VALUE, D);
    f("DECK_LOAD_LINE", m.DECK_LOAD_LINE, D, S, 2);
    f("DECK_LOAD_INTERVAL", m.DECK_LOAD_INTERVAL, D, S);
    f("DECK_LOAD_CASE", m.DECK_LOAD_CASE, D);
    f("POINT_LOAD_KIND", m.POINT_LOAD_KIND, P);
    f("POINT_LOAD_CASE_NAME", m.POINT_LOAD_CASE_NAME, P);
    f("POINT_LOAD_REF_1", m.POINT_LOAD_REF_1, P, 2);
    f("POINT_LOAD_REF_2", m.POINT_LOAD_REF_2, P, 2);
    // Column 2 does not stay zero: allocate_model_arrays overwrites it with the "not given" mark.
    f("POINT_LOAD_VALUE", m.POINT_LOAD_VALUE, P, 4);
    f("POINT_LOAD_CASE", m.POINT_LOAD_CASE, P);
    // FatigueLaneTable
    const std::int64_t FL = c.MAX_FATIGUE_LANE;
    f("FATIGUE_LANE_NAME", m.FATIGUE_LANE_NAME, FL);
    f("FATIGUE_LANE_LINES", m.FATIGUE_LANE_LINES, FL, 4);
    // SpanTable
    f("IMPACT_SPAN_LENGTH", m.IMPACT_SPAN_LENGTH, std::int64_t{c.MAX_IMPACT_GROUP}, std::int64_t{c.MAX_SPAN});
    // Sized by MAX_SWAY directly, which matches the span capacity only while MAX_SPAN equals
    // MAX_SWAY.
    f("SPAN_SWAY", m.SPAN_SWAY, S, 2);
    f("SPAN_LANE", m.SPAN_LANE, S, 2);
    // LaneCrossSection
    const std::int64_t IV = c.MAX_INTERVAL;
    f("INTERVAL_RANGE", m.INTERVAL_RANGE, IV, 2);
    f("INTERVAL_SECTION_COUNT", m.INTERVAL_SECTION_COUNT, IV);
    f("INTERVAL_SPAN", m.INTERVAL_SPAN, IV);
    f("LANE_SECTION_POSITION", m.LANE_SECTION_POSITION, std::int64_t{c.MAX_LIVE_SECTION});
    // InfluenceWorkspace
    f("IL_WORK_VECTOR_1", m.IL_WORK_VECTOR_1, N6);
    f("IL_WORK_VECTOR_2", m.IL_WORK_VECTOR_2, N6);
    f("IL_ELEMENT_FORCE", m.IL_ELEMENT_FORCE, E, 12);
    f("IL_ALONG_VALUES_1", m.IL_ALONG_VALUES_1, S, 12);
    f("IL_ALONG_VALUES_2", m.IL_ALONG_VALUES_2, S, 12);
    f("IL_ALONG_ORD_A", m.IL_ALONG_ORD_A, S, 12);
    f("IL_ALONG_ORD_B", m.IL_ALONG_ORD_B, S, 12);
    f("IL_ALONG_PAIR_A", m.IL_ALONG_PAIR_A, S, 2);
    f("IL_ALONG_PAIR_B", m.IL_ALONG_PAIR_B, S, 2);
    f("IL_ALONG_POS_A", m.IL_ALONG_POS_A, S);
    f("IL_ALONG_POS_B", m.IL_ALONG_POS_B, S);
    f("IL_ALONG_INT1_A", m.IL_ALONG_INT1_A, S);
    f("IL_ALONG_INT2_A", m.IL_ALONG_INT2_A, S);
    f("IL_ALONG_INT1_B", m.IL_ALONG_INT1_B, S);
    f("IL_ALONG_INT2_B", m.IL_ALONG_INT2_B, S);
    f("LL_STATION_ENVELOPE", m.LL_STATION_ENVELOPE, S, 12, 4);
    // ArchTable
    f("ARCH_INT_1", m.ARCH_INT_1, S);
    f("ARCH_INT_2", m.ARCH_INT_2, S);
    f("ARCH_INT_3", m.ARCH_INT_3, S);
    f("ARCH_INT_4", m.ARCH_INT_4, S);
    f("ARCH_NAME", m.ARCH_NAME, S);
    f("ARCH_REAL_1", m.ARCH_REAL_1, S);
    f("ARCH_REAL_2", m.ARCH_REAL_2, S);
}

// Calls f(array) for every array of the stage and casting tables that the
// release also frees.
template <class F>
void visit_stage_tables(Model& m, F&& f) {
    // The extents of these arrays are set where they are created, so only the arrays are passed
    // on. An array added to one of the stage or casting tables has to be listed here too, or
    // free_model_arrays leaves it held.
    f(m.SLAB_SECTION_AREA), f(m.SLAB_SECTION_IY), f(m.SLAB_SECTION_IZ), f(m.SLAB_SECTION_J);
    f(m.CREEP_SECTION_AREA), f(m.CREEP_SECTION_IY), f(m.CREEP_SECTION_IZ), f(m.CREEP_SECTION_J);
    f(m.SHRINK_SECTION_AREA), f(m.SHRINK_SECTION_IY), f(m.SHRINK_SECTION_IZ), f(m.SHRINK_SECTION_J);
    f(m.PLUS_TEMP_SECTION_AREA), f(m.PLUS_TEMP_SECTION_IY), f(m.PLUS_TEMP_SECTION_IZ), f(m.PLUS_TEMP_SECTION_J);
    f(m.MINUS_TEMP_SECTION_AREA), f(m.MINUS_TEMP_SECTION_IY), f(m.MINUS_TEMP_SECTION_IZ), f(m.MINUS_TEMP_SECTION_J);
    f(m.BASE_SECTION_AREA), f(m.BASE_SECTION_IY), f(m.BASE_SECTION_IZ), f(m.BASE_SECTION_J);
    f(m.CAST_POS_STATION), f(m.CAST_POS_OFFSET), f(m.CAST_POS_SWAY), f(m.CAST_POS_NAME), f(m.CAST_POS_COUNT);
    f(m.STEP_COMPOSITE_COUNT), f(m.STEP_LOAD_COUNT), f(m.STEP_JACK_COUNT);
    f(m.STEP_HEADER_VALUE_1), f(m.STEP_HEADER_VALUE_2), f(m.STEP_TITLE), f(m.STEP_COMPOSITE_NAME);
    f(m.STEP_LOAD_POSITION), f(m.STEP_LOAD_NAME), f(m.STEP_LOAD_VALUE), f(m.STEP_JACK_NAME);
}

// Stops at INT64_MAX instead of wrapping: 3,000,000,000 x 4,000,000,000 is beyond 64 bits and
// gives INT64_MAX. A later factor of 0 still brings the product to 0, as is right for an empty
// table. Operands are expected to be non-negative, which clamp_extent ensures.
std::int64_t saturating_product(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? INT64_MAX : r;
}
// Once the total has reached INT64_MAX, adding further table sizes leaves it there.
std::int64_t saturating_sum(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? INT64_MAX : r;
}

// The overload is picked by the array's type alone; the argument is never read, so an empty array
// serves as well.
template <typename T, int R>
constexpr bool is_lazy(const Array<T, R>&) {
    return false;
}
template <typename T, int R>
constexpr bool is_lazy(const LazyArray<T, R>&) {
    return true;
}

// Estimated bytes per item, used for sizing only. The item type is taken from data() in an
// unevaluated expression, so no array is needed. Plain numbers count at their exact size, and
// other non-trivial types get a flat allowance of 128 bytes.
template <class A>
std::int64_t item_bytes() {
    using T = std::remove_cvref_t<decltype(*std::declval<A&>().data())>;
    if constexpr (std::is_same_v<T, Name20>)
        return sizeof(T) + 32;  // the string object and its heap block
    else if constexpr (std::is_trivially_copyable_v<T>)
        return sizeof(T);
    else
        return sizeof(T) + 128;
}

}  // namespace

// Creates the tables one after another in catalogue order. When one cannot be obtained, those
// before it stay held by m while the ProgramEnd exception travels up.
void allocate_model_arrays(Model& m) {
    visit_catalogue(m, [](const char* name, auto& a, auto... extents) {
        // Makes repeated calls harmless to existing data. It also means that a capacity raised
        // after the first call has no effect on a held table until that table has been released.
        if (is_held(a)) return;
        try {
            a.resize(clamp_extent(extents)...);
        } catch (const std::bad_alloc&) {
            // The table's name goes into the reason, so the user can tell which capacity is too
            // large.
            end_program(EXIT_INPUT_ERROR, std::string("not enough memory for the table ") + name);
        } catch (const std::length_error&) {
            // Standard containers throw length_error, not bad_alloc, when the requested size is
            // beyond what they can ever hold, so both lead to the same end.
            end_program(EXIT_INPUT_ERROR, std::string("not enough memory for the table ") + name);
        }
    });
    // The zero fill would read as a given distance of 0, so this column needs a value above
    // POINT_LOAD_NOT_GIVEN_ABOVE. The loop stands outside the held test and also overwrites
    // distances already read, so call this before the point loads are read.
    if (m.POINT_LOAD_VALUE.extent(2) >= 2)
        for (std::int64_t p = 1; p <= m.POINT_LOAD_VALUE.extent(1); ++p) m.POINT_LOAD_VALUE(p, 2) = POINT_LOAD_NOT_GIVEN;
}

void free_model_arrays(Model& m) {
    // The extents are ignored here, so the release works even when the capacities have changed
    // since allocation.
    visit_catalogue(m, [](const char*, auto& a, auto...) {
        // Clearing a lazy array also drops its held mark, which lets the next
        // allocate_model_arrays create it with the capacities of that time.
        if (is_held(a)) a.clear();
    });
    visit_stage_tables(m, [](auto& a) {
        if (is_held(a)) a.clear();
    });
}

// Walks the same catalogue as the allocation, so the estimate follows any table added there. No
// catalogue table is allocated, which allows a size to be checked before memory is asked for.
std::int64_t model_arrays_bytes(const ModelCounts& c, bool count_lazy) {
    Model probe;
    // Assigns only the ModelCounts part of the probe; its catalogue arrays stay empty and serve
    // just for their types.
    probe.counts() = c;
    std::int64_t total = 0;
    visit_catalogue(probe, [&](const char*, auto& a, auto... extents) {
        // Leaves out MEMBER_LOAD_DIR and MEMBER_LOAD_VALUE, whose full size says little about the
        // memory they will really use.
        if (!count_lazy && is_lazy(a)) return;
        // Saturating: capacities near the 32-bit limit must not wrap round
        // to a small size.
        std::int64_t n = 1;
        ((n = saturating_product(n, clamp_extent(extents))), ...);
        // For NODE_COORD with 1000 nodes, n grows from 1 to 1000 to 3000, and 8 bytes per double
        // add 24,000 to the total. A result of INT64_MAX therefore means "too large to count", and
        // still compares correctly against a limit.
        total = saturating_sum(total, saturating_product(n, item_bytes<std::remove_cvref_t<decltype(a)>>()));
    });
    return total;
}

}  // namespace ortelan
