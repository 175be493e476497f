#pragma once
// The step between the element loop and the solution: nodal loads into the
// nodal axes of nodes that have them, support springs, and the restrained and
// prescribed degrees of freedom on the matrix and every load case.
namespace ortelan {

struct Model;

// Expects the element stiffness assembled already in nodal axes at nodes
// with a local axis system (the element loop does that) and NODE_LOAD holding
// the global nodal loads with the equivalent loads of member loads.
// Afterwards a fixed degree of freedom reads u = 0 and a prescribed one u =
// its PRESCRIBED_DISP (taken in the node's own axes) in every load case.
// The spring matrix NODE_SPRING_K of a node is taken in the node's own axes.
void apply_nodal_local_axes(Model& model);

}  // namespace ortelan
