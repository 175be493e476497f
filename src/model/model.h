#pragma once
// The working tables of one analysis.
//
// The model and its results live in tables of parallel 1-based arrays: entry i
// of every array of a table belongs to record i of that table. Tables refer to
// one another by index, never by user number. Each table is a struct whose
// fields keep the program's upper-case names; the Model inherits all of them,
// so a routine writes `model.NODE_COORD(i, 1)` or `model.MAX_NODE`, and a
// routine that needs one table only can take that table (`NodeTable&`).
//
// Element types:
//   integer  std::int32_t
//   real     double
//   logical  Logical (std::int32_t: -1 true, 0 false, tested on the lowest
//            bit, the form the binary work files use)
//   text     Name20 (20 bytes CP932, blank-padded; a fresh entry is 20
//            blanks), FixedName<40>/<100> for the few wider texts
// Arrays are column-major (first index fastest). "6N" stands for 6 x MAX_NODE,
// one entry per degree of freedom 6 x (node - 1) + d, d = 1..6 for UX, UY, UZ,
// RX, RY, RZ.
//
// allocate_model_arrays creates, zero-filled, every table of the catalogue
// (NodeTable .. ArchTable) that is not held; free_model_arrays releases them
// and the stage and casting tables. The tables marked "allocated by ..." are
// created and released by the step named; they live here so that every table
// of the analysis has one home.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "model/grid_common.h"
#include "model/model_counts.h"
#include "runtime/arrays.h"
#include "runtime/cp932.h"

namespace ortelan {

using Logical = std::int32_t;
inline constexpr Logical LOGICAL_TRUE = -1;
inline constexpr Logical LOGICAL_FALSE = 0;
constexpr Logical to_logical(bool b) { return b ? LOGICAL_TRUE : LOGICAL_FALSE; }
constexpr bool is_true(Logical v) { return (v & 1) != 0; }

// Real that marks a coordinate never given, and a point-load value not given.
inline constexpr double COORDINATE_NOT_GIVEN = 1.0E200;
inline constexpr double POINT_LOAD_NOT_GIVEN = 2.0E100;
// A point-load distance above this was not given (the load stands on its grid node).
inline constexpr double POINT_LOAD_NOT_GIVEN_ABOVE = 1.0E100;

// A 1-based column-major array with the interface of Array<T, R>, for the
// member-load tables whose full size is a product of capacities (elements x
// load cases x loads per element) but whose entries are mostly never written.
// Its memory is obtained zero-filled from the OS and committed page by page on
// first write, so an entry never written costs no memory and reads as 0. What a
// reader sees is exactly what a dense zero-filled array would give.
template <typename T, int R>
class LazyArray {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);

public:
    LazyArray() { bounds_.fill(Bounds{1, 0}); }
    ~LazyArray() { release(); }
    LazyArray(const LazyArray& o) : bounds_(o.bounds_), held_(o.held_) {
        obtain(o.n_);
        if (n_ != 0) std::memcpy(p_, o.p_, n_ * sizeof(T));
    }
    LazyArray& operator=(const LazyArray& o) {
        if (this != &o) {
            LazyArray t(o);
            swap(t);
        }
        return *this;
    }
    LazyArray(LazyArray&& o) noexcept {
        bounds_.fill(Bounds{1, 0});
        swap(o);
    }
    LazyArray& operator=(LazyArray&& o) noexcept {
        swap(o);
        return *this;
    }
    void swap(LazyArray& o) noexcept {
        std::swap(bounds_, o.bounds_);
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
        std::swap(held_, o.held_);
    }

    // Re-creates the array with new extents, every item 0.
    template <typename... I>
        requires(sizeof...(I) == R && (std::is_integral_v<I> && ...))
    void resize(I... extents) {
        std::int64_t e[] = {static_cast<std::int64_t>(extents)...};
        release();
        for (int k = 0; k < R; ++k) bounds_[k] = Bounds{1, e[k]};
        obtain(item_count<R>(bounds_));
        held_ = true;
    }
    void clear() {
        release();
        bounds_.fill(Bounds{1, 0});
        held_ = false;
    }
    // Filling with 0 gives the memory back instead of writing every page.
    void fill(const T& v) {
        if (n_ == 0) return;
        if (v == T{}) {
            std::size_t n = n_;
            release();
            obtain(n);
        } else {
            std::fill(p_, p_ + n_, v);
        }
    }

    // Whether the array has been created (also with an empty extent) and not
    // released since.
    bool held() const { return held_; }
    bool allocated() const { return n_ != 0; }
    bool empty() const { return n_ == 0; }
    std::size_t size() const { return n_; }
    std::int64_t extent(int k = 1) const { return bounds_[k - 1].extent(); }
    std::int64_t lower(int k = 1) const { return bounds_[k - 1].lo; }
    std::int64_t upper(int k = 1) const { return bounds_[k - 1].hi; }
    const std::array<Bounds, R>& bounds() const { return bounds_; }
    T* data() { return p_; }
    const T* data() const { return p_; }
    T* begin() { return p_; }
    T* end() { return p_ + n_; }
    const T* begin() const { return p_; }
    const T* end() const { return p_ + n_; }

