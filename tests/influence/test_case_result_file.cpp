// The case-result members: layout, round trip, an update that appends cases,
// the ends of a strict read, the soft read of a cut member and a failed write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "influence/case_result_file.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

double value(int e, int c, int k) { return e * 10000.0 + c * 100.0 + k + 0.25; }

class CaseResultFile : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z3D, WF_Z3F, WF_Z3R}));
    }
    void TearDown() override {
        clear_injected_write_failure();
        ScriptedFixture::TearDown();
    }
    // An image of the given extents holding value(e, c, k).
    static Cube<double> image(int n, int m, int ncomp) {
        Cube<double> img(n, m, ncomp);
        for (int e = 1; e <= n; ++e)
            for (int c = 1; c <= m; ++c)
                for (int k = 1; k <= ncomp; ++k) img(e, c, k) = value(e, c, k);
        return img;
    }
    std::string bytes(int member) { return test::read_file_bytes(files.WORK_FILE_NAME[member]); }
    static double real_at(const std::string& b, std::size_t offset) {
        double v = 0.0;
        std::memcpy(&v, b.data() + offset, 8);
        return v;
    }
    static std::int32_t int_at(const std::string& b, std::size_t offset) {
        std::int32_t v = 0;
        std::memcpy(&v, b.data() + offset, 4);
        return v;
    }
    // Component k of entity e in case c of an m-case member.
    static std::size_t offset(int e, int c, int k, int m, int ncomp) {
        return 12 + 8 * static_cast<std::size_t>(((e - 1) * m + (c - 1)) * ncomp + (k - 1));
    }
    std::optional<ProgramEnd> read(int member, const CaseResultHeader& expected, Cube<double>& img) {
        try {
            read_case_results(files, member, expected, img);
        } catch (const ProgramEnd& e) {
            return e;
        }
        return std::nullopt;
    }
};

// Written over a longer member, read back and written again: the same bytes,
// each value at its formula offset, nothing after the last record.
TEST_F(CaseResultFile, RoundTripAndOffsets) {
    const CaseResultHeader h{3, 4, 12};
    const std::string stale(5000, '\x11');
    files.binary(WF_Z3F).write_bytes(stale.data(), stale.size());
    // The image may be larger than the header.
    write_case_results(files, WF_Z3F, h, image(5, 6, 12));
    const std::string first = bytes(WF_Z3F);
    ASSERT_EQ(static_cast<std::int64_t>(first.size()), case_result_member_bytes(h));
    ASSERT_EQ(first.size(), 12u + 8u * 3 * 4 * 12);
    EXPECT_EQ(int_at(first, 0), 3);
    EXPECT_EQ(int_at(first, 4), 4);
    EXPECT_EQ(int_at(first, 8), 12);
    for (int e = 1; e <= 3; ++e)
        for (int c = 1; c <= 4; ++c)
            for (int k = 1; k <= 12; ++k) EXPECT_EQ(real_at(first, offset(e, c, k, 4, 12)), value(e, c, k));

    Cube<double> back(3, 4, 12);
    ASSERT_FALSE(read(WF_Z3F, h, back).has_value());
    const Cube<double> want = image(3, 4, 12);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), want.begin(), want.end()));
    write_case_results(files, WF_Z3F, h, back);
    EXPECT_TRUE(bytes(WF_Z3F) == first);
}

// A member of many entities moves in several blocks: written from an image
// larger than the header in every extent, each value lands at its offset,
// and both reads give it back whole, the cut copy up to its last whole
// record.
TEST_F(CaseResultFile, MemberOfManyEntitiesRoundTrips) {
    const CaseResultHeader h{2003, 3, 12};
    write_case_results(files, WF_Z3F, h, image(2005, 4, 13));
    const std::string b = bytes(WF_Z3F);
    ASSERT_EQ(static_cast<std::int64_t>(b.size()), case_result_member_bytes(h));
    int misplaced = 0;
    for (int e = 1; e <= h.entity_count; ++e)
        for (int c = 1; c <= 3; ++c)
            for (int k = 1; k <= 12; ++k) misplaced += real_at(b, offset(e, c, k, 3, 12)) != value(e, c, k);
    EXPECT_EQ(misplaced, 0);

    Cube<double> back(2004, 3, 12);
    ASSERT_FALSE(read(WF_Z3F, h, back).has_value());
    EXPECT_EQ(files.binary(WF_Z3F).position(), case_result_member_bytes(h));
    int wrong = 0;
    for (int e = 1; e <= 2004; ++e)
        for (int c = 1; c <= 3; ++c)
            for (int k = 1; k <= 12; ++k) wrong += back(e, c, k) != (e <= h.entity_count ? value(e, c, k) : 0.0);
    EXPECT_EQ(wrong, 0);

    // Cut inside entity 1500, case 2: everything before that record is read.
    test::write_file_bytes(files.WORK_FILE_NAME[WF_Z3F], b.substr(0, offset(1500, 2, 5, 3, 12)));
    CaseResultHeader cut;
    ASSERT_TRUE(read_case_result_header(files.binary(WF_Z3F), cut));
    Cube<double> soft(2003, 3, 12);
    EXPECT_FALSE(read_case_result_records(files.binary(WF_Z3F), cut, soft));
    wrong = 0;
    for (int e = 1; e <= 2003; ++e)
        for (int c = 1; c <= 3; ++c)
            for (int k = 1; k <= 12; ++k) {
                const bool before_cut = e < 1500 || (e == 1500 && c == 1);
                wrong += soft(e, c, k) != (before_cut ? value(e, c, k) : 0.0);
            }
    EXPECT_EQ(wrong, 0);
}

