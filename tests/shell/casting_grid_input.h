#pragma once
// The plane-grid slab-casting input of the casting runs end to end, shared by
// the tests that run it and those that continue from its results: two girders
// 3 m apart, the deck lines L1 and L2 6 m apart (1.5 m beyond each girder),
// cross beams every 10 m.
#include <string>

namespace ortelan::test {

// A plane grid of `sways` cross beams S1.. at 10 m with the supports
// `supports`, every section of the girders (A, I, I, J) and of the cross
// beams the same, and `blocks` after the grid blocks. `common` holds the
// girder-type lines of the common block; `top` names the girder along L1,
// the other one lies 3 m below it.
inline std::string plane_grid(int sways, const std::string& supports, const std::string& blocks,
                              const std::string& common = "GIRDER_TYPE 桁種別 2\n", const std::string& top = "G1") {
    const std::string bottom = top == "G1" ? "G2" : "G1";
    std::string text = "SLAB CASTING\n[GRID_COMMON]\nANALYSIS_TYPE 解析 2D\nMETAL_E_V 鋼材 2.0E8 0.3\n" + common +
                       "[END_GRID_COMMON]\n[GRID_GRID]\nGIRDER_N_NAME 主桁 2 " + top + " " + bottom +
                       "\nLINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 " + std::to_string(sways);
    for (int s = 1; s <= sways; ++s) text += " S" + std::to_string(s);
    text += "\n[END_GRID_GRID]\n[GRID_COOR]\n";
    for (int s = 1; s <= sways; ++s) {
        const std::string at = " S" + std::to_string(s) + " " + std::to_string(10 * (s - 1)) + " ";
        text += top + at + "0 0\n" + bottom + at + "-3 0\nL1" + at + "1.5 0\nL2" + at + "-4.5 0\n";
    }
    const std::string last = "S" + std::to_string(sways);
    text += "[END_GRID_COOR]\n[GRID_SPAN]\n" + supports + "\n[END_GRID_SPAN]\n[GRID_SECTION]\n";
    text += "G1 S1 " + last + " 0.05 0.01 0.01 0.003 1\nG2 S1 " + last + " 0.05 0.01 0.01 0.003 1\n";
    for (int s = 1; s <= sways; ++s) text += "S" + std::to_string(s) + " G1 G2 0.02 0.004 0.004 0.001 1\n";
    text += "[END_GRID_SECTION]\n" + blocks;
    return text;
}

// A simple span of 30 m (S1-S4). The slab is cast up to P1, 4 m into the
// second panel, then, with the first region composite, from P1 to P2 on the
// far end; the third step has a jack only. The input's own node load has no
// name, so every stage is a casting step.
inline const std::string CASTING_BLOCKS =
    "[GRID_SLAB_SECTION_n07]\nG1 S1 S4 0.10 0.05 0.05 0.004\nG2 S1 S4 0.10 0.05 0.05 0.004\n"
    "[END_GRID_SLAB_SECTION]\n"
    "[GRID_SLAB_LOAD_POSITION]\nP1 G1 G2 S2 4.0\nP2 G1 G2 S4 0.0\n[END_GRID_SLAB_LOAD_POSITION]\n"
    "[GRID_SLAB_LOAD_STEP]\n"
    "S 1 1 STEP1\n打 P1 生コン S L1 L2 0.25 24.5\n"
    "S 2 2 STEP2\n合成 P1\n打 P2 生コン S L1 L2 0.25 24.5\n"
    "S 3 3 STEP3\nジャッキ J1 0 0\n"
    "[END_GRID_SLAB_LOAD_STEP]\n"
    "[LOAD_NODE]\nLOAD1 G1-S2 G1-S2 0 FZ -100.0\n[END_LOAD_NODE]\n";

}  // namespace ortelan::test
