/*
 * Fetches one resource by a plain HTTP GET and returns its status and body, or an error text.
 * http_get() runs exchange() on a worker thread and waits for it; exchange() checks the request,
 * finds the addresses, connects to the first that accepts, sends the request and reads until the
 * announced length or the end of the connection. Connecting and transferring have a deadline each,
 * and the remaining time is recomputed before each blocking socket wait. Any well-formed status
 * counts as an answer, and redirects are not followed.
 */
#include "platform/http/http_get.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>

namespace ortelan {

namespace {

// Bytes of the status line and the headers together.
constexpr std::size_t MAX_HEAD_BYTES = 64 * 1024;

// Compares without regard to case, as header names require. The size test comes first because
// std::equal would read past a shorter b; the casts are needed because std::tolower is undefined
// for negative char values.
bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns a narrower view of the same buffer. A '\r' is stripped at the end because parse_head()
// splits lines at '\n' alone.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// What the head of an answer says about its body.
struct AnswerHead {
    int status = 0;
    // Empty means that no length was announced and the body runs until the connection closes,
    // unlike an announced length of 0.
    std::optional<std::size_t> content_length;
    bool chunked = false;
};

// The head (status line and headers, without the blank line that ends it);
// nullopt when the status line is not "HTTP/x.y NNN ...".
std::optional<AnswerHead> parse_head(std::string_view head) {
    AnswerHead out;
    std::size_t line_end = head.find('\n');
    const std::string_view status_line = trim_blanks(head.substr(0, line_end));
    // Twelve characters are the shortest full form, as in "HTTP/1.1 200".
    if (status_line.size() < 12 || status_line.substr(0, 5) != "HTTP/") return std::nullopt;
    const std::size_t blank = status_line.find(' ');
    if (blank == std::string_view::npos || blank + 4 > status_line.size()) return std::nullopt;
    const std::string_view code = status_line.substr(blank + 1, 3);
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // In "HTTP/1.1 200 OK" the blank is at 8, the digits at 9 to 11, and position 12 must be a
    // blank; this rejects a four-digit code.
    if (blank + 4 < status_line.size() && status_line[blank + 4] != ' ') return std::nullopt;
    out.status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');

    while (line_end != std::string_view::npos) {
        const std::size_t start = line_end + 1;
        line_end = head.find('\n', start);
        const std::string_view line = head.substr(start, line_end == std::string_view::npos ? head.npos : line_end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trim_blanks(line.substr(0, colon));
        const std::string_view value = trim_blanks(line.substr(colon + 1));
        if (same_word(name, "Content-Length")) {
            std::size_t n = 0;
            // Eighteen digits stay below 2^63, so the loop cannot overflow a 64-bit size_t. A sign
            // or any other non-digit makes the whole head invalid.
            if (value.empty() || value.size() > 18) return std::nullopt;
            for (char c : value) {
                if (c < '0' || c > '9') return std::nullopt;
                n = n * 10 + static_cast<std::size_t>(c - '0');
            }
            out.content_length = n;
        } else if (same_word(name, "Transfer-Encoding") && !same_word(value, "identity")) {
            // Any coding other than identity sets this, and exchange() then refuses the answer,
            // since it does not decode bodies.
            out.chunked = true;
        }
    }
    return out;
}

// Where the head ends and the body begins (after "\r\n\r\n" or "\n\n"); npos
// while the blank line has not arrived.
std::size_t body_start(std::string_view data, std::size_t* head_size) {
    const std::size_t crlf = data.find("\r\n\r\n");
    const std::size_t lf = data.find("\n\n");
    // The earlier blank line wins, because the other form may occur within the body. With
    // "\r\n\r\n" at 40 and "\n\n" at 60, the head has 40 bytes and the body starts at 44.
    if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf)) {
        *head_size = crlf;
        return crlf + 4;
    }
    if (lf != std::string_view::npos) {
        *head_size = lf;
        return lf + 2;
    }
    return std::string_view::npos;
}

std::string text(const QString& s) { return s.toStdString(); }

// The addresses of a host name, in the resolver's order. Looked up here rather
// than through QHostInfo, whose cache wants an application object.
QList<QHostAddress> look_up(const std::string& host, std::string* why) {
    addrinfo hints{};
    // Asks for IPv4 and IPv6 alike; fixing the socket type avoids one entry per type for the same
    // address.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    QList<QHostAddress> addresses;
    if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0) {
        *why = ::gai_strerror(rc);
        return addresses;
    }
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const QHostAddress address(a->ai_addr);
        // Entries that Qt cannot turn into an address are skipped, and so are repeats, which would
        // only cost connect time.
        if (!address.isNull() && !addresses.contains(address)) addresses.append(address);
    }
    ::freeaddrinfo(found);
    if (addresses.isEmpty()) *why = "no address";
    return addresses;
}

