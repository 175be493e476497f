#pragma once
// Free-format (list-directed) reading of a record, item by item, with the
// rules of a Fortran list-directed READ from an internal record as gfortran
// applies them:
//
// - items are separated by blanks (also tabs, CR, LF) or by a comma with or
//   without blanks around it; two commas with nothing between give a null
//   item, which leaves the item as it was; a leading comma is a null item,
//   but a comma at the end of the record is only a separator (the next item
//   then runs out of data);
// - `r*value` gives r items the value, `r*` alone gives r null items; a
//   repeated value must suit each item it is given to: an item of another type
//   or kind (int vs. long, double vs. float) fails the read;
// - `/` ends the read successfully: the remaining items keep their values;
// - integers take an optional sign and digits only (`1.`, `1.5`, `1e3` and
//   out-of-range values fail); reals take `1`, `1.`, `.5`, `1e3`, `1d3`,
//   `1q3`, the exponent without a letter (`1.5-3` is 1.5e-3), `inf`,
//   `infinity`, `nan` and `nan(...)`; beyond the range a real becomes an
//   infinity or zero (the readers refuse all but zero: see below);
// - logicals are `T`, `F`, `.TRUE.`, `.false.`, `t`... : a T or F, possibly
//   after a dot, followed by anything up to the next separator;
// - a character item takes a quoted text ('...' or "...", a doubled quote
//   stands for one) or a word that ends at a blank, comma or slash;
// - running out of items before a `/` fails ("did not read"), a blank record
//   fails for any item;
// - the items read before a failure keep their new values, the failing item
//   and all later ones keep their old values. One exception, as in gfortran:
//   a real item given a bare point (`.`, `-.`, `.e5`) is set to 0 and fails.
//
// Bytes are CP932: a double-byte character is scanned as one character, so
// its trailing byte is never taken for a separator or a quote. A character
// item read with a byte width is cut on a character boundary (never half a
// double-byte character) and padded with blanks; Fortran would cut the bytes.
//
// Departures from gfortran (deliberate): a semicolon is not a separator
// (gfortran 12 takes it for a comma even with decimal points, later releases
// do not); a slash at the start of a continuation record ends the read
// (gfortran goes on to read the value after it into the current item).
//
// The reader never throws. After a failure, further items are left alone.
//
// Unlike gfortran, a reader refuses by default a real that is not a finite
// number: `nan`, `inf`, `infinity`, or a number beyond the item's range
// (`1e309`, or `1e39` for a float). The item keeps its value and the read
// fails (BadValue); non_finite_word() tells the word. accept_non_finite()
// reads them as gfortran does.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/cp932.h"

namespace ortelan {

// How a read ended: Ok (all items read, or a '/' ended it), OutOfData (the
// record ran out before every item had a value: gfortran's end-of-file), or
// BadValue (a value that does not suit its item).
enum class ReadStatus { Ok, OutOfData, BadValue };

// Supplies the next record when a read runs past the end of one (a read that
// spans lines, like a READ from a file). Fills `record` and returns true, or
// returns false when there are no more records.
using RecordSource = std::function<bool(std::string& record)>;

// A character item of a fixed byte width (blank-padded, cut on a character
// boundary): read_free(rec, n, text_item(name, 20)).
struct TextItem {
    std::string& text;
    std::size_t width;
};
inline TextItem text_item(std::string& text, std::size_t width) { return TextItem{text, width}; }

// `count` consecutive items starting at `first` (an implied-DO list).
template <class T>
std::span<T> item_span(T* first, std::size_t count) {
    return std::span<T>(first, count);
}

class FreeReader {
public:
    // Reads from one record; running out of it fails.
    explicit FreeReader(std::string_view record);
    // Reads from `record` and, when that runs out, from the records `more`
    // gives, as a READ from a file does: blank records are skipped, a quoted
    // text runs on over the end of a record, and a record is asked for only
    // when an item needs it (what is left of the last one is not read). The
    // caller keeps `record` alive while the reader is used.
    FreeReader(std::string_view record, RecordSource more);

    // Reals that are not finite read as gfortran reads them (a NaN, an
    // infinity) instead of failing the read.
    FreeReader& accept_non_finite() {
        finite_only_ = false;
        return *this;
    }

