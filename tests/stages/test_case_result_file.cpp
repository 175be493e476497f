// The case-result members: their byte layout, a read and write back that
// leaves them unchanged, an update that appends cases, and the strict read of
// this run's members ending on a member that does not fit or ends early.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "influence/case_result_file.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

double value(int e, int c, int k) { return 100.0 * e + 10.0 * c + k + 0.5; }

Cube<double> image_of(const CaseResultHeader& h) {
    Cube<double> image(h.entity_count, h.case_count, h.component_count);
    for (int e = 1; e <= h.entity_count; ++e)
        for (int c = 1; c <= h.case_count; ++c)
            for (int k = 1; k <= h.component_count; ++k) image(e, c, k) = value(e, c, k);
    return image;
}

class CaseResultFile : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_OUT, WF_CHK, WF_TEM, WF_Z3D, WF_Z3F}));
    }
    void TearDown() override {
        clear_injected_write_failure();
        ScriptedFixture::TearDown();
    }
    std::string bytes_of(int member) {
        files.binary(member).flush();
        return read_file_bytes(files.WORK_FILE_NAME[static_cast<std::size_t>(member)]);
    }
    static double f64_at(const std::string& bytes, std::size_t offset) {
        double v = 0.0;
        std::memcpy(&v, bytes.data() + offset, 8);
        return v;
    }
};

// Entity outer, case inner, NCOMP values each after the three counts; the
// member ends after its records, also when it held more before.
TEST_F(CaseResultFile, LayoutAndUnchangedRoundTrip) {
    const CaseResultHeader h{3, 2, 6};
    write_case_results(files, WF_Z3D, {4, 4, 6}, image_of({4, 4, 6}));
    write_case_results(files, WF_Z3D, h, image_of(h));
    const std::string bytes = bytes_of(WF_Z3D);
    ASSERT_EQ(bytes.size(), 12u + 8u * 3u * 2u * 6u);
    std::int32_t head[3];
    std::memcpy(head, bytes.data(), 12);
    EXPECT_EQ(head[0], 3);
    EXPECT_EQ(head[1], 2);
    EXPECT_EQ(head[2], 6);
    for (int e = 1; e <= 3; ++e)
        for (int c = 1; c <= 2; ++c)
            for (int k = 1; k <= 6; ++k)
                EXPECT_EQ(f64_at(bytes, 12 + 8 * (((e - 1) * 2 + (c - 1)) * 6 + (k - 1))), value(e, c, k));

    Cube<double> back(3, 2, 6);
    read_case_results(files, WF_Z3D, h, back);
    write_case_results(files, WF_Z3D, h, back);
    EXPECT_EQ(bytes_of(WF_Z3D), bytes);
}

// An update reads the member, appends a case and writes it whole: every
// entity's earlier cases keep their values, the new case follows them.
TEST_F(CaseResultFile, AppendedCaseKeepsTheEarlierCases) {
    const CaseResultHeader h{2, 2, 12};
    write_case_results(files, WF_Z3F, h, image_of(h));
    Cube<double> grown(2, 3, 12);
    read_case_results(files, WF_Z3F, h, grown);
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 12; ++k) grown(e, 3, k) = -value(e, 3, k);
    write_case_results(files, WF_Z3F, {2, 3, 12}, grown);

    CaseResultHeader back;
    ASSERT_TRUE(read_case_result_header(files.binary(WF_Z3F), back));
    EXPECT_EQ(back, (CaseResultHeader{2, 3, 12}));
    Cube<double> read(2, 3, 12);
    ASSERT_TRUE(read_case_result_records(files.binary(WF_Z3F), back, read));
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 12; ++k) {
            EXPECT_EQ(read(e, 1, k), value(e, 1, k));
            EXPECT_EQ(read(e, 2, k), value(e, 2, k));
            EXPECT_EQ(read(e, 3, k), -value(e, 3, k));
        }
}

// This run's read: counts other than the model's end with status 5, a member
// that is missing, short or cut in its records with status 4; the soft read
// only says false for a cut member.
TEST_F(CaseResultFile, StrictReadEndsOnMembersThatDoNotFit) {
    const CaseResultHeader expected{3, 2, 6};
    struct Case {
        const char* what;
        std::function<void()> damage;
        int status;
    };
    const Case cases[] = {
        {"another entity count",
         [&] {
             write_case_results(files, WF_Z3D, {4, 2, 6}, image_of({4, 2, 6}));
         },
         EXIT_INTERNAL_ERROR},
        {"fewer cases",
         [&] {
             write_case_results(files, WF_Z3D, {3, 1, 6}, image_of({3, 1, 6}));
         },
         EXIT_INTERNAL_ERROR},
        {"12 components",
         [&] {
             write_case_results(files, WF_Z3D, {3, 2, 12}, image_of({3, 2, 12}));
         },
         EXIT_INTERNAL_ERROR},
        {"shorter than its counts",
         [&] {
             const std::string whole = bytes_of(WF_Z3D);
             write_file_bytes(files.WORK_FILE_NAME[WF_Z3D], whole.substr(0, whole.size() - 8));
         },
         EXIT_FILE_ERROR},
        {"shorter than the header", [&] { write_file_bytes(files.WORK_FILE_NAME[WF_Z3D], std::string(7, '\0')); },
         EXIT_FILE_ERROR},
        {"not open", [&] { files.binary(WF_Z3D).close(); }, EXIT_FILE_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!files.binary(WF_Z3D).is_open()) {
            ASSERT_TRUE(files.binary(WF_Z3D).open(files.WORK_FILE_NAME[WF_Z3D]));
        }
        write_case_results(files, WF_Z3D, expected, image_of(expected));
        c.damage();
        Cube<double> image(3, 2, 6);
        EXPECT_EQ(exit_status_of([&] { read_case_results(files, WF_Z3D, expected, image); }), c.status);
    }

    ASSERT_TRUE(files.binary(WF_Z3D).open(files.WORK_FILE_NAME[WF_Z3D]));
    write_case_results(files, WF_Z3D, expected, image_of(expected));
    const std::string whole = bytes_of(WF_Z3D);
    write_file_bytes(files.WORK_FILE_NAME[WF_Z3D], whole.substr(0, whole.size() - 8));
    CaseResultHeader h;
    ASSERT_TRUE(read_case_result_header(files.binary(WF_Z3D), h));
    Cube<double> image(3, 2, 6);
    EXPECT_FALSE(read_case_result_records(files.binary(WF_Z3D), h, image));
    EXPECT_EQ(image(3, 1, 6), value(3, 1, 6));  // what was read stays
}

// A member that cannot be written whole ends the program with status 4.
TEST_F(CaseResultFile, WriteFailureEndsWithStatus4) {
    inject_write_failure(".Z3F", 20);
    EXPECT_EQ(exit_status_of([&] {
                  write_case_results(files, WF_Z3F, {2, 2, 12}, image_of({2, 2, 12}));
              }),
              EXIT_FILE_ERROR);
}

}  // namespace
}  // namespace ortelan::test
