#pragma once
// The basic result tables of the output listing, for a run without named
// load cases: displacements and reactions per node, end forces per element,
// one table per load case in LOAD_CASE_OUTPUT_ORDER, rows in NODE_SORTED_ORDER
// and ELEMENT_SORTED_ORDER. They read the .Z0D, .Z0R and .Z0F records of the
// stage whole into CASE_NODE_RESULT and CASE_ELEMENT_FORCE (created here when
// the driver has not created them with room for the stage).
namespace ortelan {

struct Model;
struct WorkFileSet;

void write_displacement_reaction_tables(Model& model, WorkFileSet& files);
void write_beam_end_force_tables(Model& model, WorkFileSet& files);

}  // namespace ortelan
