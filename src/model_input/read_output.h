#pragma once
// Block [OUTPUT] (出力選択): LOAD_F rows name load cases that move to the front
// of LOAD_CASE_OUTPUT_ORDER, in the order named; the other cases follow in
// their former order. The last step of the general model reading.
namespace ortelan {

struct Model;
struct WorkFileSet;

// Reads [OUTPUT] and reorders LOAD_CASE_OUTPUT_ORDER (1..NUMBER_LOAD_CASE),
// which holds a permutation on entry and on return; a case named a second
// time keeps its first place. Rows other than LOAD_F, LOAD_I and BASIC, and
// names that are no load case, are listed in the check listing; with any
// such error the program ends on the fatal input path after the block.
void read_output(Model& model, WorkFileSet& files);

}  // namespace ortelan