// An update that appends k cases to a member of m: the header says m + k,
// the earlier cases keep their values at the offsets of the new count, the
// new cases follow them in every entity's block; the soft read gives the
// same header and values.
TEST_F(CaseResultFile, UpdateAppendingCasesKeepsTheEarlierOnes) {
    struct Row {
        int member, n, m, k, ncomp;
    };
    for (const Row& r : {Row{WF_Z3D, 4, 3, 2, 6}, Row{WF_Z3F, 2, 2, 1, 12}}) {
        SCOPED_TRACE(r.member);
        const int n = r.n, m = r.m, k = r.k, ncomp = r.ncomp;
        write_case_results(files, r.member, {n, m, ncomp}, image(n, m, ncomp));
        Cube<double> img(n, m + k, ncomp);
        ASSERT_FALSE(read(r.member, {n, m, ncomp}, img).has_value());
        for (int e = 1; e <= n; ++e)
            for (int c = m + 1; c <= m + k; ++c)
                for (int d = 1; d <= ncomp; ++d) img(e, c, d) = -value(e, c, d);
        write_case_results(files, r.member, {n, m + k, ncomp}, img);

        const std::string b = bytes(r.member);
        ASSERT_EQ(b.size(), 12u + 8u * n * (m + k) * ncomp);
        EXPECT_EQ(int_at(b, 4), m + k);
        for (int e = 1; e <= n; ++e)
            for (int c = 1; c <= m + k; ++c)
                for (int d = 1; d <= ncomp; ++d)
                    EXPECT_EQ(real_at(b, offset(e, c, d, m + k, ncomp)), c <= m ? value(e, c, d) : -value(e, c, d))
                        << e << " " << c << " " << d;

        CaseResultHeader back;
        ASSERT_TRUE(read_case_result_header(files.binary(r.member), back));
        EXPECT_EQ(back, (CaseResultHeader{n, m + k, ncomp}));
        Cube<double> soft(n, m + k, ncomp);
        ASSERT_TRUE(read_case_result_records(files.binary(r.member), back, soft));
        for (int e = 1; e <= n; ++e)
            for (int c = 1; c <= m + k; ++c)
                for (int d = 1; d <= ncomp; ++d)
                    EXPECT_EQ(soft(e, c, d), c <= m ? value(e, c, d) : -value(e, c, d)) << e << " " << c << " " << d;
    }
}

// A header other than the model's ends with status 5; a member that is
// missing, shorter than its header or shorter than its records (cut through
// the open member or rewritten shorter on disk), with status 4. Both name the
// member.
TEST_F(CaseResultFile, StrictReadEnds) {
    const CaseResultHeader h{3, 2, 6};
    Cube<double> img(4, 3, 12);
    for (const CaseResultHeader& other : {CaseResultHeader{4, 2, 6}, CaseResultHeader{3, 3, 6},
                                          CaseResultHeader{3, 1, 6}, CaseResultHeader{3, 2, 12}}) {
        write_case_results(files, WF_Z3R, other, image(4, 3, 12));
        const auto end = read(WF_Z3R, h, img);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->status(), EXIT_INTERNAL_ERROR);
        EXPECT_NE(end->reason().find(".Z3R"), std::string::npos) << end->reason();
    }

    write_case_results(files, WF_Z3R, h, image(3, 2, 6));
    const std::string whole = bytes(WF_Z3R);
    for (std::size_t cut : {whole.size() - 4, std::size_t{12 + 8 * 6 * 3 + 8}, std::size_t{8}, std::size_t{0}}) {
        SCOPED_TRACE(cut);
        BinaryFile& f = files.binary(WF_Z3R);
        f.rewind();
        f.write_bytes(whole.data(), cut);
        f.end_file();
        const auto end = read(WF_Z3R, h, img);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->status(), EXIT_FILE_ERROR);
        EXPECT_NE(end->reason().find(".Z3R"), std::string::npos) << end->reason();
    }
    for (std::size_t cut : {whole.size() - 8, std::size_t{7}}) {
        SCOPED_TRACE(cut);
        test::write_file_bytes(files.WORK_FILE_NAME[WF_Z3R], whole.substr(0, cut));
        const auto end = read(WF_Z3R, h, img);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->status(), EXIT_FILE_ERROR);
        EXPECT_NE(end->reason().find(".Z3R"), std::string::npos) << end->reason();
    }

    files.binary(WF_Z3R).close();
    const auto end = read(WF_Z3R, h, img);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status(), EXIT_FILE_ERROR);
}

