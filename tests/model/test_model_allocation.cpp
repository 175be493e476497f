// Allocation and release of the working tables, the fixed capacities and the
// derived-case reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "model/model.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

// Capacities of a small general model as the pre-scan and the fixed
// capacities give them (no grid blocks).
void set_general_model_counts(ModelCounts& c, std::int32_t nodes, std::int32_t elements) {
    c.MAX_NODE = nodes;
    c.MAX_ELEMENT = elements;
    c.MAX_LOAD_CASE = 3;
    c.MAX_LOCAL_AXIS = 2;
    c.MAX_SPRING = 1;
    c.MAX_LINE = 100;
    c.MAX_GIRDER = 1;
    c.MAX_SWAY = 1;
    c.MAX_CROSS = 101;
    c.MAX_DECK_LOAD = 1;
    c.MAX_POINT_LOAD = 1;
    c.MAX_LIVE_SECTION = 204;
    c.GIRDER_TYPE = 1;
    // Must come last: it derives further capacities from the element count, cross-beam count and
    // girder type set above.
    set_fixed_capacities(c);
}

TEST(FixedCapacities, FollowElementsAndCrossBeamsAndGirderType) {
    ModelCounts c;
    c.MAX_ELEMENT = 110;
    c.MAX_SWAY = 9;
    // Starts at 7 so that the reset to 0 is visible.
    c.NUMBER_FATIGUE_LANE = 7;
    c.GIRDER_TYPE = 1;
    set_fixed_capacities(c);
    EXPECT_EQ(c.MAX_SECTION, 110);
    EXPECT_EQ(c.MAX_MATERIAL, 110);
    EXPECT_EQ(c.MAX_RELEASE_ROW, 110);
    EXPECT_EQ(c.MAX_SPAN, 9);
    EXPECT_EQ(c.MAX_INTERVAL, 9);
    EXPECT_EQ(c.MAX_ELEMENT_PER_NODE, 500);
    EXPECT_EQ(c.MAX_LOAD_PER_ELEMENT, 50);
    EXPECT_EQ(c.MAX_IMPACT_GROUP, 1000);
    EXPECT_EQ(c.MAX_CASE_NAME, 4001);
    EXPECT_EQ(c.INFLUENCE_BLOCK, 100);
    EXPECT_EQ(c.MAX_FATIGUE_LANE, 100);
    EXPECT_EQ(c.NUMBER_FATIGUE_LANE, 0);

    c.GIRDER_TYPE = GIRDER_TIME_DEPENDENT;
    // A second call on the same counts works the value out afresh from the girder type: 50 becomes
    // 120.
    set_fixed_capacities(c);
    EXPECT_EQ(c.MAX_LOAD_PER_ELEMENT, 120);
}

TEST(FixedCapacities, CastingStepsRaiseTheLoadCasesOfBeforeCompositeRunsOnly) {
    ModelCounts c;
    c.MAX_LOAD_CASE = 5;
    // The two step items, 4 and 6, add up to 10, which is above this 5 and below the 12 tried
    // last. The capacity is therefore raised once and must not be lowered afterwards.
    c.MAX_STEP_ITEM_2 = 4;
    c.MAX_STEP_ITEM_3 = 6;
    c.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    raise_load_case_capacity_for_casting(c);
    EXPECT_EQ(c.MAX_LOAD_CASE, 5);
    c.GIRDER_TYPE = GIRDER_BEFORE_COMPOSITE;
    raise_load_case_capacity_for_casting(c);
    EXPECT_EQ(c.MAX_LOAD_CASE, 10);
    c.MAX_LOAD_CASE = 12;
    raise_load_case_capacity_for_casting(c);
    EXPECT_EQ(c.MAX_LOAD_CASE, 12);
}

