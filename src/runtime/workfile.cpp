/*
 * Text and binary work files built on a C stdio stream, both following the rule that the first
 * write after an open, a rewind or a read cuts the file at the current position. writing_ holds
 * the direction of the stream, and prepare_write and prepare_read switch it, so record operations
 * pass through one of them first. Text records gather in pending_ before they reach the stream,
 * and text being read comes out of the block in ahead_; binary values go straight to the stream.
 * read_at and the placed writes bypass the stream and use its descriptor, which is why the stream
 * is flushed before them. Failures met on an open stream end in fail(), whose io_error_ stays set
 * until the next open.
 */
#include "runtime/workfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <utility>

#include "runtime/cp932.h"

namespace ortelan {
namespace {

// Numbers are written as their bytes lie in memory, with no conversion, so the byte order of the
// host is the byte order of the file.
static_assert(std::endian::native == std::endian::little, "work files are little-endian");

// Work files are written in large buffered blocks (the solver writes
// gigabytes of records).
constexpr std::size_t kStreamBuffer = 1 << 20;
// Text records are gathered up to this many bytes before they go to the
// stream: one call for many short lines.
constexpr std::size_t kTextPiece = 1 << 16;
// Text is read ahead of the records in pieces of this many bytes.
constexpr std::size_t kReadAhead = 1 << 16;

// Opens read-write without truncation (or read-only); with regular_only, a
// symbolic link or anything but a regular file is refused.
std::FILE* open_stream(const std::filesystem::path& p, const OpenOptions& opt, std::string& error) {
    int flags = opt.read_only ? O_RDONLY : (O_RDWR | O_CREAT);
    flags |= O_CLOEXEC;
    // Non-blocking while the kind is unknown: opening a FIFO must not wait
    // for a writer.
    if (opt.regular_only || opt.regular_target) flags |= O_NONBLOCK;
    // O_NOFOLLOW concerns the last component of the path; the open then fails with ELOOP, which
    // gets its own message below.
    if (opt.regular_only) flags |= O_NOFOLLOW;
    int fd = ::open(p.c_str(), flags, 0644);
    if (fd < 0) {
        // Saved at once, because building the message may allocate and change errno.
        int e = errno;
        if (e == ELOOP && opt.regular_only)
            error = p.string() + ": is a symbolic link";
        else
            error = p.string() + ": " + std::strerror(e);
        return nullptr;
    }
    struct stat st {};
    // A folder is refused whatever the options say, since a read-only open of one succeeds. A FIFO
    // or a device passes when neither regular_only nor regular_target is set.
    if (fstat(fd, &st) != 0 ||
        (!S_ISREG(st.st_mode) && (opt.regular_only || opt.regular_target || S_ISDIR(st.st_mode)))) {
        error = p.string() + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
        ::close(fd);
        return nullptr;
    }
    // Non-blocking mode was wanted for the open alone; later reads and writes are to block as
    // usual.
    if (opt.regular_only || opt.regular_target) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the stream owns the descriptor and fclose closes it; when fdopen fails the
    // descriptor is still ours to close.
    std::FILE* fp = fdopen(fd, opt.read_only ? "rb" : "r+b");
    if (!fp) {
        error = p.string() + ": " + std::strerror(errno);
        ::close(fd);
    }
    return fp;
}

// Cuts the file at the current position: a write after a rewind or a read
// makes the written record the last one.
bool truncate_here(std::FILE* fp) {
    // Buffered bytes must reach the file before the cut, or they would be written after it and
    // lengthen the file again. The closing fseek also meets the C rule that a stream open for
    // update needs a positioning call between a read and a write.
    if (std::fflush(fp) != 0) return false;
    long pos = std::ftell(fp);
    if (pos < 0) return false;
    if (::ftruncate(fileno(fp), pos) != 0) return false;
    return std::fseek(fp, pos, SEEK_SET) == 0;
}

// The injected write failure (tests only).
struct InjectedFailure {
    std::mutex mutex;
    bool armed = false;
    std::string suffix;
    std::int64_t budget = 0;
};
InjectedFailure& injected() {
    static InjectedFailure f;
    return f;
}
// Lets ordinary writes skip the mutex. InjectedFailure::armed is tested again under the lock,
// because the failure may have been cleared in between.
std::atomic<bool> injection_armed{false};

// The injected failure for a write of n bytes to `path`: false (errno set) when the budget is spent.
bool injected_budget_allows(const std::filesystem::path& path, std::size_t n) {
    if (!injection_armed.load(std::memory_order_relaxed)) return true;
    InjectedFailure& f = injected();
    std::lock_guard<std::mutex> lock(f.mutex);
    const std::string name = path.string();
    if (f.armed && name.size() >= f.suffix.size() &&
        name.compare(name.size() - f.suffix.size(), f.suffix.size(), f.suffix) == 0) {
        // A write is refused whole, never in part. With a budget of 100, a write of 60 leaves 40,
        // a following write of 50 fails and sets the budget to 0, and from then on even one byte
        // is refused.
        if (static_cast<std::int64_t>(n) > f.budget) {
            f.budget = 0;
            errno = ENOSPC;
            return false;
        }
        f.budget -= static_cast<std::int64_t>(n);
    }
    return true;
}

// Writes n bytes to the stream; false (errno set) when they were not all
// taken.
bool write_raw(std::FILE* fp, const std::filesystem::path& path, const void* p, std::size_t n) {
    if (!injected_budget_allows(path, n)) return false;
    return n == 0 || std::fwrite(p, 1, n, fp) == n;
}

}  // namespace

// A second call replaces the suffix and the budget of the first; budgets do not add up.
void inject_write_failure(std::string path_suffix, std::int64_t bytes) {
    InjectedFailure& f = injected();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.armed = true;
    f.suffix = std::move(path_suffix);
    f.budget = bytes;
    injection_armed.store(true);
}

void clear_injected_write_failure() {
    InjectedFailure& f = injected();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.armed = false;
    injection_armed.store(false);
}

// ---------------------------------------------------------------- WorkFile

WorkFile::~WorkFile() { close(); }

// The source is left closed and reusable: its pending text and read-ahead range are emptied
// explicitly, so a later open of it cannot write or read leftovers. Moving buffer_ keeps the
// address of the block, so the pointer given to setvbuf stays valid.
WorkFile::WorkFile(WorkFile&& o) noexcept
    : fp_(std::exchange(o.fp_, nullptr)),
      eof_(o.eof_),
      pending_(std::exchange(o.pending_, {})),
      ahead_(std::move(o.ahead_)),
      ahead_begin_(std::exchange(o.ahead_begin_, 0)),
      ahead_end_(std::exchange(o.ahead_end_, 0)),
      path_(std::move(o.path_)),
      error_(std::move(o.error_)),
      writing_(o.writing_),
      io_error_(o.io_error_),
      buffer_(std::move(o.buffer_)) {}

WorkFile& WorkFile::operator=(WorkFile&& o) noexcept {
    if (this != &o) {
        // Must come first: the pending records belong to the old stream, and the old buffer may be
        // freed only after that stream is closed.
        close();
        fp_ = std::exchange(o.fp_, nullptr);
        eof_ = o.eof_;
        pending_ = std::exchange(o.pending_, {});
        ahead_ = std::move(o.ahead_);
        ahead_begin_ = std::exchange(o.ahead_begin_, 0);
        ahead_end_ = std::exchange(o.ahead_end_, 0);
        path_ = std::move(o.path_);
        error_ = std::move(o.error_);
        writing_ = o.writing_;
        io_error_ = o.io_error_;
        buffer_ = std::move(o.buffer_);
    }
    return *this;
}

// Reads errno, so call it directly after the failing call; callers that hold only an error number
// store it in errno first. It returns false so that a caller can return its result.
bool WorkFile::fail(const char* what) {
    error_ = path_.string() + ": " + what + ": " + std::strerror(errno);
    io_error_ = true;
    return false;
}

bool WorkFile::failed() const { return io_error_ || (fp_ && std::ferror(fp_)); }

bool WorkFile::open(const std::filesystem::path& p, OpenOptions opt) {
    close();
    path_ = p;
    error_.clear();
    io_error_ = false;
    writing_ = false;
    eof_ = false;
    fp_ = open_stream(p, opt, error_);
    if (!fp_) return false;
    buffer_ = std::make_unique_for_overwrite<char[]>(kStreamBuffer);
    // setvbuf must precede any other operation on the stream, and the buffer must outlive the
    // stream.
    std::setvbuf(fp_, buffer_.get(), _IOFBF, kStreamBuffer);
    return true;
}

// The text is dropped even when the write fails: part of it may have been taken, and a retry would
// write that part twice. The bytes were already counted against the injected budget in
// end_line_in_place, so fwrite is called directly.
bool WorkFile::hand_over_pending() {
    if (pending_.empty()) return true;
    const bool ok = fp_ != nullptr && std::fwrite(pending_.data(), 1, pending_.size(), fp_) == pending_.size();
    pending_.clear();
    return ok || fail("write");
}

bool WorkFile::give_back_read_ahead() {
    // The stream stands after the whole block, the reader after its last record. If 65536 bytes
    // were read from the start and the records used 100, the stream moves back 65436 bytes to byte
    // 100.
    const std::size_t left = ahead_end_ - ahead_begin_;
    drop_read_ahead();
    if (left == 0 || !fp_) return true;
    if (std::fseek(fp_, -static_cast<long>(left), SEEK_CUR) != 0) return fail("seek");
    return true;
}

// The move is made even when the pending text could not be written; that failure is then the
// result. Clearing writing_ makes the next write cut the file at byte 0.
bool WorkFile::rewind() {
    if (!fp_) return false;
    drop_read_ahead();
    const bool handed = hand_over_pending();
    if (std::fflush(fp_) != 0 || std::fseek(fp_, 0, SEEK_SET) != 0) return fail("rewind");
    writing_ = false;
    eof_ = false;
    return handed;
}

bool WorkFile::seek_end() {
    if (!fp_) return false;
    drop_read_ahead();
    const bool handed = hand_over_pending();
    if (std::fseek(fp_, 0, SEEK_END) != 0) return fail("seek");
    writing_ = true;  // at the end: nothing after it to cut
    eof_ = false;
    return handed;
}

// Only the first write of a run pays for the cut; while writing_ stays true, nothing lies behind
// the position. A write straight after open() therefore empties the file, and seek_end() must come
// first to append.
bool WorkFile::prepare_write() {
    if (!fp_) {
        error_ = path_.string() + ": not open";
        return false;
    }
    if (!writing_) {
        if (!give_back_read_ahead()) return false;
        if (!truncate_here(fp_)) return fail("write");
        writing_ = true;
        eof_ = false;
    }
    return true;
}

// Leaving write mode flushes, as C requires before input on the same stream. It also means that
// the next write cuts the file again.
bool WorkFile::prepare_read() {
    if (!fp_) return false;
    if (writing_) {
        const bool handed = hand_over_pending();
        if (std::fflush(fp_) != 0) return fail("read");
        writing_ = false;
        return handed;
    }
    return true;
}

bool WorkFile::end_file() {
    if (!fp_) return false;
    if (!give_back_read_ahead()) return false;
    const bool handed = hand_over_pending();
    if (!truncate_here(fp_)) return fail("truncate");
    // The file now ends at this position, so the next write needs no cut of its own.
    writing_ = true;
    return handed;
}

bool WorkFile::flush() {
    if (!fp_) return false;
    if (!give_back_read_ahead()) return false;
    const bool handed = hand_over_pending();
    if (std::fflush(fp_) != 0) return fail("write");
    return handed;
}

bool WorkFile::close(bool keep) {
    // A repeated close still reports an earlier failure, since io_error_ outlives the stream.
    if (!fp_) return !io_error_;
    const bool handed = hand_over_pending();
    // A stream error seen before the close was reported when it happened;
    // it still makes the close fail.
    const bool stream_error = std::ferror(fp_) != 0;
    // fclose writes what is left in buffer_ and releases the stream even when it fails. So buffer_
    // is freed only afterwards, and fp_ is cleared in either case.
    const bool closed = std::fclose(fp_) == 0;
    fp_ = nullptr;
    buffer_.reset();
    pending_ = std::string();
    drop_read_ahead();
    ahead_.reset();
    if (!closed) fail("close");
    if (stream_error) io_error_ = true;
    const bool ok = handed && closed && !stream_error;
    if (!keep) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    return ok && !io_error_;
}

// ---------------------------------------------------------------- TextFile

bool TextFile::write_line(std::string_view record) {
    if (!prepare_write()) return false;
    const std::size_t start = begin_line_in_place();
    pending_.append(record);
    return end_line_in_place(start);
}

// Returns an offset rather than a pointer, because appending may move the text. The 256 spare
// bytes let short lines cross the hand-over mark without a reallocation.
std::size_t TextFile::begin_line_in_place() {
    if (pending_.capacity() < kTextPiece) pending_.reserve(kTextPiece + 256);
    return pending_.size();
}

bool TextFile::end_line_in_place(std::size_t start) {
    // The test seam counts the record and its line end as two writes: a
    // record it refuses is not kept; one whose line end it refuses stays
    // without it.
    if (!injected_budget_allows(path(), pending_.size() - start)) {
        pending_.resize(start);
        return fail("write");
    }
    // With a budget of 4, the record "abc" uses 3 bytes, and its two-byte line end is then
    // refused: "abc" stays pending without CR LF.
    if (!injected_budget_allows(path(), 2)) return fail("write");
    pending_.append("\r\n", 2);
    return pending_.size() < kTextPiece || hand_over_pending();
}

bool TextFile::write_lines(const std::vector<std::string>& records) {
    for (const auto& r : records)
        if (!write_line(r)) return false;
    return true;
}

bool TextFile::read_ahead() {
    if (!ahead_) ahead_ = std::make_unique_for_overwrite<char[]>(kReadAhead);
    const std::size_t got = std::fread(ahead_.get(), 1, kReadAhead, fp_);
    if (std::ferror(fp_)) return fail("read");
    ahead_begin_ = 0;
    ahead_end_ = got;
    // The end of the file counts as met only when a record needs a byte past
    // it, as when the records were taken byte by byte: a file that has grown
    // in the meantime reads on.
    if (got > 0) std::clearerr(fp_);
    return true;
}

ReadLine TextFile::read_line(std::string& record, std::size_t limit) {
    record.clear();
    if (!prepare_read()) return ReadLine::Error;
    // Bytes are stored up to one past the limit (a CR there may still be the
    // line end); the rest of a longer line is only counted.
    const std::size_t keep = limit == std::string::npos ? limit : limit + 1;
    // Tells an empty line, which is a record, from the end of the file. A last line without LF
    // also counts as a record.
    bool any = false;
    std::size_t length = 0;
    // Kept apart from record, because the final CR may lie beyond the stored bytes or in an
    // earlier block than the LF.
    int last = EOF;
    for (;;) {
        if (ahead_begin_ == ahead_end_) {
            if (!read_ahead()) return ReadLine::Error;
            if (ahead_end_ == 0) break;
        }
        const char* from = ahead_.get() + ahead_begin_;
        const std::size_t held = ahead_end_ - ahead_begin_;
        const char* end = static_cast<const char*>(std::memchr(from, '\n', held));
        const std::size_t part = end ? static_cast<std::size_t>(end - from) : held;
        any = true;
        if (part > 0) {
            if (record.size() < keep) record.append(from, std::min(part, keep - record.size()));
            length += part;
            last = static_cast<unsigned char>(from[part - 1]);
        }
        ahead_begin_ += end ? part + 1 : part;
        if (end) break;
    }
    if (!any) return ReadLine::End;
    // A CR before the LF belongs to the line end.
    if (last == '\r') {
        --length;
        if (record.size() > length) record.resize(length);
    }
    if (length > limit) {
        record.resize(limit);
        return ReadLine::TooLong;
    }
    return ReadLine::Ok;
}

ReadLine TextFile::read_record(std::string& record, std::size_t n) {
    ReadLine r = read_line(record, n);
    if (r == ReadLine::Ok || r == ReadLine::TooLong) record.resize(n, ' ');
    return r;
}

// -------------------------------------------------------------- BinaryFile

std::int64_t BinaryFile::position() { return fp_ ? std::ftell(fp_) : -1; }

std::int64_t BinaryFile::size() {
    if (!fp_) return -1;
    // fstat sees only what the system has been given, so buffered bytes must go out first to be
    // counted.
    std::fflush(fp_);
    struct stat st {};
    if (fstat(fileno(fp_), &st) != 0) return -1;
    return st.st_size;
}

bool BinaryFile::write_bytes(const void* p, std::size_t n) {
    if (!prepare_write()) return false;
    if (!write_raw(fp_, path(), p, n)) return fail("write");
    return true;
}

std::int64_t BinaryFile::begin_placed_writes() {
    if (!prepare_write()) return -1;
    // Needed even when prepare_write had nothing to cut: write_at goes past the stream's buffer,
    // so earlier buffered writes must already be in the file.
    if (std::fflush(fp_) != 0) return fail("write"), -1;
    const long pos = std::ftell(fp_);
    if (pos < 0) return fail("write"), -1;
    return pos;
}

// Does not touch error_ or io_error_, which the writing threads would share; the error number is
// returned, and end_placed_writes records it.
int BinaryFile::write_at(std::int64_t offset, const void* head, std::size_t head_n, const void* p, std::size_t n) {
    if (!fp_) return EBADF;
    if (!injected_budget_allows(path(), head_n + n)) return errno;
    const int fd = fileno(fp_);
    iovec parts[2] = {{const_cast<void*>(head), head_n}, {const_cast<void*>(p), n}};
    int first = head_n == 0 ? 1 : 0;
    while (first < 2) {
        // pwritev takes its own offset and leaves the descriptor's position alone, so calls from
        // several threads do not disturb one another.
        const ssize_t done = ::pwritev(fd, parts + first, 2 - first, static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (done == 0) return EIO;
        offset += done;
        // Steps past what a short write took. With a head of 4 bytes, a body of 100 and 30 bytes
        // done, the head is used up, left becomes 26, and the next call writes the remaining 74
        // bytes of the body at offset + 30.
        std::size_t left = static_cast<std::size_t>(done);
        while (first < 2 && left >= parts[first].iov_len) left -= parts[first++].iov_len;
        if (first < 2) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return 0;
}

bool BinaryFile::end_placed_writes(std::int64_t end, int error) {
    if (!fp_) return false;
    if (error != 0) {
        errno = error;
        fail("write");
    }
    // The placed writes did not move the stream, so it is brought to their end here, also after an
    // error.
    if (std::fseek(fp_, static_cast<long>(end), SEEK_SET) != 0) return fail("write");
    return error == 0;
}

bool BinaryFile::write_i32(std::int32_t v) { return write_bytes(&v, 4); }
bool BinaryFile::write_f64(double v) { return write_bytes(&v, 8); }
bool BinaryFile::write_logical(bool v) { return write_i32(v ? -1 : 0); }
bool BinaryFile::write_i32s(const std::int32_t* v, std::size_t n) { return write_bytes(v, 4 * n); }
bool BinaryFile::write_f64s(const double* v, std::size_t n) { return write_bytes(v, 8 * n); }

bool BinaryFile::write_text(std::string_view s, std::size_t n) {
    std::string t = fit_to_width(s, n);
    return write_bytes(t.data(), n);
}

// A short read sets eof_ and returns false, though the bytes that were there are already in p. A
// request for 0 bytes succeeds even at the end of the file.
bool BinaryFile::read_bytes(void* p, std::size_t n) {
    if (!prepare_read()) return false;
    if (n == 0) return true;
    std::size_t got = std::fread(p, 1, n, fp_);
    if (got == n) return true;
    if (std::ferror(fp_)) return fail("read");
    eof_ = true;
    return false;
}

bool BinaryFile::read_at(std::int64_t offset, void* p, std::size_t n) {
    // Flushes earlier writes so that pread can see them. It also leaves write mode, so a later
    // write cuts the file at the stream's own position, not at offset.
    if (!prepare_read()) return false;
    if (offset < 0) {
        errno = EINVAL;
        return fail("read");
    }
    char* to = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t got = ::pread(fileno(fp_), to, n, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail("read");
        }
        if (got == 0) {
            eof_ = true;
            return false;
        }
        to += got;
        offset += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool BinaryFile::read_i32(std::int32_t& v) { return read_bytes(&v, 4); }
bool BinaryFile::read_f64(double& v) { return read_bytes(&v, 8); }
bool BinaryFile::read_logical(bool& v) {
    std::int32_t i = 0;
    if (!read_i32(i)) return false;
    v = i != 0;
    return true;
}
bool BinaryFile::read_i32s(std::int32_t* v, std::size_t n) { return read_bytes(v, 4 * n); }
bool BinaryFile::read_f64s(double* v, std::size_t n) { return read_bytes(v, 8 * n); }

bool BinaryFile::read_text(std::string& s, std::size_t n) {
    // Filled with blanks first, so after a short read the part that was not reached is blank and s
    // still has n bytes.
    s.assign(n, ' ');
    return read_bytes(s.data(), n);
}

// ------------------------------------------------------------ whole files

bool read_text_lines(const std::filesystem::path& p, std::vector<std::string>& lines, std::string* error) {
    lines.clear();
    TextFile f;
    if (!f.open(p, OpenOptions{.regular_only = false, .read_only = true})) {
        if (error) *error = f.error();
        return false;
    }
    std::string rec;
    // No limit is passed, so TooLong cannot occur and the loop ends at End or Error. After an
    // error, the lines read so far stay in the vector.
    ReadLine r;
    while ((r = f.read_line(rec)) == ReadLine::Ok) lines.push_back(rec);
    if (r == ReadLine::Error) {
        if (error) *error = f.error();
        return false;
    }
    return true;
}

bool write_text_lines(const std::filesystem::path& p, const std::vector<std::string>& lines, std::string* error) {
    TextFile f;
    // open() keeps the old contents, so end_file() at byte 0 is what empties the file, even when
    // there are no lines to write. close() belongs to the chain because a buffered write may fail
    // only there.
    if (!f.open(p) || !f.rewind() || !f.end_file() || !f.write_lines(lines) || !f.close()) {
        if (error) *error = f.error();
        return false;
    }
    return true;
}

}  // namespace ortelan
