#pragma once
// The run's work files: the input and the 21 files in the results folder,
// addressed by member number 1..22. Members 1-7 are text files, 8-22 binary
// stream files. Code passes this object (or one member of it), never unit
// numbers.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/cp932.h"
#include "runtime/workfile.h"

namespace ortelan {

enum WorkFileMember : int {
    WF_INPUT = 1,  // the input; after the run set-up, the cleaned copy
    WF_OUT = 2,    // output listing
    WF_CHK = 3,    // check listing
    WF_TEM = 4,    // run state: echo trace, released element matrices, completion marker
    WF_ZAB = 5,    // general model generated from a grid input
    WF_ZUC = 6,    // general model generated from a card-image input
    WF_SPE = 7,    // special listing (trains, fatigue)
    WF_Z1D = 8,
    WF_Z1F = 9,
    WF_Z1R = 10,
    WF_Z2D = 11,
    WF_Z2F = 12,
    WF_Z2R = 13,
    WF_Z0D = 14,
    WF_Z0F = 15,
    WF_Z0R = 16,
    WF_Z3D = 17,
    WF_Z3F = 18,
    WF_Z3R = 19,
    WF_ZFA = 20,
    WF_ZTR = 21,
    WF_Z00 = 22,
};
inline constexpr int NUMBER_WORK_FILES = 22;

constexpr bool is_text_member(int k) { return k >= 1 && k <= 7; }

// The extensions of the members, one four-byte slot per member; slot 1 is not
// used for member 1's name (the input keeps its own extension).
inline constexpr std::string_view WORK_FILE_EXTENSIONS =
    ".INP.OUT.CHK.TEM.ZAB.ZUC.SPE.Z1D.Z1F.Z1R.Z2D.Z2F.Z2R.Z0D.Z0F.Z0R.Z3D.Z3F.Z3R.ZFA.ZTR.Z00";
constexpr std::string_view work_file_extension(int k) {
    return WORK_FILE_EXTENSIONS.substr(static_cast<std::size_t>(k - 1) * 4, 4);
}

// The label of member k (CP932), as the open-failure message shows it.
inline const std::string& work_file_description(int k) {
    static const std::array<std::string, NUMBER_WORK_FILES + 1> labels = {
        std::string(),
        to_cp932(" 入力ＩＮＰ File = "),
        to_cp932(" 出力ＯＵＴ File = "),
        to_cp932(" チェック　 File = "),
        to_cp932(" 一時TEM 　 File = "),
        to_cp932(" 一時IAB 　 File = "),
        to_cp932(" 一時IUC 　 File = "),
        to_cp932(" 特殊(列車,疲労)出力 File = "),
        to_cp932(" 影響線一時DISP File1 = "),
        to_cp932(" 影響線一時ELEM File1 = "),
        to_cp932(" 影響線一時NODE File1 = "),
        to_cp932(" 影響線一時DISP File2 = "),
        to_cp932(" 影響線一時ELEM File2 = "),
        to_cp932(" 影響線一時NODE File2 = "),
        to_cp932(" 固定荷重結果一時DISP File = "),
        to_cp932(" 固定荷重結果一時ELEM File = "),
        to_cp932(" 固定荷重結果一時NODE File = "),
        to_cp932(" 影響線荷重結果一時DISP File = "),
        to_cp932(" 影響線荷重結果一時ELEM File = "),
        to_cp932(" 影響線荷重結果一時NODE File = "),
        to_cp932(" 疲労荷重結果一時ELEM File = "),
        to_cp932(" 列車荷重結果一時ELEM File = "),
        to_cp932(" 一時TEM 　 File = "),
    };
    return labels[static_cast<std::size_t>(k)];
}

struct WorkFileSet {
    // Path of member k (k = 1..22) as the OS takes it, and as CP932 text for
    // messages and listings.
    std::array<std::filesystem::path, NUMBER_WORK_FILES + 1> WORK_FILE_NAME{};
    std::array<std::string, NUMBER_WORK_FILES + 1> WORK_FILE_NAME_TEXT{};
    std::filesystem::path RESULTS_FOLDER;
    std::filesystem::path CLEANED_INPUT_FILE;
    // The cleaned copy's path as CP932 text (messages).
    std::string CLEANED_INPUT_FILE_TEXT;
    // Warnings in the check listing that no reader counts (the pre-scan's
    // lines that look like block headers); the totals of the run add them.
    std::int32_t UNCOUNTED_WARNING_COUNT = 0;
    // The child text window of the current input: progress lines and messages
    // of the run go there.
    int TEXT_WINDOW_UNIT = 0;
    // The records that the run-state member held when the run set-up opened
    // it (an earlier run's completion marker, read up to its end line). The
    // set-up replaces them at once with the record of an unfinished
    // calculation, so that a run that fails before its own marker never
    // leaves the earlier one behind; the driver judges the stored results
    // from this copy and puts it back when the run calculates nothing.
    std::optional<std::vector<std::string>> EARLIER_RUN_STATE;