TEST(LoadCaseIndexReset, ClearsMarksButKeepsTheSecondMark) {
    LoadCaseIndex x;
    // Distinct non-zero marks, so one that is wrongly cleared or wrongly kept can be told from the
    // others.
    x.CASE_MARK_1 = 11, x.CASE_MARK_2 = 22, x.CASE_MARK_3 = 33, x.CASE_MARK_4 = 44, x.CASE_MARK_5 = 55;
    // Starts below 5 to show that the reset sets the count to the full extent, not to zero.
    x.NUMBER_COMBINATION_MARK = 2;
    for (int k = 1; k <= 5; ++k) x.COMBINATION_MARK(k) = 10 * k;
    x.CASE_SLOT(7) = 3;
    reset_load_case_index(x);
    EXPECT_EQ(x.CASE_MARK_1, 0);
    EXPECT_EQ(x.CASE_MARK_2, 22);
    EXPECT_EQ(x.CASE_MARK_3, 0);
    EXPECT_EQ(x.CASE_MARK_4, 0);
    EXPECT_EQ(x.CASE_MARK_5, 0);
    EXPECT_EQ(x.NUMBER_COMBINATION_MARK, 5);
    // Fatal if wrong, because the loop below indexes up to 5.
    ASSERT_EQ(x.COMBINATION_MARK.extent(), 5);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(x.COMBINATION_MARK(k), 0);
    EXPECT_EQ(x.CASE_SLOT.extent(), 123);
    // The reset leaves the case slots alone, so slot 7 still holds its 3.
    EXPECT_EQ(x.CASE_SLOT(7), 3);
}

class ModelAllocation : public ::testing::Test {
protected:
    // Counts and tables live in this one object, so it is passed both where counts are filled in
    // and where tables are allocated. Each test gets a new one that holds no tables.
    std::unique_ptr<Model> m = std::make_unique<Model>();
};

TEST_F(ModelAllocation, GeneralModelGetsEveryTableWithItsExtents) {
    // Node and element counts differ so that a table sized by the wrong one fails its check.
    set_general_model_counts(*m, 113, 110);
    allocate_model_arrays(*m);

    EXPECT_EQ(m->NODE_COORD.extent(1), 113);
    EXPECT_EQ(m->NODE_COORD.extent(2), 3);
    // Six entries per node in one flat vector, 678 here; the node loads below use the same row
    // count with one column per load case.
    EXPECT_EQ(m->BOUNDARY_CODE.extent(), 6 * 113);
    EXPECT_EQ(m->NODE_SPRING_K.extent(1), 113);
    EXPECT_EQ(m->NODE_SPRING_K.extent(3), 6);
    EXPECT_EQ(m->NODE_LLOAD_P1.extent(2), 2);
    EXPECT_EQ(m->ELEMENT_DIRCOS.extent(1), 110);
    EXPECT_EQ(m->ELEMENT_RELEASE.extent(2), 12);
    EXPECT_EQ(m->ELEMENT_LLOAD_P1.extent(2), 4);
    EXPECT_EQ(m->SECTION_AREA.extent(), 110);
    EXPECT_EQ(m->MATERIAL_NAME.extent(), 110);
    EXPECT_EQ(m->SPRING_ELEMENT_K.extent(1), 1);
    EXPECT_EQ(m->LOCAL_AXIS_MATRIX.extent(1), 2);

    EXPECT_EQ(m->NODE_LOAD.extent(1), 6 * 113);
    EXPECT_EQ(m->NODE_LOAD.extent(2), 3);
    EXPECT_EQ(m->MEMBER_LOAD_COUNT.extent(2), 3);
    EXPECT_EQ(m->MEMBER_LOAD_DIR.extent(3), 50);
    // The extents are element, load case, four values and load slot: 110 x 3 x 4 x 50 = 66,000
    // entries.
    EXPECT_EQ(m->MEMBER_LOAD_VALUE.extent(1), 110);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE.extent(2), 3);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE.extent(3), 4);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE.extent(4), 50);
    EXPECT_EQ(m->FIXED_END_FORCE.extent(3), 12);

    EXPECT_EQ(m->CASE_NAME.extent(), 4001);
    EXPECT_EQ(m->FATIGUE_LANE_LINES.extent(1), 100);
    EXPECT_EQ(m->IMPACT_SPAN_LENGTH.extent(1), 1000);
    EXPECT_EQ(m->IMPACT_SPAN_LENGTH.extent(2), 1);

    // Grid tables of a general model are small, and the cross-beam element map
    // of a single girder has an empty first extent.
    EXPECT_EQ(m->CROSS_NAME.extent(), 101);
    EXPECT_EQ(m->LINE_POINT.extent(2), 101);
    EXPECT_EQ(m->GRID_NODE.extent(1), 1);
    // The first extent is the girder count less one, 1 - 1 = 0.
    EXPECT_EQ(m->SWAY_ELEMENT.extent(1), 0);
    EXPECT_EQ(m->SWAY_ELEMENT.extent(2), 1);
    EXPECT_TRUE(m->SWAY_ELEMENT.empty());
    // Held and empty are separate states: a table allocated with a zero extent is held although it
    // has no element.
    EXPECT_TRUE(is_held(m->SWAY_ELEMENT));
    EXPECT_EQ(m->DECK_LOAD_SURFACE.extent(3), 1);
    EXPECT_EQ(m->LANE_SECTION_POSITION.extent(), 204);
    EXPECT_EQ(m->LL_STATION_ENVELOPE.extent(3), 4);
    EXPECT_EQ(m->ARCH_NAME.extent(), 1);

    // Zero-filled, names blank, and the point-load preset.
    EXPECT_EQ(m->NODE_COORD(113, 3), 0.0);
    // Reads the very last element, so zero-filling has to reach the end of the table.
    EXPECT_EQ(m->MEMBER_LOAD_VALUE(110, 3, 4, 50), 0.0);
    EXPECT_EQ(m->MEMBER_LOAD_DIR(1, 1, 1), 0);
    EXPECT_EQ(m->NODE_NAME(1).padded(), std::string(20, ' '));
    EXPECT_EQ(m->POINT_LOAD_VALUE(1, 1), 0.0);
    // Only the second column carries the preset; the first stays zero.
    EXPECT_EQ(m->POINT_LOAD_VALUE(1, 2), 2.0E100);

    // Tables that other steps create are not touched.
    EXPECT_FALSE(is_held(m->STIFFNESS_PROFILE));
    EXPECT_FALSE(is_held(m->CAST_LENGTH));
    EXPECT_FALSE(is_held(m->SLAB_SECTION_AREA));
}