    FreeReader& next(int& v);
    FreeReader& next(long& v);
    FreeReader& next(long long& v);
    FreeReader& next(double& v);
    FreeReader& next(float& v);
    FreeReader& next(bool& v);
    // A character item without a width: the text as given (quotes removed).
    FreeReader& next(std::string& v);
    // A character item of `width` bytes.
    FreeReader& next_text(std::string& v, std::size_t width);
    FreeReader& next(TextItem item) { return next_text(item.text, item.width); }
    template <std::size_t W>
    FreeReader& next(FixedName<W>& v) {
        std::string s;
        if (read_value(Kind::Text, s)) v = s;
        return *this;
    }
    template <class T>
    FreeReader& next(std::span<T> v) {
        for (T& x : v) next(x);
        return *this;
    }

    // Every item so far has read (or a '/' ended the read).
    bool ok() const { return status_ == ReadStatus::Ok; }
    explicit operator bool() const { return ok(); }
    ReadStatus status() const { return status_; }
    // A '/' ended the read: the items asked for since keep their values.
    bool ended_by_slash() const { return complete_; }
    // The word of a real item refused as not finite; empty when none was.
    const std::string& non_finite_word() const { return non_finite_word_; }

private:
    enum class Kind { None, Int4, Int8, Real4, Real8, Logical, Text };
    struct Value {
        long long i = 0;
        double d = 0.0;
        float f = 0.0f;
        bool b = false;
    };

    // Reads the next item of the given kind; true when the item is to be
    // assigned (`v`/`s` hold the value), false when it keeps its value (null
    // item, after a '/', or after a failure).
    bool read_value(Kind kind, Value& v);
    bool read_value(Kind kind, std::string& s);
    bool begin_item();
    bool take_repeat(Kind kind, Value& v, std::string& s);

    int peek();
    void advance();
    void skip_blanks();
    void eat_separator();
    bool finish_separator();
    bool at_value_end();

    bool scan_repeat(Kind kind, bool& is_null);
    bool parse_integer(Kind kind, Value& v);
    bool parse_real(Kind kind, Value& v);
    bool parse_logical(Value& v);
    bool parse_text(std::string& s);
    void set_repeat_value(Kind kind, const Value& v, const std::string& s);
    void fail(ReadStatus s);

    std::string_view rec_;
    std::size_t pos_ = 0;
    std::string owned_;  // the current record when it came from `more_`
    RecordSource more_;
    bool eor_taken_ = false;   // the end of the current record has been passed
    bool eof_ = false;         // no record follows
    bool first_ = true;        // no item read yet
    bool comma_flag_ = false;  // the last separator held a comma
    bool complete_ = false;    // a '/' ended the read
    ReadStatus status_ = ReadStatus::Ok;
    bool finite_only_ = true;
    std::string non_finite_word_;

    long long repeat_count_ = 1;     // the count of the value being read
    long long repeat_left_ = 0;      // items still to take the repeated value
    Kind repeat_kind_ = Kind::None;  // None: r* null items
    Value repeat_value_;
    std::string repeat_text_;
};

// Reads the items from one record: bool ok = read_free(rec, i, x, name, flag);
// Items may be int, long, long long, double, float, bool (logical),
// std::string (word as given), text_item(s, width), FixedName<W>, or a
// std::span of those (item_span(first, count)). True when the record read.
template <class... Items>
bool read_free(std::string_view record, Items&&... its) {
    FreeReader r(record);
    (r.next(std::forward<Items>(its)), ...);
    return r.ok();
}

// As read_free, also telling the word of a real refused as not finite: a
// reader that tries its row forms longest first sees that the longest failed
// on such a value, not on its length, before a shorter form drops the value.
struct FreeReadResult {
    bool ok = false;
    std::string non_finite_word;
    explicit operator bool() const { return ok; }
};
template <class... Items>
FreeReadResult read_free_result(std::string_view record, Items&&... its) {
    FreeReader r(record);
    (r.next(std::forward<Items>(its)), ...);
    return FreeReadResult{r.ok(), r.non_finite_word()};
}

// As read_free, continuing onto the records `more` supplies when the record
// runs out before the items do.
template <class... Items>
bool read_free_continued(std::string_view record, RecordSource more, Items&&... its) {
    FreeReader r(record, std::move(more));
    (r.next(std::forward<Items>(its)), ...);
    return r.ok();
}

// The first word of `record` that reads as a real but not as a finite number
// ("NaN", "-Inf", "1e309"); empty when none does. For messages that name the
// value a reader refused.
std::string first_non_finite_word(std::string_view record);

}  // namespace ortelan
