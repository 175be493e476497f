#pragma once
// The detail-table tests' run: the listing and the three case-result members
// open in a temporary folder, a named-case table filled in code, members
// written with chosen values, and the cantilever of
// tests/fixtures/cantilever_tip_load.inp with its closed-form results.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "influence/case_result_file.h"
#include "listings/detail_tables.h"
#include "listings/echo_fixture.h"

namespace ortelan::test {

// The cantilever: L = 10 m fixed at N1 (all six freedoms), N2 at 5 m, N3 at
// the tip, K4 only the elements' third point (so unused); E1 = N1-N2, E2 =
// N2-N3, local y = +Y. One section, one material.
inline std::unique_ptr<Model> cantilever_model() {
    auto m = make_model({.nodes = 4, .elements = 2});
    add_node(*m, 1, "N1", 0.0, 0.0, 0.0, {1, 1, 1, 1, 1, 1});
    add_node(*m, 2, "N2", 5.0, 0.0, 0.0);
    add_node(*m, 3, "N3", 10.0, 0.0, 0.0);
    add_node(*m, 4, "K4", 5.0, 1.0, 0.0);
    add_section(*m, 1, "BEAM", 0.01, 1.0E-4, 1.0E-4, 2.0E-4);
    add_material(*m, 1, "STEEL", 2.0E8, 0.3);
    add_element(*m, 1, "E1", 1, 2, 4, 1, 1);
    add_element(*m, 2, "E2", 2, 3, 4, 1, 1);
    build_orders_and_unused(*m);
    m->NODE_UNUSED(4) = LOGICAL_TRUE;
    m->TITLE = "CANTILEVER, L = 10 m, FIXED AT N1: TIP LOAD 10 kN DOWNWARDS";
    return m;
}

// The named-case table: the names (UTF-8) in this order, output order 1..n.
inline void set_named_cases(Model& m, const std::vector<std::string>& names) {
    m.NUMBER_CASE_NAME = 0;
    for (const std::string& name : names) {
        const std::int32_t k = ++m.NUMBER_CASE_NAME;
        m.CASE_NAME(k) = sj(name);
        m.CASE_OUTPUT_ORDER(k) = k;
    }
}

// The lines (UTF-8, without their LF) of the expected listing
// tests/listings/golden/`name`.
inline std::vector<std::string> golden_lines(const char* name) {
    return split_at(read_file_bytes(std::filesystem::path(ORTELAN_SOURCE_DIR) / "tests/listings/golden" / name), "\n");
}

class DetailFixture : public ListingFixture {
protected:
    void SetUp() override {
        ListingFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z3D, WF_Z3R, WF_Z3F}));
    }

    // Writes case-result member `member` with header (n, m, NCOMP) and the
    // value value(entity, case, component) for every record.
    void write_member(int member, CaseResultHeader h,
                      const std::function<double(std::int32_t, std::int32_t, std::int32_t)>& value) {
        Cube<double> image(std::max(h.entity_count, 1), std::max(h.case_count, 1), std::max(h.component_count, 1));
        for (std::int32_t e = 1; e <= h.entity_count; ++e)
            for (std::int32_t c = 1; c <= h.case_count; ++c)
                for (std::int32_t k = 1; k <= h.component_count; ++k) image(e, c, k) = value(e, c, k);
        write_case_results(files, member, h, image);
    }

    // The cantilever's case "TIP" (10 kN downwards at N3, EI = 2.0E4 kN m2):
    // UZ(N2) = -P x2 (3L - x) / (6 EI), UZ(N3) = -P L3 / (3 EI), RZ(N1) = 10;
    // end forces E1: F3 = 10, F5 = -100, F9 = -10, F11 = 50; E2: F3 = 10,
    // F5 = -50, F9 = -10, F11 = 0.
    void write_cantilever_tip_results(Model& m) {
        set_named_cases(m, {"TIP"});
        const double P = 10.0, L = 10.0, EI = 2.0E4, x = 5.0;
        const double uz[5] = {0.0, 0.0, -P * x * x * (3 * L - x) / (6 * EI), -P * L * L * L / (3 * EI), 0.0};
        write_member(WF_Z3D, {4, 1, 6}, [&](auto n, auto, auto k) { return k == 3 ? uz[n] : 0.0; });
        write_member(WF_Z3R, {4, 1, 6}, [&](auto n, auto, auto k) { return n == 1 && k == 3 ? P : 0.0; });
        const double f[3][13] = {
            {}, {0, 0, 0, 10, 0, -100, 0, 0, 0, -10, 0, 50, 0}, {0, 0, 0, 10, 0, -50, 0, 0, 0, -10, 0, 0, 0}};
        write_member(WF_Z3F, {2, 1, 12}, [&](auto e, auto, auto k) { return f[e][k]; });
        for (int member : {WF_Z3D, WF_Z3R, WF_Z3F}) files.binary(member).rewind();
    }

    // A fresh run for the next case of a table: the files of the previous
    // one are closed and removed, then opened anew.
    void restart() {
        TearDown();
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
        SetUp();
    }

    // Cuts the last `bytes` bytes off member `member`: a member whose writing
    // stopped inside its records.
    void cut_member(int member, std::size_t bytes) {
        BinaryFile& f = files.binary(member);
        const std::int64_t whole = f.size();
        f.rewind();
        std::vector<char> image(static_cast<std::size_t>(whole));
        ASSERT_TRUE(f.read_bytes(image.data(), image.size()));
        f.rewind();
        f.write_bytes(image.data(), image.size() - bytes);
        f.end_file();
    }

    // Checks that the run ended (`end`, as exit_status_of gives it) with
    // `status` and left exactly one line in the check listing; that line goes
    // to `check_line`.
    void expect_ended(int end, int status, std::string& check_line) {
        ASSERT_NE(end, -1);
        EXPECT_EQ(end, status);
        const auto chk = chk_records();
        ASSERT_EQ(chk.size(), 1u);
        check_line = chk[0];
    }

    DetailTableRun detail_run{"  CANTILEVER", false};
};

}  // namespace ortelan::test