    template <typename... I>
        requires(sizeof...(I) == R)
    T& operator()(I... idx) {
        return p_[offset(static_cast<std::int64_t>(idx)...)];
    }
    template <typename... I>
        requires(sizeof...(I) == R)
    const T& operator()(I... idx) const {
        return p_[offset(static_cast<std::int64_t>(idx)...)];
    }
    template <typename... I>
        requires(sizeof...(I) == R)
    T* at_ptr(I... idx) {
        return p_ + offset(static_cast<std::int64_t>(idx)...);
    }
    template <typename... I>
        requires(sizeof...(I) == R)
    bool contains(I... idx) const {
        return within_bounds<R>(bounds_, idx...);
    }

private:
    template <typename... I>
    std::size_t offset(I... idx) const {
        return column_major_offset<R>(bounds_, idx...);
    }
    void obtain(std::size_t n);  // zero-filled memory for n items
    void release();

    std::array<Bounds, R> bounds_;
    T* p_ = nullptr;
    std::size_t n_ = 0;
    bool held_ = false;
};

template <typename T> using LazyCube = LazyArray<T, 3>;
template <typename T> using LazyArr4 = LazyArray<T, 4>;

template <typename T, int R>
void LazyArray<T, R>::obtain(std::size_t n) {
    n_ = 0;
    p_ = nullptr;
    if (n == 0) return;
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    // Sparse blocks of the arrays' zeroed storage: only the rows written take memory.
    p_ = static_cast<T*>(allocate_zeroed_bytes(n * sizeof(T), true));
    n_ = n;
}
template <typename T, int R>
void LazyArray<T, R>::release() {
    release_zeroed_bytes(p_, n_ * sizeof(T));
    p_ = nullptr;
    n_ = 0;
}

// Whether an array is held: created (even with an empty extent) and not
// released since. A dense array counts as held when it has items or was given
// bounds other than the empty default.
template <typename T, int R>
bool is_held(const Array<T, R>& a) {
    if (a.allocated()) return true;
    for (const auto& b : a.bounds())
        if (b.lo != 1 || b.hi != 0) return true;
    return false;
}
template <typename T, int R>
bool is_held(const LazyArray<T, R>& a) {
    return a.held();
}

// ============================================================================
// Tables allocated by allocate_model_arrays (extents in brackets).
// ============================================================================

// Nodes, records 1..NUMBER_NODE of MAX_NODE.
struct NodeTable {
    Vec<std::int32_t> NODE_NUMBER;        // [MAX_NODE] user node number (permuted by the renumbering)
    Mat<double> NODE_LLOAD_P1;            // [MAX_NODE, 2] the two L live-load intensities p1
    Vec<std::int32_t> NODE_SORTED_ORDER;  // [MAX_NODE] node indices in ascending number order
    Mat<double> NODE_COORD;               // [MAX_NODE, 3] X, Y, Z
    Vec<Logical> NODE_UNUSED;             // [MAX_NODE] belongs to no element
    Vec<std::int32_t> BOUNDARY_CODE;      // [6N] 0 free, 1 fixed, 2 prescribed, 3 spring
    Vec<std::int32_t> NODE_LOCAL_AXIS;    // [MAX_NODE] LocalAxisTable index, 0 global axes
    Cube<double> NODE_SPRING_K;           // [MAX_NODE, 6, 6] 6x6 support spring of spring set s
    Vec<std::int32_t> NODE_SPRING;        // [MAX_NODE] spring set of the node, 0 none
    Vec<Logical> NODE_INFLUENCE;          // [MAX_NODE] a unit influence load is applied here
    Vec<Name20> NODE_NAME;                // [MAX_NODE] node name (also third-point keywords)
    Vec<std::int32_t> NODE_SWAY_INDEX;    // [MAX_NODE] cross-beam index of a deck grid node, else 0
};

// Elements, records 1..NUMBER_ELEMENT of MAX_ELEMENT.
struct ElementTable {
    Vec<std::int32_t> ELEMENT_NUMBER;        // [MAX_ELEMENT] user element number
    Vec<std::int32_t> ELEMENT_SECTION;       // [MAX_ELEMENT] SectionTable index
    Vec<std::int32_t> ELEMENT_MATERIAL;      // [MAX_ELEMENT] MaterialTable index; < 0: -(SPRING_ELEMENT_K row)
    Cube<double> ELEMENT_DIRCOS;             // [MAX_ELEMENT, 3, 3] direction cosines of the element axes
    Vec<double> ELEMENT_LENGTH;              // [MAX_ELEMENT]
    Vec<double> ELEMENT_PLAN_LENGTH;         // [MAX_ELEMENT] horizontal projection of the length
    Mat<double> ELEMENT_LLOAD_P1;            // [MAX_ELEMENT, 4] four L live-load p1 values
    Vec<std::int32_t> ELEMENT_SORTED_ORDER;  // [MAX_ELEMENT] element indices in ascending number order
    Mat<std::int32_t> ELEMENT_NODES;         // [MAX_ELEMENT, 3] node indices I, J, third point K
    Mat<std::int32_t> ELEMENT_RELEASE;       // [MAX_ELEMENT, 12] end releases (1-6 end I, 7-12 end J)
    Vec<std::int32_t> ELEMENT_WORK_FLAG;     // [MAX_ELEMENT] left by element stiffness for the end forces
    Vec<Name20> ELEMENT_NAME;                // [MAX_ELEMENT]
    Vec<std::int32_t> ELEMENT_GRID_KIND;     // [MAX_ELEMENT] 1 girder/cross-beam element of the grid, else 0
    Vec<std::int32_t> ELEMENT_IMPACT_GROUP;  // [MAX_ELEMENT] row of IMPACT_SPAN_LENGTH (1 = span lengths)
};

