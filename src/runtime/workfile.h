#pragma once
// Work files: sequential text files of records and binary stream files.
//
// Both are opened without truncation: a file keeps its previous contents until
// it is rewound and written, and the first write after a rewind (or after any
// read) cuts the file at that point, so the file ends after the last record
// written, as a Fortran sequential or stream file does. Failures are reported
// through the return values and error(); nothing is lost without a word.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

struct OpenOptions {
    // Refuse anything but a regular file (a symbolic link or a folder planted
    // where the file should be); used for the files the program creates.
    bool regular_only = false;
    // Open for reading only; a missing file is then an error.
    bool read_only = false;
    // Refuse anything but a regular file, following a symbolic link (a user's
    // input may be a link): a FIFO, a device or a folder is refused without
    // waiting for a writer or reading a byte.
    bool regular_target = false;
};

enum class ReadLine { Ok, End, TooLong, Error };

// What text and binary work files share: the stream, its path, the last
// error, and the rule that the first write after a rewind or a read cuts the
// file at that point.
class WorkFile {
public:
    WorkFile() = default;
    ~WorkFile();
    WorkFile(WorkFile&& o) noexcept;
    WorkFile& operator=(WorkFile&& o) noexcept;
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Opens (creating when missing, never truncating) and positions at the start.
    bool open(const std::filesystem::path& p, OpenOptions opt = {});
    bool is_open() const { return fp_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    // The last failure: the path and the system's reason.
    const std::string& error() const { return error_; }
    // Whether any write, flush, truncation, read or close of this file failed
    // since it was opened. The state is sticky (a rewind or a close keeps it;
    // only the next open clears it), so a failure whose return value was
    // dropped is still seen by a check before the run is declared complete.
    bool failed() const;

    bool rewind();
    // Moves to the end, so that writes append (Fortran's POSITION='APPEND').
    bool seek_end();
    // Cuts the file at the current position (Fortran's ENDFILE).
    bool end_file();
    bool flush();
    // Closes; with keep == false the file is deleted. Reports a failed write
    // that only shows at close.
    bool close(bool keep = true);

protected:
    bool fail(const char* what);
    bool prepare_write();
    // Before a read: a stream that was written must be flushed first.
    bool prepare_read();
    // Hands the text records not yet written over to the stream (see
    // TextFile); every operation on the stream does this first.
    bool hand_over_pending();
    // Moves the stream back to the first byte of the text read ahead (see
    // TextFile) and drops it, so that the stream stands after the last record
    // read; every operation on the stream but a read does this first.
    bool give_back_read_ahead();
    // Drops the text read ahead where the stream is moved anyway.
    void drop_read_ahead() { ahead_begin_ = ahead_end_ = 0; }
    std::FILE* fp_ = nullptr;
    bool eof_ = false;
    std::string pending_;
    // Text taken from the stream but not yet read as records: the bytes
    // [ahead_begin_, ahead_end_) of ahead_ (TextFile only).
    std::unique_ptr<char[]> ahead_;
    std::size_t ahead_begin_ = 0;
    std::size_t ahead_end_ = 0;

private:
    std::filesystem::path path_;
    std::string error_;
    bool writing_ = false;  // last operation was a write (no truncation needed)
    bool io_error_ = false;
    std::unique_ptr<char[]> buffer_;  // the stream's buffer, not zero-filled
};

class TextFile : public WorkFile {
public:
    // Writes one record followed by CR LF. Records are gathered and handed to
    // the stream in large pieces; a failure of the stream shows at the write
    // that hands them over, or else at the next flush, rewind or close.
    bool write_line(std::string_view record);
    bool write_lines(const std::vector<std::string>& records);
    // Writes one record that `fill(text)` appends to `text`, followed by CR
    // LF, as write_line does with it, but built in place among the records
    // not yet handed over: no string of its own and no copy. `fill` must
    // only append; should it throw, nothing of the record is kept.
    template <typename Fill>
    bool write_line_with(Fill&& fill) {
        if (!prepare_write()) return false;
        const std::size_t start = begin_line_in_place();
        try {
            fill(pending_);
        } catch (...) {
            pending_.resize(start);
            throw;
        }
        return end_line_in_place(start);
    }