TEST_F(ModelAllocation, SecondAnalysisGetsItsOwnExtents) {
    set_general_model_counts(*m, 20, 10);
    allocate_model_arrays(*m);
    // A leftover to look for: after release and a new allocation this element must read 0.0.
    m->NODE_COORD(5, 1) = 7.0;

    // Needed before the new counts take effect, because allocation leaves a held table at its old
    // extents; without it the node table would stay at 20 rows.
    free_model_arrays(*m);
    set_general_model_counts(*m, 400, 300);
    // These replace the values of 1 after the helper has run, so the capacities derived inside it
    // still rest on a cross-beam count of 1.
    m->MAX_GIRDER = 4;
    m->MAX_SWAY = 9;
    m->MAX_POINT_LOAD = 40;
    allocate_model_arrays(*m);
    EXPECT_EQ(m->NODE_COORD.extent(1), 400);
    EXPECT_EQ(m->NODE_COORD(5, 1), 0.0);
    EXPECT_EQ(m->NODE_LLOAD_P1.extent(1), 400);
    EXPECT_EQ(m->ELEMENT_LLOAD_P1.extent(1), 300);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE.extent(1), 300);
    // Four girders leave 4 - 1 = 3 rows.
    EXPECT_EQ(m->SWAY_ELEMENT.extent(1), 3);
    EXPECT_EQ(m->SWAY_ELEMENT.extent(2), 9);
    EXPECT_EQ(m->SPAN_SWAY.extent(1), 9);
    ASSERT_EQ(m->POINT_LOAD_VALUE.extent(1), 40);
    for (int p = 1; p <= 40; ++p) EXPECT_EQ(m->POINT_LOAD_VALUE(p, 2), 2.0E100) << p;
}

