#pragma once
// The hand-over files of the girder design program Quillborough, written in
// the results folder after the detail tables:
//
//   <base>_Quillboroughたわみ用.GDL         vertical displacements of the
//                                           girders' grid points
//   <base>_Quillborough断面力用沈下無し.GRL  section forces of the girder
//                                           elements, without settlement
//   <base>_Quillborough断面力用沈下あり.GSL  the same with settlement (only
//                                           when the run has such cases)
//   <base>_Quillborough疲労設計用.DAT        the fatigue step's hand-over file
//
// The four form one set: a calculation that writes any of them ends with
// exactly the members it wrote (remove_stale_handover_files), so that the
// downstream program never takes an earlier run's file for this one's.
//
// Every file is opened through the output-file retry box; Cancel leaves a
// line in the check listing and ends the program with status 4. A file that
// cannot be written completely is removed, reported in the check listing,
// and the program ends with status 4. A case-result member whose header
// disagrees with the run ends the program with status 5, a short one with
// status 4.
#include <filesystem>
#include <string>
#include <string_view>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// What the writers read of the run besides the model tables.
struct HandoverRun {
    // The input's base name without folder and extension (CP932; trailing
    // blanks are dropped).
    std::string INPUT_BASE_NAME;
    // The run's 3-D mark: the [GRID_COMMON] value for a grid input, false
    // for every other input. Only a 3-D model hands over more than the three
    // main components.
    bool MODEL_3D = false;
};

// The members of the hand-over set.
enum class HandoverFile { Deflection, Force, Settlement, Fatigue };

// The members of the set that this calculation has written so far.
struct HandoverFilesWritten {
    bool deflection = false;
    bool force = false;
    bool settlement = false;
    bool fatigue = false;
    bool& operator[](HandoverFile f) {
        switch (f) {
            case HandoverFile::Deflection:
                return deflection;
            case HandoverFile::Force:
                return force;
            case HandoverFile::Settlement:
                return settlement;
            default:
                return fatigue;
        }
    }
    bool operator[](HandoverFile f) const { return const_cast<HandoverFilesWritten&>(*this)[f]; }
};

// The path of a member of the set in the results folder.
std::filesystem::path handover_file_path(const WorkFileSet& files, std::string_view input_base_name, HandoverFile f);

// The box text of the retry box for a hand-over file: the path followed by
// " is opened by other program,    Please close and try again  !".
std::string handover_box_text(std::string_view cp932_path);

// Removes from the results folder every member of the set that `written`
// does not name (only those four names, and only files). Called after each
// hand-over step that wrote a file.
void remove_stale_handover_files(const WorkFileSet& files, std::string_view input_base_name,
                                 const HandoverFilesWritten& written);

// Keyword test of a 20-byte case name (CP932 bytes): a true flag stays true;
// otherwise the flag becomes whether the name (without trailing blanks)
// holds the keyword and does not hold the exclusion text, both without their
// trailing blanks, at any byte position. A blank name never matches; a blank
// exclusion rejects every name.
void match_load_name(std::string_view name, std::string_view keyword, std::string_view exclusion, bool& flag);

// The .GDL. Completes GRID_POINT_MAP in place along each girder, fills
// NODE_RESULT (sized by the caller: NUMBER_NODE x NUMBER_CASE_NAME x 6) from
// the .Z3D member when there are named cases, and writes one line per grid
// point with a node. Marks the file written in `written`.
void write_deflection_handover(Model& m, WorkFileSet& files, const HandoverRun& run, HandoverFilesWritten& written);

// The .GRL and, when a case holds "沈最大" in bytes 9-14 or 10-15 of its
// name, the .GSL. Writes nothing unless GIRDER_TYPE is 1 or 3 and there are
// named cases. Fills ELEMENT_RESULT (sized by the caller: NUMBER_ELEMENT x
// NUMBER_CASE_NAME x 12) from the .Z3F member. A maximum or minimum list
// that matches no case is written as 0.0 with a warning line in the check
// listing. Returns whether a file was written (and marks it in `written`).
bool write_force_handover(Model& m, WorkFileSet& files, const HandoverRun& run, HandoverFilesWritten& written);

}  // namespace ortelan