// Sections, records 1..NUMBER_SECTION of MAX_SECTION.
struct SectionTable {
    Vec<std::int32_t> SECTION_NUMBER;  // [MAX_SECTION]
    Vec<double> SECTION_AREA;          // [MAX_SECTION] A
    Vec<double> SECTION_IY;            // [MAX_SECTION] Iy
    Vec<double> SECTION_IZ;            // [MAX_SECTION] Iz
    Vec<double> SECTION_J;             // [MAX_SECTION] J
    Vec<Logical> SECTION_FLAG;         // [MAX_SECTION] cleared by the driver, set by the grid conversion
    Vec<Name20> SECTION_NAME;          // [MAX_SECTION]
};

// Materials, records 1..NUMBER_MATERIAL of MAX_MATERIAL.
struct MaterialTable {
    Vec<std::int32_t> MATERIAL_NUMBER;  // [MAX_MATERIAL]
    Vec<double> MATERIAL_E;             // [MAX_MATERIAL] Young's modulus
    Vec<double> MATERIAL_NU;            // [MAX_MATERIAL] Poisson's ratio (or G when given so)
    Vec<Name20> MATERIAL_NAME;          // [MAX_MATERIAL]
};

struct SpringElementTable {
    Cube<double> SPRING_ELEMENT_K;  // [MAX_SPRING, 6, 6] coupling stiffness of each spring element
};

// Nodal local axes, records 1..NUMBER_LOCAL_AXIS of MAX_LOCAL_AXIS.
struct LocalAxisTable {
    Cube<double> LOCAL_AXIS_MATRIX;       // [MAX_LOCAL_AXIS, 3, 3] direction cosines
    Vec<Name20> LOCAL_AXIS_NAME;          // [MAX_LOCAL_AXIS]
    Vec<std::int32_t> LOCAL_AXIS_NUMBER;  // [MAX_LOCAL_AXIS] the entry's id
};

// Basic load cases 1..NUMBER_LOAD_CASE of MAX_LOAD_CASE (C).
// MEMBER_LOAD_DIR and MEMBER_LOAD_VALUE are LazyArrays: dense to the reader,
// but an entry never written takes no memory (a list place l of an element is
// only ever written when the element has l loads in the case).
struct LoadCaseTable {
    Vec<Name20> LOAD_CASE_NAME;             // [C]
    Mat<double> NODE_LOAD;                  // [6N, C] FX, FY, FZ, MX, MY, MZ per degree of freedom
    Mat<double> CASE_DISPLACEMENT;          // [6N, C] solution vector
    Mat<double> PRESCRIBED_DISP;            // [6N, C] prescribed displacements
    Mat<std::int32_t> MEMBER_LOAD_COUNT;    // [MAX_ELEMENT, C] member loads of the element in the case
    LazyCube<std::int32_t> MEMBER_LOAD_DIR;  // [MAX_ELEMENT, C, MAX_LOAD_PER_ELEMENT] direction/kind code
    LazyArr4<double> MEMBER_LOAD_VALUE;     // [MAX_ELEMENT, C, 4, MAX_LOAD_PER_ELEMENT] F_Begin, F_End, X_Begin, X_End
    Cube<double> FIXED_END_FORCE;           // [MAX_ELEMENT, C, 12]
    Vec<std::int32_t> LOAD_CASE_OUTPUT_ORDER;  // [C]
    // allocated by the solution phase around its listings:
    Cube<double> CASE_NODE_RESULT;    // [NUMBER_NODE, MAX_LOAD_CASE, 6]
    Cube<double> CASE_ELEMENT_FORCE;  // [NUMBER_ELEMENT, MAX_LOAD_CASE, 12]
};

// Named load cases 1..NUMBER_CASE_NAME of MAX_CASE_NAME (4001).
struct CaseNameTable {
    Vec<Name20> CASE_NAME;                // [MAX_CASE_NAME]
    Vec<Name20> CASE_LABEL;               // [MAX_CASE_NAME] copy kept while the result views run
    Vec<std::int32_t> CASE_OUTPUT_ORDER;  // [MAX_CASE_NAME]
};

