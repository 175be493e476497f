#pragma once
// Small text helpers shared by the listing writers: fixed-width fields of
// names, 85-column records, and a line writer that remembers whether every
// write succeeded. Internal to the listings library.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/model.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/workfile.h"

namespace ortelan::listing {

// Width of a record of the input echo.
inline constexpr std::size_t ECHO_WIDTH = 85;

// The text cut or padded to `width` bytes (cut on a character boundary).
inline std::string padded(std::string_view s, std::size_t width = ECHO_WIDTH) { return fit_to_width(s, width); }

// `width` blanks.
inline std::string blanks(std::size_t width = ECHO_WIDTH) { return std::string(width, ' '); }

// A rule: a record of underscores across the listing.
inline std::string rule_line() { return std::string(ECHO_WIDTH, '_'); }

// The title line: one blank, then the run title without its outer blanks.
std::string title_line(std::string_view title);

// Six end-release flags of element e, from flag `first` on (1: end I, 7: end
// J), as six one-digit integers: "000011" when only the last two are set.
std::string release_flags_text(const Model& m, std::int32_t e, int first);

// Trailing blanks moved to the front (Fortran's ADJUSTR): the text keeps its
// length and stands at the right end.
std::string adjust_right(std::string_view s);

// The first `width` bytes of a name (cut on a character boundary), moved to
// the right end of those `width` columns.
std::string right_adjusted_name(const Name20& name, std::size_t width);

// A number written with F15.3 and stripped of its blanks: 12.5 -> "12.500".
std::string number_text(double v);

// Writes records to a text file and remembers the first failure, so that a
// writer can go on and test once at the end.
class LineWriter {
public:
    explicit LineWriter(TextFile& file) : file_(file) {}
    void line(std::string_view record) {
        if (!file_.write_line(record) && ok_) {
            ok_ = false;
            error_ = file_.error();
        }
    }
    // A record that `fill(text)` appends to `text`, built in place in the
    // file's records (TextFile::write_line_with).
    template <typename Fill>
    void line_with(Fill&& fill) {
        if (!file_.write_line_with(std::forward<Fill>(fill)) && ok_) {
            ok_ = false;
            error_ = file_.error();
        }
    }
    void lines(const std::vector<std::string>& records) {
        for (const auto& r : records) line(r);
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Flushes the file; a write failure that only shows now counts too.
    bool flush() {
        if (!file_.flush() && ok_) {
            ok_ = false;
            error_ = file_.error();
        }
        return ok_;
    }
    TextFile& file() { return file_; }

private:
    TextFile& file_;
    bool ok_ = true;
    std::string error_;
};

// A warning record in the check listing; with `to_standard_error` also its
// text without outer blanks, converted from CP932, as one line on standard
// error (a run started with an input path tells its console).
void write_warning_line(TextFile& chk, std::string_view record, bool to_standard_error);

}  // namespace ortelan::listing