std::string where(const HttpGetRequest& r) { return r.host + ":" + std::to_string(r.port); }

// The whole exchange, on the thread that runs it (blocking socket calls; no
// event loop is needed for them).
HttpGetResult exchange(const HttpGetRequest& request) {
    HttpGetResult result;
    // Stores the reason and returns a copy of result, so each failure can leave with a single
    // return statement.
    auto fail = [&result](std::string why) {
        result.error = std::move(why);
        return result;
    };
    if (request.host.empty()) return fail("no host given");
    // Checked before the cast to quint16 below, which would turn 65536 into 0.
    if (request.port < 1 || request.port > 65535) return fail("port out of range: " + std::to_string(request.port));
    // The path goes into the request line as it is: a blank would end it early and a line break
    // would start another header.
    if (request.path.empty() || request.path.front() != '/' ||
        request.path.find_first_of(" \r\n") != std::string::npos)
        return fail("bad request path: " + request.path);

    // Looking up and connecting share the connect time-out.
    const QDeadlineTimer connect_deadline(std::max(request.connect_timeout_ms, 1));
    QList<QHostAddress> addresses;
    QHostAddress literal;
    if (literal.setAddress(QString::fromStdString(request.host))) {
        addresses.append(literal);
    } else {
        std::string why;
        addresses = look_up(request.host, &why);
        if (addresses.isEmpty()) return fail("host not found: " + request.host + " (" + why + ")");
    }

    QTcpSocket socket;
    bool connected = false;
    std::string connect_error = "connection timed out";
    for (const QHostAddress& address : addresses) {
        // Each address gets what is left: with 5000 ms and a first attempt refused after 2000, the
        // second has 3000.
        const qint64 left = connect_deadline.remainingTime();
        if (left <= 0) break;
        socket.connectToHost(address, static_cast<quint16>(request.port));
        if (socket.waitForConnected(static_cast<int>(left))) {
            connected = true;
            break;
        }
        connect_error = socket.error() == QAbstractSocket::SocketTimeoutError ? std::string("connection timed out")
                                                                               : text(socket.errorString());
        // Returns the socket to the unconnected state, which the next connectToHost() needs.
        socket.abort();
    }
    if (!connected) return fail("could not connect to " + where(request) + ": " + connect_error);

    // Sending and receiving share the read time-out.
    const QDeadlineTimer read_deadline(std::max(request.read_timeout_ms, 1));
    // An IPv6 literal needs brackets to separate its colons from the port: "::1" with port 8080
    // becomes "[::1]:8080". The default port 80 is left out.
    std::string host_field = request.host.find(':') != std::string::npos ? "[" + request.host + "]" : request.host;
    if (request.port != 80) host_field += ":" + std::to_string(request.port);
    const std::string message = "GET " + request.path + " HTTP/1.0\r\nHost: " + host_field +
                                "\r\nUser-Agent: ortelan-solverx\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    socket.write(message.data(), static_cast<qint64>(message.size()));
    // write() only fills Qt's buffer; without an event loop the waits here push the bytes out.
    while (socket.bytesToWrite() > 0) {
        const qint64 left = read_deadline.remainingTime();
        if (left <= 0 || !socket.waitForBytesWritten(static_cast<int>(left)))
            return fail("could not send the request to " + where(request) + ": " + text(socket.errorString()));
    }

    std::string data;
    std::size_t head_size = 0;
    std::size_t body_at = std::string::npos;
    AnswerHead head;
    bool closed = false;
    for (;;) {
        // Buffered bytes are taken before the socket state is looked at, so data that arrived just
        // ahead of the close is not lost.
        if (socket.bytesAvailable() > 0) {
            const QByteArray chunk = socket.readAll();
            data.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        } else if (closed || socket.state() != QAbstractSocket::ConnectedState) {
            closed = true;
        }

        if (body_at == std::string::npos) {
            // Searches all data again, because the blank line may be split between two reads.
            body_at = body_start(data, &head_size);
            if (body_at == std::string::npos) {
                if (data.size() > MAX_HEAD_BYTES) return fail("answer head too long from " + where(request));
            } else {
                const auto parsed = parse_head(std::string_view(data).substr(0, head_size));
                if (!parsed) return fail("not an HTTP answer from " + where(request));
                head = *parsed;
                if (head.chunked) return fail("unsupported transfer encoding from " + where(request));
                // Refuses on the announced length, without receiving the body first; the check
                // below covers bodies with no length.
                if (head.content_length && *head.content_length > request.max_body_bytes)
                    return fail("answer larger than " + std::to_string(request.max_body_bytes) + " bytes");
            }
        }
        if (body_at != std::string::npos) {
            const std::size_t body_size = data.size() - body_at;
            if (body_size > request.max_body_bytes)
                return fail("answer larger than " + std::to_string(request.max_body_bytes) + " bytes");
            if (head.content_length && body_size >= *head.content_length) {
                // Drops bytes beyond the announced length: with 10 announced and 12 received, two
                // go. A length of 0 finishes as soon as the head is complete.
                data.resize(body_at + *head.content_length);
                break;
            }
        }
        if (closed) {
            if (body_at == std::string::npos) return fail("connection closed before an answer from " + where(request));
            // A complete body has already left the loop above, so bytes are missing here.
            if (head.content_length) return fail("answer cut short by " + where(request));
            break;  // without a length the body ends with the connection
        }

        const qint64 left = read_deadline.remainingTime();
        if (left <= 0) return fail("no complete answer from " + where(request) + " in time");
        // A close seen here only sets the flag; the loop goes round once more to read what remains
        // and judge the answer.
        if (!socket.waitForReadyRead(static_cast<int>(left))) {
            if (socket.error() == QAbstractSocket::RemoteHostClosedError ||
                socket.state() != QAbstractSocket::ConnectedState)
                closed = true;
            else if (socket.error() == QAbstractSocket::SocketTimeoutError)
                return fail("no complete answer from " + where(request) + " in time");
            else
                return fail("reading the answer from " + where(request) + ": " + text(socket.errorString()));
        }
    }
    socket.abort();

    result.answered = true;
    result.status = head.status;
    result.body = data.substr(body_at);
    return result;
}

}  // namespace

HttpGetResult http_get(const HttpGetRequest& request) {
    HttpGetResult result;
    // A thread started by Qt has an event dispatcher of its own, which the
    // socket needs; the caller's thread may have none (no application object,
    // or a thread Qt did not start).
    std::unique_ptr<QThread> worker(QThread::create([&] { result = exchange(request); }));
    worker->start();
    // Blocks the caller for the whole exchange. Once it returns the worker has finished, so result
    // can be read without a lock and the QThread destroyed.
    worker->wait();
    return result;
}

}  // namespace ortelan