// Deck grid: girders (MAX_GIRDER), cross beams (MAX_SWAY), deck lines
// (MAX_LINE), cross lines (MAX_CROSS). Maps hold -1 where nothing is assigned
// (the grid reading sets them so).
struct GridTopology {
    Vec<Name20> LINE_NAME;               // [MAX_LINE] deck-line names, girder lines included
    Vec<Name20> CROSS_NAME;              // [MAX_CROSS]
    Vec<Name20> GIRDER_NAME;             // [MAX_GIRDER]
    Vec<Name20> SWAY_NAME;               // [MAX_SWAY]
    Vec<std::int32_t> SWAY_CROSS_INDEX;  // [MAX_SWAY] index in the cross-line list, 0 while not listed
    Vec<double> SWAY_SLOPE;              // [MAX_SWAY] plan slope dy/dx
    Mat<Logical> LINE_SWAY_GIVEN;        // [MAX_LINE, MAX_SWAY]
    Vec<Logical> SWAY_MINUS_MARK;        // [MAX_SWAY] named with a leading "-"
    Vec<std::int32_t> SWAY_KIND;         // [MAX_SWAY] 0, 1, 2
    Vec<Logical> SWAY_FLAG;              // [MAX_SWAY]
    Mat<std::int32_t> GRID_POINT_MAP;    // [MAX_GIRDER, MAX_SWAY]
    Mat<std::int32_t> GRID_NODE;         // [MAX_GIRDER, MAX_SWAY] node of grid point (g, s), -1 none
    Mat<std::int32_t> GIRDER_ELEMENT;    // [MAX_GIRDER, MAX_SWAY] element of girder g in panel s
    Mat<std::int32_t> SWAY_ELEMENT;      // [MAX_GIRDER - 1, MAX_SWAY] element of cross beam s, g..g+1
};

// Deck grid geometry. A coordinate never given holds no marker: it stays 0.0
// as allocated. While a grid input is read, GRID_NODE(g, s) (1 given, -1 not)
// and LINE_STATION(l, s) (1.0 given, negative not) tell which points of the
// cross beams were given; the missing-intersection report and the topology
// check then reuse both tables.
struct GridGeometry {
    Cube<double> LINE_POINT;                  // [MAX_LINE, MAX_CROSS, 3]
    Cube<double> GIRDER_POINT;                // [MAX_GIRDER, MAX_CROSS, 3]
    Mat<double> GIRDER_Z_CORRECTION;          // [MAX_GIRDER, MAX_CROSS]
    Vec<std::int32_t> GIRDER_STATION_COUNT;   // [MAX_GIRDER]
    Mat<std::int32_t> GIRDER_STATION_MAP;     // [MAX_GIRDER, MAX_SWAY]
    Mat<double> LINE_STATION;                 // [MAX_LINE, MAX_SWAY]
    Mat<double> GIRDER_STATION_AT_SWAY;       // [MAX_GIRDER, MAX_SWAY]
};

// Snow strips a grid input can give.
inline constexpr std::int32_t MAX_SNOW = 100;

// Deck loads: distributed 1..NUMBER_DECK_LOAD of MAX_DECK_LOAD (D), point
// loads 1..NUMBER_POINT_LOAD of MAX_POINT_LOAD (P).
struct DeckLoadTable {
    Vec<std::int32_t> DECK_LOAD_KIND;       // [D]
    Vec<Name20> DECK_LOAD_CASE_NAME;        // [D]
    Mat<std::int32_t> DECK_LOAD_LINES;      // [D, 2] left and right deck line
    Arr4<double> DECK_LOAD_SURFACE;         // [D, 2, MAX_SWAY, 2] side, interval, start/end
    Vec<double> DECK_LOAD_VALUE;            // [D]
    Cube<double> DECK_LOAD_LINE;            // [D, MAX_SWAY, 2] interval, start/end
    Mat<std::int32_t> DECK_LOAD_INTERVAL;   // [D, MAX_SWAY]
    Vec<std::int32_t> DECK_LOAD_CASE;       // [D] CaseNameTable index
    Vec<std::int32_t> POINT_LOAD_KIND;      // [P]
    Vec<Name20> POINT_LOAD_CASE_NAME;       // [P]
    Mat<std::int32_t> POINT_LOAD_REF_1;     // [P, 2] both minus the girder index
    Mat<std::int32_t> POINT_LOAD_REF_2;     // [P, 2] both the cross-beam index
    Mat<double> POINT_LOAD_VALUE;           // [P, 4] (p, 2) preset to 2.0E100 by every allocation call
    Vec<std::int32_t> POINT_LOAD_CASE;      // [P] CaseNameTable index

