#pragma once
// The run set-up: the results folder beside the input, the run's work files,
// the input's text window, the recent-file list and the cleaned copy of the
// input that every block reader reads.
#include <cstddef>
#include <functional>
#include <string>

#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/clean_line.h"
#include "shell/shell_state.h"

namespace ortelan {

// Copies `source` from its current position into `target` from its current
// position by the copy rules, up to the end or "[END_ALL]". A line too long
// for the copy is dropped and, when check_listing is given, reported there
// with its line number. When the source gave no line at all, one record
// holding a single blank is written. Closes the target; leaves the source
// open where the reading stopped. Returns the number of lines read.
int copy_cleaned_input(TextFile& source, TextFile& target, TextFile* check_listing = nullptr);

// Makes the general model text that a grid reading wrote to member
// `generated` (from its start) the run's cleaned input: the text is copied
// by the copy rules into the cleaned copy (with the retry box where the copy
// cannot be opened), the generated member is closed and kept, and member 1
// is reopened on the cleaned copy. A copy that could not be written whole
// ends the run (exit status 4).
void take_generated_model_as_cleaned_input(WorkFileSet& files, int generated);

// The second reading of a card-image input: the cleaned copy made again from
// the input file itself (member 1 opened on WORK_FILE_NAME(1), copied by the
// copy rules, then reopened on the cleaned copy), and every member that the
// first pass closed or removed (the .ZUC, members that stayed empty) opened
// again, so that the second pass finds the run's files as the first did. An
// input that can no longer be read ends the run with exit status 4 after its
// box; a copy that could not be written whole ends it likewise.
void prepare_second_reading(WorkFileSet& files);
// At the end of a failed run: closes the members the run set-up created and
// removes those left empty, which hold nothing and would look like results.
// The check listing, the run-state file and every file that was there
// before the run stay.
void remove_members_left_empty(ShellState& shell, WorkFileSet& files);

// The 1-based line of the first character beyond ASCII when the file is
// UTF-8 text throughout (a byte-order mark at its start not counted); 0 when
// it is not, holds nothing beyond ASCII, or cannot be read.
int find_utf8_text_line(const std::filesystem::path& path);

// The text of the box that refuses an input that cannot be opened: the path
// as given and, on a line of its own, the system's reason (the open failure
// `error` of a file opened at `path`).
std::string unreadable_input_text(const std::string& path_text, const std::string& error,
                                  const std::filesystem::path& path);

// The menu callback of recent-file item `position` (1..16): the menu code
// supplies the one that records the choice for the idle loop.
using RecentFileCallback = std::function<MenuCallback(int position)>;

// The recent-file list in the configuration folder.
std::string default_recent_file_list_path();

// Sets the run up for the input named by shell.INPUT_FILE_NAME and its parts
// (see the steps in the source). Afterwards members 1-22 of `files` are open,
// member 1 on the cleaned copy; WORK_FILE_NAME(1) still names the input.
// When the input cannot be used (its name has no CP932 form, it holds no
// data, or a stop was requested) INPUT_OPEN and FILE_CHOSEN are cleared and
// nothing more is opened. A Cancel in an open-failure box ends the program
// with exit status 4 (ProgramEnd). User thread only.
void prepare_run_files(ShellState& shell, WorkFileSet& files, const RecentFileCallback& recent_file_callback);

}  // namespace ortelan