// The card-image second pass allocates again without releasing: held tables
// keep their extents and contents, released ones come back from the
// capacities, and the point-load preset is set again.
TEST_F(ModelAllocation, AllocationWithoutReleaseKeepsHeldTables) {
    set_general_model_counts(*m, 30, 20);
    m->MAX_POINT_LOAD = 5;
    allocate_model_arrays(*m);
    // Three markers with different fates: this one sits in a table that stays held and must
    // survive, the member load is in a table released below and must come back as zero, and the
    // point-load value is overwritten by the preset although its table stays held.
    m->NODE_COORD(3, 2) = 1.5;
    m->MEMBER_LOAD_VALUE(2, 1, 1, 1) = 9.0;
    m->POINT_LOAD_VALUE(4, 2) = 3.0;

    // The solution phase releases the load arrays.
    m->NODE_LOAD.clear();
    m->MEMBER_LOAD_VALUE.clear();
    m->MEMBER_LOAD_DIR.clear();
    EXPECT_FALSE(is_held(m->MEMBER_LOAD_VALUE));

    allocate_model_arrays(*m);
    EXPECT_EQ(m->NODE_COORD(3, 2), 1.5);
    // 6 x 30 nodes = 180 rows, rebuilt from the unchanged capacity.
    EXPECT_EQ(m->NODE_LOAD.extent(1), 180);
    EXPECT_EQ(m->NODE_LOAD(1, 1), 0.0);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE.extent(4), 50);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE(2, 1, 1, 1), 0.0);
    EXPECT_EQ(m->POINT_LOAD_VALUE(4, 2), 2.0E100);

    // A capacity change without release does not re-size held tables.
    m->MAX_NODE = 60;
    allocate_model_arrays(*m);
    EXPECT_EQ(m->NODE_COORD.extent(1), 30);
}

TEST_F(ModelAllocation, ReleaseFreesCatalogueAndStageTablesOnly) {
    free_model_arrays(*m);  // nothing held: nothing happens
    EXPECT_FALSE(is_held(m->NODE_COORD));

    set_general_model_counts(*m, 10, 10);
    allocate_model_arrays(*m);
    // General allocation does not create these tables, so the test sizes them by hand. The first
    // four must go with the release; the cast lengths and the stiffness diagonal must outlive it.
    m->SLAB_SECTION_AREA.resize(4);
    m->CAST_POS_NAME.resize(2, 3);
    m->STEP_TITLE.resize(2);
    m->STEP_LOAD_VALUE.resize(2, 2, 8);
    m->CAST_LENGTH.resize(10);
    m->STIFFNESS_DIAGONAL.resize(60);
    m->CASE_SLOT(1) = 4;

    free_model_arrays(*m);
    EXPECT_FALSE(is_held(m->NODE_COORD));
    EXPECT_FALSE(is_held(m->MEMBER_LOAD_VALUE));
    EXPECT_FALSE(is_held(m->SWAY_ELEMENT));
    EXPECT_FALSE(is_held(m->SLAB_SECTION_AREA));
    EXPECT_FALSE(is_held(m->CAST_POS_NAME));
    EXPECT_FALSE(is_held(m->STEP_TITLE));
    EXPECT_FALSE(is_held(m->STEP_LOAD_VALUE));
    EXPECT_TRUE(is_held(m->CAST_LENGTH));
    EXPECT_TRUE(is_held(m->STIFFNESS_DIAGONAL));
    // Release drops tables only; the case slots keep their contents.
    EXPECT_EQ(m->CASE_SLOT(1), 4);
}

TEST_F(ModelAllocation, CapacitiesBelowOneGiveEmptyTables) {
    // Zero and negative counts are treated alike: -3 elements give an extent of 0 instead of a
    // failure.
    set_general_model_counts(*m, 0, -3);
    m->MAX_LOAD_CASE = 0;
    m->MAX_POINT_LOAD = 0;
    allocate_model_arrays(*m);
    EXPECT_EQ(m->NODE_COORD.extent(1), 0);
    EXPECT_TRUE(m->NODE_COORD.empty());
    EXPECT_EQ(m->ELEMENT_DIRCOS.extent(1), 0);
    EXPECT_TRUE(m->MEMBER_LOAD_VALUE.empty());
    EXPECT_TRUE(m->POINT_LOAD_VALUE.empty());
    // A fixed capacity, so it does not shrink with the model.
    EXPECT_EQ(m->CASE_NAME.extent(), 4001);
}