    // Fixed tables, set by the deck-load reader at every start.
    Vec<std::int32_t> DECK_LOAD_TYPE_CODE = Vec<std::int32_t>(4);  // 1 strip line, 2 line, 3 surface, 4 point
    std::int32_t DECK_LOAD_NEW_FORM = 0;                             // 1: block header "[GRID_LOAD_NEW"
    // Live-load requests: 0 none, 1 requested, 2 with a second carriageway.
    std::int32_t LIVE_REQUEST_CROWD = 0;
    std::int32_t LIVE_REQUEST_BL = 0;
    std::int32_t LIVE_REQUEST_AL = 0;
    std::int32_t LIVE_REQUEST_BT = 0;
    std::int32_t LIVE_REQUEST_AT = 0;
    // Per live kind 1 crowd, 2 BL, 3 AL, 4 BT, 5 AT the line references of the
    // first carriageway's edges (1, 2) and the second's (3, 4); 0 not given.
    Mat<std::int32_t> LIVE_LANE_LINE = Mat<std::int32_t>(5, 4);
    Mat<std::int32_t> SNOW_LINE = Mat<std::int32_t>(MAX_SNOW, 2);  // bounding line references
    Vec<double> SNOW_LOAD = Vec<double>(MAX_SNOW);                  // kN/m2
    std::int32_t NUMBER_SNOW = 0;
};

// Settings of the fatigue design, given by the fatigue block's settings row.
struct FatigueSettings {
    std::int32_t FATIGUE_COUNT = 2000;
    double FATIGUE_FACTOR_1 = 1.0;
    Logical FATIGUE_OMIT_CURVES = LOGICAL_TRUE;  // false: the variation curves are listed too
    double FATIGUE_FACTOR_2 = 1.0;
};

// Fatigue lanes 1..NUMBER_FATIGUE_LANE of MAX_FATIGUE_LANE (100).
struct FatigueLaneTable {
    Vec<Name20> FATIGUE_LANE_NAME;         // [MAX_FATIGUE_LANE]
    Mat<std::int32_t> FATIGUE_LANE_LINES;  // [MAX_FATIGUE_LANE, 4] left, right line, first, last cross beam
};

struct SpanTable {
    Mat<double> IMPACT_SPAN_LENGTH;  // [MAX_IMPACT_GROUP, MAX_SPAN] row 1 span lengths, 2.. impact groups
    Mat<std::int32_t> SPAN_SWAY;     // [MAX_SWAY, 2] the two cross beams bounding each span
    Mat<double> SPAN_LANE;           // [MAX_SWAY, 2] plan X, Y of the carriageway's reference point
};

struct LaneCrossSection {
    // The live-load kind whose sections the tables hold (2 B L load, 3 A L
    // load, 4 B T load, 5 A T load) and its edge-line ids left to right:
    // 1, 2 the carriageway nearer the top-most line, 3, 4 the other (0 none).
    std::int32_t LIVE_KIND = 0;
    Vec<std::int32_t> LIVE_EDGE_LINE = Vec<std::int32_t>(4);
    Mat<std::int32_t> INTERVAL_RANGE;          // [MAX_INTERVAL, 2]
    Vec<std::int32_t> INTERVAL_SECTION_COUNT;  // [MAX_INTERVAL]
    Vec<std::int32_t> INTERVAL_SPAN;           // [MAX_INTERVAL] the span the interval was built from
    Vec<double> LANE_SECTION_POSITION;         // [MAX_LIVE_SECTION]
    // allocated by the live-load loop:
    Vec<std::int32_t> LANE_SECTION_FLAG;         // [MAX_LIVE_SECTION] points (negated: uniform section)
    Vec<std::int32_t> LANE_SECTION_FIRST_COUNT;  // [MAX_LIVE_SECTION] points of the first carriageway
    Mat<std::int32_t> LANE_SECTION_REF_1;  // [MAX_LIVE_SECTION, MAX_GIRDER + 5]
    Mat<std::int32_t> LANE_SECTION_REF_2;  // [MAX_LIVE_SECTION, MAX_GIRDER + 5]
    Mat<double> LANE_SECTION_X_1;          // [MAX_LIVE_SECTION, MAX_GIRDER + 5]
    Mat<double> LANE_SECTION_X_2;          // [MAX_LIVE_SECTION, MAX_GIRDER + 5]
    Mat<double> LANE_SECTION_VALUES_1;     // [MAX_LIVE_SECTION, 12]
    Mat<double> LANE_SECTION_VALUES_2;     // [MAX_LIVE_SECTION, 12]
};