// The soft read of a member cut in its last record: the header reads, the
// records say false, and what was read before the cut stays in the image.
TEST_F(CaseResultFile, SoftReadOfACutMemberKeepsWhatItRead) {
    write_case_results(files, WF_Z3D, {3, 2, 6}, image(3, 2, 6));
    const std::string whole = bytes(WF_Z3D);
    test::write_file_bytes(files.WORK_FILE_NAME[WF_Z3D], whole.substr(0, whole.size() - 8));
    CaseResultHeader h;
    ASSERT_TRUE(read_case_result_header(files.binary(WF_Z3D), h));
    Cube<double> img(3, 2, 6);
    EXPECT_FALSE(read_case_result_records(files.binary(WF_Z3D), h, img));
    EXPECT_EQ(img(3, 1, 6), value(3, 1, 6));
}

// A member that cannot be written, or is not open, ends the writer with
// status 4 naming it instead of leaving it short or stale.
TEST_F(CaseResultFile, WriteFailuresEndWithStatusFour) {
    const auto write = [&](int member) -> std::optional<ProgramEnd> {
        try {
            write_case_results(files, member, {4, 3, 12}, image(4, 3, 12));
        } catch (const ProgramEnd& e) {
            return e;
        }
        return std::nullopt;
    };
    inject_write_failure(".Z3F", 100);
    auto end = write(WF_Z3F);
    clear_injected_write_failure();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status(), EXIT_FILE_ERROR);
    EXPECT_NE(end->reason().find(".Z3F"), std::string::npos) << end->reason();

    files.binary(WF_Z3D).close();
    end = write(WF_Z3D);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status(), EXIT_FILE_ERROR);
    EXPECT_NE(end->reason().find(".Z3D"), std::string::npos) << end->reason();
}

// The scan for values that are not finite numbers finds the first record in
// file order that holds one, whichever component, also past the first block
// of records; a member of finite values only, or one that cannot be read,
// gives none.
TEST_F(CaseResultFile, FindsTheFirstRecordHoldingANonFiniteValue) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int entity, case_index, component;
        double bad;
    };
    // 3000 entities x 2 cases x 12 components: more than one block.
    const std::vector<Case> cases = {{1, 1, 1, nan}, {7, 2, 12, -inf}, {2999, 1, 6, inf}, {3000, 2, 12, nan}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        Cube<double> img = image(3000, 2, 12);
        img(c.entity, c.case_index, c.component) = c.bad;
        if (c.entity < 3000) img(3000, 1, 1) = nan;  // a later one is not the first
        write_case_results(files, WF_Z3F, {3000, 2, 12}, img);
        const std::optional<CaseResultPlace> at = find_non_finite_case_result(files, WF_Z3F);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->entity, c.entity);
        EXPECT_EQ(at->case_index, c.case_index);
    }
    write_case_results(files, WF_Z3D, {4, 3, 6}, image(4, 3, 6));
    EXPECT_FALSE(find_non_finite_case_result(files, WF_Z3D).has_value());
    // A member cut inside its records: its readers report it, the scan does not.
    Cube<double> img = image(4, 3, 6);
    img(4, 3, 6) = nan;
    write_case_results(files, WF_Z3R, {4, 3, 6}, img);
    std::string cut = bytes(WF_Z3R);
    cut.resize(cut.size() - 8);
    files.binary(WF_Z3R).rewind();
    files.binary(WF_Z3R).write_bytes(cut.data(), cut.size());
    files.binary(WF_Z3R).end_file();
    EXPECT_FALSE(find_non_finite_case_result(files, WF_Z3R).has_value());
}

}  // namespace
}  // namespace ortelan
