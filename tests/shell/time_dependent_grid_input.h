#pragma once
// The smallest creep, shrinkage and temperature grid input (GIRDER_TYPE 5):
// two girders on three cross beams 10 m apart, its composite sections and
// the slab forces of the three kinds, with its alignment file. `blocks` are
// further blocks put after the section block (UTF-8, like the input).
#include <string>
#include <string_view>

namespace ortelan::test {

struct TimeDependentGridInput {
    std::string input;      // UTF-8: convert with to_cp932 before writing
    std::string alignment;  // the .LI9 beside it (ASCII)
};

inline TimeDependentGridInput time_dependent_grid_input(std::string_view title, std::string_view blocks = {}) {
    TimeDependentGridInput d;
    d.input = std::string(title) +
              "\n[GRID_COMMON]\nLINE_FILE_EXT_NAME 線形ファイル LI9\nANALYSIS_TYPE 解析 2D\nGIRDER_TYPE 主桁 合成2\n"
              "METAL_E_V 鋼材 2.0E8 0.3\n[END_GRID_COMMON]\n"
              "[GRID_GRID]\nGIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 3 S1 C2 S3\n"
              "[END_GRID_GRID]\n"
              "[GRID_SECTION]\n+0 0 0 0.05 0.01 0.002 0.003 1\n-0 0 0 0.02 0.004 0.001 0.001 1\n"
              "[END_GRID_SECTION]\n";
    d.input += blocks;
    for (const char* kind : {"CREEP", "SHRINK", "PLUS_TEMP"})
        d.input += std::string("[GRID_") + kind +
                   "_SECTION]\nG1 0 0 0.05 0.01 0.002 0.003\nG2 0 0 0.05 0.01 0.002 0.003\n[END]\n";
    for (const char* kind : {"CREEP", "SHRINK", "PLUS_TEMP"})
        d.input += std::string("[GRID_SLAB_") + kind +
                   "_FORCE]\nG1 S1 0 0 100\nG1 S3 0 -100 0\nG2 S1 0 0 100\nG2 S3 0 -100 0\n[END]\n";
    d.alignment = "1 4 3\nG1 G2 L1 L2\nS1 C2 S3\n";
    const char* sways[] = {"S1", "C2", "S3"};
    for (int s = 0; s < 3; ++s) {
        const std::string x = std::to_string(10 * s);
        d.alignment += std::to_string(s + 1) + " " + sways[s] + "\n";
        d.alignment += "G1 " + x + " 3.0 0.0\nG2 " + x + " 0.0 0.0\nL1 " + x + " 4.0 0.0\nL2 " + x + " -1.0 0.0\n";
    }
    return d;
}

}  // namespace ortelan::test