struct InfluenceWorkspace {
    Vec<double> IL_WORK_VECTOR_1;      // [6N]
    Vec<double> IL_WORK_VECTOR_2;      // [6N]
    Mat<double> IL_ELEMENT_FORCE;      // [MAX_ELEMENT, 12]
    Mat<double> IL_ALONG_VALUES_1;     // [MAX_SWAY, 12]
    Mat<double> IL_ALONG_VALUES_2;     // [MAX_SWAY, 12]
    Mat<double> IL_ALONG_ORD_A;        // [MAX_SWAY, 12]
    Mat<double> IL_ALONG_ORD_B;        // [MAX_SWAY, 12]
    Mat<double> IL_ALONG_PAIR_A;       // [MAX_SWAY, 2]
    Mat<double> IL_ALONG_PAIR_B;       // [MAX_SWAY, 2]
    Vec<double> IL_ALONG_POS_A;        // [MAX_SWAY]
    Vec<double> IL_ALONG_POS_B;        // [MAX_SWAY]
    Vec<std::int32_t> IL_ALONG_INT1_A;  // [MAX_SWAY]
    Vec<std::int32_t> IL_ALONG_INT2_A;  // [MAX_SWAY]
    Vec<std::int32_t> IL_ALONG_INT1_B;  // [MAX_SWAY]
    Vec<std::int32_t> IL_ALONG_INT2_B;  // [MAX_SWAY]
    Cube<double> LL_STATION_ENVELOPE;  // [MAX_SWAY, 12, 4]
    // allocated by the solution and influence phases:
    Vec<double> IL_DISP_VECTOR;      // [6N]
    Mat<double> IL_ELEMENT_WORK;     // [MAX_ELEMENT, 12]
    Cube<double> IL_BLOCK_NODE;      // [NUMBER_NODE, INFLUENCE_BLOCK, 6]
    Cube<double> IL_BLOCK_REACTION;  // [NUMBER_NODE, INFLUENCE_BLOCK, 6]
    Cube<double> IL_BLOCK_FORCE;     // [NUMBER_NODE, INFLUENCE_BLOCK, 12]
};

// One entry per cross beam, filled by the [ARCH] reader.
struct ArchTable {
    Vec<std::int32_t> ARCH_INT_1;  // [MAX_SWAY]
    Vec<std::int32_t> ARCH_INT_2;  // [MAX_SWAY]
    Vec<std::int32_t> ARCH_INT_3;  // [MAX_SWAY]
    Vec<std::int32_t> ARCH_INT_4;  // [MAX_SWAY]
    Vec<Name20> ARCH_NAME;         // [MAX_SWAY]
    Vec<double> ARCH_REAL_1;       // [MAX_SWAY] AR_SWAY ratio
    Vec<double> ARCH_REAL_2;       // [MAX_SWAY]
};

// ============================================================================
// Tables allocated by the construction-stage set-up (released also by
// free_model_arrays).
// ============================================================================

// Section constants per stage kind, each [NUMBER_SECTION].
struct StageSectionTable {
    Vec<double> SLAB_SECTION_AREA, SLAB_SECTION_IY, SLAB_SECTION_IZ, SLAB_SECTION_J;
    Vec<double> CREEP_SECTION_AREA, CREEP_SECTION_IY, CREEP_SECTION_IZ, CREEP_SECTION_J;
    Vec<double> SHRINK_SECTION_AREA, SHRINK_SECTION_IY, SHRINK_SECTION_IZ, SHRINK_SECTION_J;
    Vec<double> PLUS_TEMP_SECTION_AREA, PLUS_TEMP_SECTION_IY, PLUS_TEMP_SECTION_IZ, PLUS_TEMP_SECTION_J;
    Vec<double> MINUS_TEMP_SECTION_AREA, MINUS_TEMP_SECTION_IY, MINUS_TEMP_SECTION_IZ, MINUS_TEMP_SECTION_J;
    Vec<double> BASE_SECTION_AREA, BASE_SECTION_IY, BASE_SECTION_IZ, BASE_SECTION_J;
};

// Slab-casting positions per girder g in slots k = 1..CAST_POS_COUNT(g),
// ordered along the girder once read.
struct CastingPositionTable {
    Vec<std::int32_t> CAST_POS_COUNT;  // [NUMBER_GIRDER]
    Mat<Name20> CAST_POS_NAME;         // [NUMBER_GIRDER, NUMBER_CASTING_POSITION]
    Mat<std::int32_t> CAST_POS_SWAY;   // [NUMBER_GIRDER, NUMBER_CASTING_POSITION] cross beam s of the panel
    Mat<double> CAST_POS_OFFSET;       // [NUMBER_GIRDER, NUMBER_CASTING_POSITION] plan distance beyond s, m
    Mat<double> CAST_POS_STATION;      // [NUMBER_GIRDER, NUMBER_CASTING_POSITION] station method only
};

