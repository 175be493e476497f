#pragma once
// The work files of the loader benchmarks on a grid of GRID_GIRDERS x
// GRID_SWAYS nodes (generated_grid_input.h): synthetic influence lines,
// written once into a temporary folder of their own, and the three passes a
// loader makes. The loaders' work does not depend on the values of the
// ordinates, so no frame solution is needed.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "generated_grid_input.h"
#include "model/work_files.h"

namespace ortelan::bench {

// Girder by girder, cross beam by cross beam.
inline std::int32_t grid_node_of(std::int32_t g, std::int32_t s) { return (g - 1) * GRID_SWAYS + s; }

// The check listing, the influence members and the case-result members (and
// any other member a benchmark opens), opened in the folder `stem`_<process id> in the temporary folder, which is
// removed at the end.
struct SyntheticLineFiles {
    WorkFileSet files;
    std::filesystem::path dir;

    explicit SyntheticLineFiles(const std::string& stem)
        : dir(std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir);
        for (int k : {WF_CHK, WF_Z2D, WF_Z2R, WF_Z2F, WF_Z3D, WF_Z3R, WF_Z3F}) open(k);
    }
    // Names member k grid<its extension> in the folder and opens it.
    void open(int k) {
        const auto slot = static_cast<std::size_t>(k);
        files.WORK_FILE_NAME[slot] = dir / ("grid" + std::string(work_file_extension(k)));
        files.WORK_FILE_NAME_TEXT[slot] = files.WORK_FILE_NAME[slot].string();
        if (is_text_member(k))
            files.text(k).open(files.WORK_FILE_NAME[slot]);
        else
            files.binary(k).open(files.WORK_FILE_NAME[slot]);
    }
    SyntheticLineFiles(const SyntheticLineFiles&) = delete;
    SyntheticLineFiles& operator=(const SyntheticLineFiles&) = delete;
    ~SyntheticLineFiles() {
        files.close_all();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Writes the influence lines of targets 1 .. `targets` into `f`: component k
// at the node of girder g and cross beam s is ordinate(t, targets, k, g, s).
template <class Ordinate>
void write_synthetic_lines(BinaryFile& f, int targets, int ncomp, Ordinate ordinate) {
    std::vector<double> row(static_cast<std::size_t>(GRID_GIRDERS * GRID_SWAYS * ncomp));
    f.rewind();
    for (int t = 1; t <= targets; ++t) {
        for (int g = 1; g <= GRID_GIRDERS; ++g)
            for (int s = 1; s <= GRID_SWAYS; ++s)
                for (int k = 1; k <= ncomp; ++k)
                    row[static_cast<std::size_t>((grid_node_of(g, s) - 1) * ncomp + (k - 1))] =
                        ordinate(t, targets, k, g, s);
        f.write_i32(t);
        f.write_f64s(row.data(), row.size());
    }
    f.end_file();
    f.flush();
}

// The three influence members: displacements and reactions of the nodes,
// end forces of the elements.
template <class Ordinate>
void write_synthetic_members(WorkFileSet& files, std::int32_t nodes, std::int32_t elements, Ordinate ordinate) {
    write_synthetic_lines(files.binary(WF_Z2D), nodes, 6, ordinate);
    write_synthetic_lines(files.binary(WF_Z2R), nodes, 6, ordinate);
    write_synthetic_lines(files.binary(WF_Z2F), elements, 12, ordinate);
}

// One loader pass: the influence member read, the case-result member written.
struct MemberRun {
    int influence, result, ncomp;
    bool elements;
};
inline constexpr MemberRun MEMBER_RUNS[3] = {
    {WF_Z2D, WF_Z3D, 6, false},
    {WF_Z2R, WF_Z3R, 6, false},
    {WF_Z2F, WF_Z3F, 12, true},
};

}  // namespace ortelan::bench