    // Member k as a text file (k = 1..7) or binary file (k = 8..22).
    TextFile& text(int k) { return text_[static_cast<std::size_t>(k)]; }
    BinaryFile& binary(int k) { return binary_[static_cast<std::size_t>(k)]; }

    TextFile& input() { return text(WF_INPUT); }
    TextFile& out() { return text(WF_OUT); }
    TextFile& chk() { return text(WF_CHK); }
    TextFile& tem() { return text(WF_TEM); }

    // Member k's path for a message, or its extension when no path is set.
    std::string member_name(int k) const {
        const std::filesystem::path& p = WORK_FILE_NAME[static_cast<std::size_t>(k)];
        return p.empty() ? std::string(work_file_extension(k)) : p.string();
    }

    bool is_open(int k) const {
        return is_text_member(k) ? text_[static_cast<std::size_t>(k)].is_open()
                                 : binary_[static_cast<std::size_t>(k)].is_open();
    }
    // Flushes member k when it is open.
    void flush(int k) {
        if (is_open(k)) is_text_member(k) ? text(k).flush() : binary(k).flush();
    }
    // Closes member k; with keep == false the file is deleted.
    bool close(int k, bool keep = true) { return is_text_member(k) ? text(k).close(keep) : binary(k).close(keep); }
    // Whether a write, flush, truncation, read or close of member k failed
    // since it was last opened (see WorkFile::failed), and that failure.
    bool failed(int k) const {
        return is_text_member(k) ? text_[static_cast<std::size_t>(k)].failed()
                                 : binary_[static_cast<std::size_t>(k)].failed();
    }
    const std::string& error(int k) const {
        return is_text_member(k) ? text_[static_cast<std::size_t>(k)].error()
                                 : binary_[static_cast<std::size_t>(k)].error();
    }
    // Flushes every open member; the failure of the first member that failed
    // (empty when none did).
    std::string first_failure() {
        std::string first;
        for (int k = 1; k <= NUMBER_WORK_FILES; ++k) {
            flush(k);
            if (first.empty() && failed(k))
                first = error(k).empty() ? WORK_FILE_NAME[static_cast<std::size_t>(k)].string() : error(k);
        }
        return first;
    }
    // Closes every member, keeping the files. False when a member failed, at
    // its close or before; `failure` then names the first such member.
    bool close_all(std::string* failure = nullptr) {
        bool ok = true;
        for (int k = 1; k <= NUMBER_WORK_FILES; ++k) {
            const bool was_open = is_open(k);
            if ((!close(k) || failed(k)) && was_open) {
                if (ok && failure) *failure = error(k);
                ok = false;
            }
        }
        return ok;
    }

private:
    std::array<TextFile, NUMBER_WORK_FILES + 1> text_{};
    std::array<BinaryFile, NUMBER_WORK_FILES + 1> binary_{};
};

}  // namespace ortelan