// Slab-casting steps i = 1..NUMBER_CASTING_STEP and their lines j.
struct CastingStepTable {
    Vec<std::int32_t> STEP_COMPOSITE_COUNT;  // [NUMBER_CASTING_STEP] composite lines
    Vec<std::int32_t> STEP_LOAD_COUNT;       // [NUMBER_CASTING_STEP] casting-load lines
    Vec<std::int32_t> STEP_JACK_COUNT;       // [NUMBER_CASTING_STEP] jack lines
    Vec<std::int32_t> STEP_HEADER_VALUE_1;   // [NUMBER_CASTING_STEP] (0 until read)
    Vec<std::int32_t> STEP_HEADER_VALUE_2;   // [NUMBER_CASTING_STEP] (999 until read)
    Vec<FixedName<100>> STEP_TITLE;          // [NUMBER_CASTING_STEP]
    Mat<Name20> STEP_COMPOSITE_NAME;         // [NUMBER_CASTING_STEP, MAX_STEP_ITEM_1] casting-position name
    Mat<Name20> STEP_LOAD_POSITION;          // [NUMBER_CASTING_STEP, MAX_STEP_ITEM_2] casting-position name
    Mat<Name20> STEP_LOAD_NAME;              // [NUMBER_CASTING_STEP, MAX_STEP_ITEM_2]
    Cube<double> STEP_LOAD_VALUE;            // [NUMBER_CASTING_STEP, MAX_STEP_ITEM_2, max(8, NUMBER_GIRDER)]
    Mat<FixedName<40>> STEP_JACK_NAME;       // [NUMBER_CASTING_STEP, MAX_STEP_ITEM_3]
    // The casting-load input method of the step block: a text beginning with
    // "面" (the default "面荷重") reads typed loads, any other per-girder values.
    Name20 STEP_LOAD_METHOD;
};

// ============================================================================
// Tables allocated and released by the driver and the calculation steps
// (not touched by allocate_model_arrays / free_model_arrays).
// ============================================================================

// Simultaneous-state requests 1..NUMBER_SAME_TIME: the extreme of one
// component at a node or element, with the values of up to five further ones
// in the same state. Created by the simultaneous-state reader with exactly the
// rows it counted, and rebuilt by it in every run.
struct SameTimeTable {
    Vec<Name20> SAME_TIME_NAME;          // [NUMBER_SAME_TIME] label of the request
    Vec<std::int32_t> SAME_TIME_KIND;    // [NUMBER_SAME_TIME] 1 displacement, 2 reaction, 3 section force
    Vec<std::int32_t> SAME_TIME_INT_2;   // [NUMBER_SAME_TIME] node index (kinds 1, 2), element index (kind 3)
    Vec<std::int32_t> SAME_TIME_INT_3;   // [NUMBER_SAME_TIME] 1 maximum, 2 minimum
    Vec<std::int32_t> SAME_TIME_INT_4;   // [NUMBER_SAME_TIME] component 1..6; kind 3: 1..6 end I, 7..12 end J
    Mat<std::int32_t> SAME_TIME_OTHERS;  // [NUMBER_SAME_TIME, 5] further nodes or elements, 0 none
    std::int32_t NUMBER_SAME_TIME = 0;
    std::int32_t NUMBER_SAME_TIME_DISP = 0;
    std::int32_t NUMBER_SAME_TIME_REACTION = 0;
    std::int32_t NUMBER_SAME_TIME_FORCE = 0;
};

struct CastingState {
    Vec<double> CAST_LENGTH;              // [NUMBER_ELEMENT]
    Mat<std::int32_t> CAST_ELEMENT_STEP;  // [NUMBER_ELEMENT, 2]
    Mat<double> CAST_PANEL_POSITION;      // [NUMBER_GIRDER, NUMBER_SWAY - 1]
    Cube<std::int32_t> CAST_PANEL_STEP;   // [NUMBER_GIRDER, NUMBER_SWAY - 1, 2]
    Vec<std::int32_t> CAST_STEP_FLAG;     // [NUMBER_CASTING_STEP]
    Vec<Name20> CASTING_CASE_NAMES;       // [NUMBER_CASTING_LOAD]
};

// Work of the stage close of a slab-casting run, kept from its first stage to
// its last (created by combine_result_cases at stage 1).
struct CombinationWork {
    Mat<double> COMBINE_WORK_1;   // [NUMBER_NODE, 6] running sum of the reaction cases of the casting steps
    Mat<double> COMBINE_WORK_2;   // [NUMBER_NODE, 6] running sum of the displacement cases
    Mat<double> COMBINE_WORK_3;   // [NUMBER_ELEMENT, 12] running sum of the end-force cases
    Cube<double> COMBINE_WORK_4;  // [NUMBER_NODE, NUMBER_CASTING_LOAD, 6] collected reaction cases
    Cube<double> COMBINE_WORK_5;  // [NUMBER_NODE, NUMBER_CASTING_LOAD, 6] collected displacement cases
    Cube<double> COMBINE_WORK_6;  // [NUMBER_ELEMENT, NUMBER_CASTING_LOAD, 12] collected end-force cases
};

struct SkylineMatrix {
    Vec<std::int32_t> PROFILE_COLUMN_POINTER;  // [6N] cumulative column pointers
    Vec<double> STIFFNESS_DIAGONAL;            // [6N]
    Vec<double> STIFFNESS_PROFILE;             // [SKYLINE_LENGTH]
};

