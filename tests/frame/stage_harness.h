#pragma once
// A frame built in code and the solution steps of one construction stage run
// in the driver's order: model size check, nodal loads kept as read, element
// loop, nodal axes and supports, solution, end forces and reactions, tables.
// The work files live in a temporary folder; records are read back by helpers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/assembly.h"
#include "frame/element_axes.h"
#include "frame/member_forces.h"
#include "frame/nodal_axes.h"
#include "frame/result_tables.h"
#include "frame/skyline_layout.h"
#include "frame/skyline_solver.h"
#include "model/model.h"
#include "model/work_files.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {

// Section and material of the test beams.
struct BeamProperties {
    double E = 2.0E8, nu = 0.3, A = 0.01, Iy = 2.0E-4, Iz = 3.0E-4, J = 1.5E-4;
    double G() const { return E / (2.0 * (1.0 + nu)); }
};

class StageFixture : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members(
            "bridge", {WF_OUT, WF_CHK, WF_TEM, WF_Z1D, WF_Z1F, WF_Z1R, WF_Z0D, WF_Z0F, WF_Z0R, WF_ZTR}));
        files.TEXT_WINDOW_UNIT = 1;
        options.window_unit = 1;
        options.worker_threads = 1;
        options.block_size = 1;
    }

    // Room for the model; every table allocated and zero.
    void make(int nodes, int elements, int cases = 1, int local_axes = 1, int springs = 1) {
        m = std::make_unique<Model>();
        size_model_tables(*m, {.nodes = nodes,
                               .elements = elements,
                               .load_cases = cases,
                               .local_axes = local_axes,
                               .springs = springs});
        m->GIRDER_TYPE = GIRDER_NON_COMPOSITE;
        m->NUMBER_TIME_DEPENDENT_CASE = 3;
        m->NUMBER_LOAD_CASE = cases;
        for (int c = 1; c <= cases; ++c) {
            m->LOAD_CASE_NAME(c) = "CASE" + std::to_string(c);
            m->LOAD_CASE_OUTPUT_ORDER(c) = c;
        }
        m->NUMBER_SECTION = m->NUMBER_MATERIAL = 1;
        set_properties(BeamProperties{});
    }
    void set_properties(const BeamProperties& p) {
        props = p;
        m->MATERIAL_E(1) = p.E;
        m->MATERIAL_NU(1) = p.nu;
        m->SECTION_AREA(1) = p.A;
        m->SECTION_IY(1) = p.Iy;
        m->SECTION_IZ(1) = p.Iz;
        m->SECTION_J(1) = p.J;
    }
    int node(double x, double y, double z) {
        const int n = ++m->NUMBER_NODE;
        m->NODE_NUMBER(n) = n;
        m->NODE_NAME(n) = "N" + std::to_string(n);
        m->NODE_COORD(n, 1) = x;
        m->NODE_COORD(n, 2) = y;
        m->NODE_COORD(n, 3) = z;
        m->NODE_SORTED_ORDER(n) = n;
        return n;
    }
    // An element from node i to node j whose local y points towards the
    // third point i + k_dir.
    int beam(int i, int j, double kx, double ky, double kz) {
        const int e = ++m->NUMBER_ELEMENT;
        m->ELEMENT_NUMBER(e) = e;
        m->ELEMENT_NAME(e) = "E" + std::to_string(e);
        m->ELEMENT_NODES(e, 1) = i;
        m->ELEMENT_NODES(e, 2) = j;
        m->ELEMENT_NODES(e, 3) = i;
        m->ELEMENT_SECTION(e) = 1;
        m->ELEMENT_MATERIAL(e) = 1;
        m->ELEMENT_SORTED_ORDER(e) = e;
        Point3 pi, pj, pk;
        for (int r = 1; r <= 3; ++r) {
            pi(r) = m->NODE_COORD(i, r);
            pj(r) = m->NODE_COORD(j, r);
        }
        pk(1) = pi(1) + kx;
        pk(2) = pi(2) + ky;
        pk(3) = pi(3) + kz;
        double length = 0, plan = 0;
        Matrix3 dc;
        compute_direction_cosines(pi, pj, pk, length, plan, dc);
        m->ELEMENT_LENGTH(e) = length;
        m->ELEMENT_PLAN_LENGTH(e) = plan;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) m->ELEMENT_DIRCOS(e, r, c) = dc(r, c);
        return e;
    }
    // A grid of girders g = 0.. by cross lines s = 0..: node g * lines + s + 1
    // at position(g, s) (returns x, y, z), the girders' elements, then the
    // cross beams; every girder held "111000" on the first line, "001000" on
    // line `middle` and "011000" on the last. Returns the node numbering.
    template <typename Position>
    auto beam_grid(int girders, int lines, int middle, Position position) {
        for (int g = 0; g < girders; ++g)
            for (int s = 0; s < lines; ++s) {
                const std::array<double, 3> p = position(g, s);
                node(p[0], p[1], p[2]);
            }
        auto id = [lines](int g, int s) { return g * lines + s + 1; };
        for (int g = 0; g < girders; ++g)
            for (int s = 0; s + 1 < lines; ++s) beam(id(g, s), id(g, s + 1), 0, 1, 0);
        for (int s = 0; s < lines; ++s)
            for (int g = 0; g + 1 < girders; ++g) beam(id(g, s), id(g + 1, s), -1, 0, 0);
        for (int g = 0; g < girders; ++g) {
            support(id(g, 0), "111000");
            support(id(g, middle), "001000");
            support(id(g, lines - 1), "011000");
        }
        return id;
    }
    // Restraint codes of a node's six degrees of freedom, e.g. "111000".
    void support(int n, const char* codes) {
        for (int d = 1; d <= 6; ++d) m->BOUNDARY_CODE(6 * (n - 1) + d) = codes[d - 1] - '0';
    }
    void load(int n, int d, double value, int c = 1) { m->NODE_LOAD(6 * (n - 1) + d, c) += value; }
    void member_load(int e, int code, double fb, double fe, double xb, double xe, int c = 1) {
        const int l = ++m->MEMBER_LOAD_COUNT(e, c);
        m->MEMBER_LOAD_DIR(e, c, l) = code;
        m->MEMBER_LOAD_VALUE(e, c, 1, l) = fb;
        m->MEMBER_LOAD_VALUE(e, c, 2, l) = fe;
        m->MEMBER_LOAD_VALUE(e, c, 3, l) = xb;
        m->MEMBER_LOAD_VALUE(e, c, 4, l) = xe;
    }
    // Nodal axes of node n: columns x', y', z' in global components.
    void nodal_axes(int n, int axis, const double x[3], const double y[3], const double z[3]) {
        for (int r = 1; r <= 3; ++r) {
            m->LOCAL_AXIS_MATRIX(axis, r, 1) = x[r - 1];
            m->LOCAL_AXIS_MATRIX(axis, r, 2) = y[r - 1];
            m->LOCAL_AXIS_MATRIX(axis, r, 3) = z[r - 1];
        }
        m->NUMBER_LOCAL_AXIS = std::max(m->NUMBER_LOCAL_AXIS, axis);
        m->NODE_LOCAL_AXIS(n) = axis;
    }

    // Model size check to the solution; returns the solver status.
    std::int32_t solve() {
        m->STIFFNESS_DIAGONAL.resize(6 * m->MAX_NODE);
        check_model_size(*m, files, "", options.IS_GRID_MODEL);
        for (int j = 1; j <= 6 * m->NUMBER_NODE; ++j)
            for (int c = 1; c <= m->NUMBER_LOAD_CASE; ++c) m->CASE_DISPLACEMENT(j, c) = m->NODE_LOAD(j, c);
        m->STIFFNESS_PROFILE.resize(m->SKYLINE_LENGTH);
        assemble_stiffness_and_loads(*m, files, options);
        apply_nodal_local_axes(*m);
        std::int32_t status = 0;
        solve_skyline(*m, files, options, status);
        return status;
    }
    // The whole stage, with the tables; expects a successful solution.
    void run_stage() {
        ASSERT_EQ(solve(), 1);
        compute_member_forces_and_reactions(*m, files, options);
        write_displacement_reaction_tables(*m, files);
        write_beam_end_force_tables(*m, files);
        for (int k : {WF_OUT, WF_CHK, WF_TEM}) files.text(k).flush();
        for (int k : {WF_Z1D, WF_Z1F, WF_Z1R, WF_Z0D, WF_Z0F, WF_Z0R, WF_ZTR}) files.binary(k).flush();
    }

    // Records of a member: (id, values) with `n` values each, and `ids`
    // leading integers.
    struct Record {
        std::vector<std::int32_t> ids;
        std::vector<double> v;
    };
    std::vector<Record> records(int member, std::size_t n, int ids = 1) {
        files.binary(member).flush();
        const std::string bytes = read_file_bytes(files.WORK_FILE_NAME[member]);
        std::vector<Record> out;
        std::size_t pos = 0;
        const std::size_t size = 4 * static_cast<std::size_t>(ids) + 8 * n;
        while (pos + size <= bytes.size()) {
            Record r;
            for (int i = 0; i < ids; ++i) {
                std::int32_t id;
                std::memcpy(&id, bytes.data() + pos, 4);
                pos += 4;
                r.ids.push_back(id);
            }
            r.v.resize(n);
            std::memcpy(r.v.data(), bytes.data() + pos, 8 * n);
            pos += 8 * n;
            out.push_back(std::move(r));
        }
        EXPECT_EQ(pos, bytes.size()) << "member " << member;
        return out;
    }
    std::size_t neq() const { return 6 * static_cast<std::size_t>(m->NUMBER_NODE); }
    std::size_t nforce() const { return 12 * static_cast<std::size_t>(m->NUMBER_ELEMENT); }
    // Displacement, reaction and end force of case slot c (from the records).
    double disp(int c, int n, int d) { return records(WF_Z0D, neq())[c - 1].v[6 * (n - 1) + d - 1]; }
    double reaction(int c, int n, int d) { return records(WF_Z0R, neq())[c - 1].v[6 * (n - 1) + d - 1]; }
    double force(int c, int e, int k) { return records(WF_Z0F, nforce())[c - 1].v[12 * (e - 1) + k - 1]; }

    FrameStageOptions options;
    std::unique_ptr<Model> m;
    BeamProperties props;
};

// Relative comparison to 1e-9 (absolute near zero, scaled by `scale`).
inline ::testing::AssertionResult near_rel(double actual, double expected, double scale = 0.0) {
    const double tol = 1.0E-9 * std::max(std::abs(expected), scale);
    if (std::abs(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by "
                                         << actual - expected << " (tolerance " << tol << ")";
}

}  // namespace ortelan::test