TEST_F(ModelAllocation, SizesAreComputedIn64Bits) {
    ModelCounts c;
    set_general_model_counts(c, 400'000'000, 100'000);
    c.MAX_LOAD_CASE = 1000;
    // 6 x MAX_NODE degrees of freedom exceed the 32-bit range.
    const std::int64_t dof = 6LL * 400'000'000;
    // The LL suffix makes the whole product 64-bit; its value is 160,000,000,000 bytes.
    const std::int64_t member_values = 100'000LL * 1000 * 4 * 50 * 8;
    // Only the size is computed, nothing is allocated. The bound covers three blocks of 8-byte
    // values, one row per degree of freedom and one column per load case, about 5.76E13 bytes,
    // plus the member loads.
    EXPECT_GT(model_arrays_bytes(c), 3 * dof * 1000 * 8 + member_values);
}

TEST_F(ModelAllocation, TableTooLargeForMemoryEndsAsInputError) {
    set_general_model_counts(*m, 10, 10);
    // The count itself still fits in 32 bits; it is the table size that cannot be met.
    m->MAX_SPRING = 2'000'000'000;  // 2e9 6x6 matrices: far beyond any memory
    try {
        allocate_model_arrays(*m);
        FAIL() << "no end of program";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_INPUT_ERROR);
        // The reason names the table that could not be obtained, which leads back to the count at
        // fault.
        EXPECT_NE(e.reason().find("SPRING_ELEMENT_K"), std::string::npos);
    }
}

TEST(LazyArray, ReadsAsZeroWritesKeepAndIndicesAreChecked) {
    LazyArr4<double> a;
    EXPECT_FALSE(a.held());
    a.resize(300, 20, 4, 50);  // 9.6 MB, obtained from the OS
    EXPECT_TRUE(a.held());
    EXPECT_EQ(a.size(), 300u * 20 * 4 * 50);
    EXPECT_EQ(a(300, 20, 4, 50), 0.0);
    // Lands at offset 6 + 300 x (2 + 20 x 1) = 6606, which the raw read below works out by hand.
    a(7, 3, 2, 1) = 4.5;
    a(300, 20, 4, 50) = -1.0;
    // Column-major: the first index varies fastest.
    EXPECT_EQ(a.data()[(7 - 1) + 300 * ((3 - 1) + 20 * ((2 - 1) + 4 * (1 - 1)))], 4.5);
    EXPECT_EQ(a.data()[a.size() - 1], -1.0);
    // Each index is checked against its own extent. The flat offset alone would not reveal this:
    // 301 in the first place is offset 300, which is inside the buffer and belongs to element (1,
    // 2, 1, 1).
    EXPECT_THROW(a(301, 1, 1, 1), std::out_of_range);
    EXPECT_THROW(a(1, 1, 5, 1), std::out_of_range);

    // The copy has storage of its own, so filling the source afterwards leaves its 4.5 in place.
    LazyArr4<double> b = a;
    EXPECT_EQ(b(7, 3, 2, 1), 4.5);
    a.fill(0.0);
    EXPECT_EQ(a(7, 3, 2, 1), 0.0);
    EXPECT_EQ(b(7, 3, 2, 1), 4.5);
    // A non-zero fill has to write real values, where zero is also what a fresh table reads as.
    a.fill(2.0);
    EXPECT_EQ(a(1, 1, 1, 1), 2.0);

    LazyCube<std::int32_t> small;
    // One zero extent makes the table empty, yet it counts as held until it is cleared.
    small.resize(2, 0, 3);
    EXPECT_TRUE(small.held());
    EXPECT_TRUE(small.empty());
    small.clear();
    EXPECT_FALSE(small.held());
}

}  // namespace
}  // namespace ortelan
