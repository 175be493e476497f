#pragma once
// Member end forces and reactions of a construction stage, from the
// displacement records of the solver.
//
// Record formats (byte streams, NEQ = 6 x NUMBER_NODE, NE = NUMBER_ELEMENT):
//   .Z1F  (grid models) per node n with NODE_INFLUENCE, ascending: n, then for
//         elements 1..NE their 12 local end forces (end I then end J, each
//         Nx, Sy, Sz, Tx, My, Mz).
//   .Z1R  same nodes: n, then NEQ values: the nodal sums of the end forces in
//         global axes, corrected at the loaded node (the part of the unit load
//         that a support takes directly; 0 at its free vertical).
//   .Z0F  per load-case slot r, ascending: r, then the 12 end forces of
//         elements 1..NE.
//   .Z0R  same slots: r, then NEQ reactions: the nodal sums less the nodal
//         load applied there at fixed (code 1) and spring (code 3) degrees of
//         freedom. A live-load pair gets the two sign envelopes of its
//         components in slots r and r + 1.
#include <cstdint>
#include <vector>

#include "frame/frame_stage.h"
#include "runtime/arrays.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// Per element the operator that turns the twelve global end displacements of
// its two nodes into its twelve local end forces (local stiffness, with the
// released actions' displacements recovered from the ReleasedElementMatrices
// records of .TEM), and its direction cosines.
struct ElementRecovery {
    // 144 per element, row-major: force i from displacement m. A large table
    // is mapped from the system and given back when it goes: built once per
    // stage, it would otherwise stay in the C library's heap after the first
    // (which then raises its mapping threshold) and keep its pages resident.
    std::vector<double, ZeroedAllocator<double>> operators;
    std::vector<double> dircos;       // 9 per element, row-major (r, c)
    std::vector<std::int64_t> first;  // per element: 0-based equation of DOF 1 of node I, of node J
};

// Builds the recovery operators; reads .TEM from its start. A record that is
// missing or does not read ends the program (status 4).
void build_element_recovery(const Model& model, WorkFileSet& files, ElementRecovery& recovery);

// End forces of the elements e0 + 1..e1 for nb interleaved displacement
// vectors x (x[j nb + k] is equation j + 1 of vector k; nb is 1, 2, 4, 8, 16
// or 32) without member loads: forces[(12 (e - e0 - 1) + i) nb + k] is end
// force i + 1 of element e for vector k, and the elements' nodal sums in
// global axes are added to sums (interleaved like x; none when null). Each vector gets the
// operations of the one-vector pass of the unit-load step in the same order
// (elements ascending), whatever nb and the processor: a vector's forces and
// sums are the same bits as when its record is read back and recovered alone.
void unit_load_element_pass(const ElementRecovery& recovery, std::int32_t e0, std::int32_t e1, const double* x, int nb,
                            double* forces, double* sums);

// The element ends at every node: for node n (1-based) the entries
// start[n - 1]..start[n] - 1 of element (0-based, ascending) and ends (1:
// its end I is at n, 2: its end J, 3: both).
struct NodeIncidence {
    std::vector<std::int32_t> start, element;
    std::vector<std::uint8_t> ends;
};
void build_node_incidence(const Model& model, NodeIncidence& incidence);

// The nodal sums of unit_load_element_pass for the nodes n0 + 1..n1 alone,
// from the end forces of the elements at them computed anew:
// sums[(6 (n - n0 - 1) + c) nb + k] is component c + 1 at node n for vector
// k, the same bits as the sum over all elements gives it.
void unit_load_node_sums(const ElementRecovery& recovery, const NodeIncidence& incidence, std::int32_t n0,
                         std::int32_t n1, const double* x, int nb, double* sums);

// The six nodal sums of node n, which carries the unit load: the part of the
// load that a restrained or spring degree of freedom takes is a reaction;
// the free vertical of a node without nodal axes carries no reaction.
void correct_loaded_node_sums(const Model& model, std::int32_t n, const FrameStageOptions& options, double* node_sums);

// The member-force step of a stage (options.STAGE is the driver's stage
// counter). A .Z1D record whose node differs from the node expected writes
// "ERROR IN 影響線計算1=" with both to the input's text window and ends the
// program (status 5). When options.unit_load_forces_in_solution is set, the
// solution wrote .Z1F and .Z1R already: this step then only shows their
// progress and does the load cases.
void compute_member_forces_and_reactions(Model& model, WorkFileSet& files, const FrameStageOptions& options);

}  // namespace ortelan