    // Reads the next record without its line end (CR LF or LF). A record longer
    // than `limit` bytes gives TooLong with its first `limit` bytes in `record`
    // (the rest of the line is consumed but not stored, so a file without line
    // ends cannot make the record grow past its limit), so the caller can
    // report it. The text is taken from the stream in large pieces and
    // searched for line ends a piece at a time; any other operation on the
    // file first puts the stream back after the last record read.
    ReadLine read_line(std::string& record, std::size_t limit = std::string::npos);
    // Reads the next record as exactly n bytes, blank-padded (Fortran's Aw read
    // of a record); TooLong when the record was longer than n.
    ReadLine read_record(std::string& record, std::size_t n);

private:
    // Takes the next piece of text from the stream; false on a read error.
    bool read_ahead();
    // write_line and write_line_with: where the record starts in pending_,
    // and the rest once the record stands from `start` to the end of pending_.
    std::size_t begin_line_in_place();
    bool end_line_in_place(std::size_t start);
};

class BinaryFile : public WorkFile {
public:
    // Byte position from the start and end-of-file status of the last read.
    std::int64_t position();
    bool eof() const { return eof_; }
    std::int64_t size();

    bool write_i32(std::int32_t v);
    bool write_f64(double v);
    bool write_logical(bool v);  // 4 bytes, true = -1, false = 0
    // Text padded with blanks (or cut on a character boundary) to n bytes.
    bool write_text(std::string_view s, std::size_t n);
    bool write_i32s(const std::int32_t* v, std::size_t n);
    bool write_f64s(const double* v, std::size_t n);
    bool write_bytes(const void* p, std::size_t n);

    // Reads; false at end of file (eof() then true) or on an error.
    bool read_i32(std::int32_t& v);
    bool read_f64(double& v);
    bool read_logical(bool& v);  // any non-zero value is true
    bool read_text(std::string& s, std::size_t n);
    bool read_i32s(std::int32_t* v, std::size_t n);
    bool read_f64s(double* v, std::size_t n);
    bool read_bytes(void* p, std::size_t n);
    // Reads n bytes from byte `offset` of the file (Fortran's POS= of a
    // stream read) without moving the stream's own position: a part of a
    // record, without reading the rest through the buffer. False at end of
    // file (eof() then true) or on an error.
    bool read_at(std::int64_t offset, void* p, std::size_t n);

    // Records written from several threads at once, each at its own place:
    // begin_placed_writes() flushes the stream, cuts the file at the current
    // position (as the next write would) and returns that position (-1 when
    // it fails). write_at() may then be called from any thread; it writes n
    // bytes at `offset` from the start of the file, after `head_n` bytes of
    // `head` (none when head_n is 0), and returns 0 or the system's error
    // number. end_placed_writes(end, error) moves the position to `end` (the
    // end of what was written) and reports `error` (the first error number
    // of write_at, 0 for none) as a failed write. The stream itself must not
    // be used in between.
    std::int64_t begin_placed_writes();
    int write_at(std::int64_t offset, const void* head, std::size_t head_n, const void* p, std::size_t n);
    bool end_placed_writes(std::int64_t end, int error);
};

// Test seam: from now on, writes to a file whose path ends with `path_suffix`
// (any file when empty) fail with "No space left on device" once `bytes`
// more bytes have been written to such files, as on a full disk. Writes
// already buffered are not affected. clear_injected_write_failure() ends it.
void inject_write_failure(std::string path_suffix, std::int64_t bytes);
void clear_injected_write_failure();

// Whole-file helpers for small text files (configuration files, markers).
// Line ends CR LF or LF are both accepted; lines are returned without them.
bool read_text_lines(const std::filesystem::path& p, std::vector<std::string>& lines, std::string* error = nullptr);
bool write_text_lines(const std::filesystem::path& p, const std::vector<std::string>& lines,
                      std::string* error = nullptr);

}  // namespace ortelan