struct CaseResultTable {
    Cube<double> NODE_RESULT;          // [NUMBER_NODE, NUMBER_CASE_NAME, 6]
    Cube<double> ELEMENT_RESULT;       // [NUMBER_ELEMENT, NUMBER_CASE_NAME, 12]
    Cube<double> DISPLAY_NODE_RESULT;  // [NUMBER_NODE, NUMBER_CASE_NAME, 6]
    Arr4<double> GIRDER_DISP_RESULT;   // [NUMBER_GIRDER, NUMBER_SWAY, NUMBER_CASE_NAME, 6]
    Arr4<double> GIRDER_FORCE_RESULT;  // [NUMBER_GIRDER, NUMBER_SWAY - 1, NUMBER_CASE_NAME, 12]
    Cube<double> DETAIL_SPAN_VALUE_4;  // [NUMBER_SPAN + 1, NUMBER_GIRDER, 4]
    Cube<double> DETAIL_SPAN_VALUE_8;  // [NUMBER_SPAN, NUMBER_GIRDER, 8]
    // The four case positions the girder diagram views show (0 none).
    std::array<std::int32_t, 4> DIAGRAM_CASE_RANGE{};
};

struct GirderLine {
    Vec<std::int32_t> GIRDER_FIRST_PANEL;  // [NUMBER_GIRDER]
    Vec<std::int32_t> GIRDER_PANEL_COUNT;  // [NUMBER_GIRDER]
    Mat<double> GIRDER_STATION;            // [NUMBER_GIRDER, NUMBER_SWAY - 1]
    Mat<double> GIRDER_PLAN_STATION;       // [NUMBER_GIRDER, NUMBER_SWAY - 1]
    Mat<std::int32_t> GIRDER_DIAGRAM_MAP;  // [NUMBER_GIRDER, NUMBER_SWAY]
};

// Work arrays of the node renumbering, created by the driver before reading.
struct RenumberingWork {
    Vec<std::int32_t> RENUM_WORK_1, RENUM_WORK_2, RENUM_WORK_3, RENUM_WORK_4;
    Vec<std::int32_t> RENUM_TAKEN;                // [max(MAX_NODE, MAX_ELEMENT)]
    Mat<std::int32_t> RENUM_NODE_ELEMENTS;        // [MAX_NODE, MAX_ELEMENT_PER_NODE]
    Mat<double> RENUM_SAVED_COORD;                // [MAX_NODE, 3]
    Mat<std::int32_t> RENUM_SAVED_ELEMENT_NODES;  // [MAX_ELEMENT, 3]
};

// ============================================================================

// Every table of one analysis. Owned by the analysis driver and passed by
// reference; the capacities and counts (ModelCounts), the derived-case
// positions (LoadCaseIndex) and the grid run's common data and options
// (GridCommon, GridOptions) are part of it.
struct Model : ModelCounts,
               LoadCaseIndex,
               GridCommon,
               GridOptions,
               NodeTable,
               ElementTable,
               SectionTable,
               MaterialTable,
               SpringElementTable,
               LocalAxisTable,
               LoadCaseTable,
               CaseNameTable,
               GridTopology,
               GridGeometry,
               DeckLoadTable,
               FatigueLaneTable,
               FatigueSettings,
               SpanTable,
               LaneCrossSection,
               InfluenceWorkspace,
               ArchTable,
               StageSectionTable,
               CastingPositionTable,
               CastingStepTable,
               CastingState,
               CombinationWork,
               SameTimeTable,
               SkylineMatrix,
               CaseResultTable,
               GirderLine,
               RenumberingWork {
    ModelCounts& counts() { return *this; }
    const ModelCounts& counts() const { return *this; }
    LoadCaseIndex& case_index() { return *this; }
    const LoadCaseIndex& case_index() const { return *this; }
    GridCommon& grid_common() { return *this; }
    const GridCommon& grid_common() const { return *this; }
    GridOptions& grid_options() { return *this; }
    const GridOptions& grid_options() const { return *this; }
};

// Creates, zero-filled, every table of the catalogue (NodeTable .. ArchTable)
// that is not held, with the extents its capacities give now (an extent below
// 1 gives an empty array; sizes are computed in 64 bits). A held table keeps
// its extents and contents. Then, in every call, POINT_LOAD_VALUE(p, 2) :=
// 2.0E100 for every row p the array holds. A table that cannot be obtained
// ends the program (ProgramEnd, EXIT_INPUT_ERROR: the model is too large).
void allocate_model_arrays(Model& m);

// Releases every table that allocate_model_arrays creates, and the
// StageSectionTable, CastingPositionTable and CastingStepTable. Tables not
// held are passed over; every other table is left alone.
void free_model_arrays(Model& m);

// Bytes the catalogue tables would take when allocated from the capacities of
// `c` (dense size: a LazyArray counts at its full size, or not at all when
// `count_lazy` is false, since it takes memory only for the rows written).
std::int64_t model_arrays_bytes(const ModelCounts& c, bool count_lazy = true);

// Whether the section of element e has its axes swapped (SECTION_FLAG); false
// for an element or a section the tables do not hold.
inline bool element_section_flag(const Model& m, std::int32_t e) {
    if (e < 1 || e > m.ELEMENT_SECTION.extent()) return false;
    const std::int32_t s = m.ELEMENT_SECTION(e);
    return s >= 1 && s <= m.SECTION_FLAG.extent() && is_true(m.SECTION_FLAG(s));
}

}  // namespace ortelan
