#pragma once
// A plain HTTP GET for the update check. One request, one answer: the status
// code and the body as bytes. Redirects are not followed (the caller sees the
// 3xx status), the connection and the answer each have a time-out, and an
// answer larger than the cap is refused, so a slow or hostile server never
// holds the caller for long.
//
// Callable from any thread, with or without a Qt application object: the
// exchange runs on a short-lived thread of its own (which brings its own event
// dispatcher) while the caller waits for it. Nothing is posted to the GUI
// thread.
#include <cstddef>
#include <string>

namespace ortelan {

struct HttpGetRequest {
    std::string host;  // a name or an address (IPv4, IPv6)
    int port = 80;
    std::string path = "/";  // sent as given; must begin with "/"
    // Looking the host up and connecting, in all.
    int connect_timeout_ms = 5000;
    // Sending the request and receiving the whole answer, in all.
    int read_timeout_ms = 5000;
    // Bytes of the body; a longer answer is a failure.
    std::size_t max_body_bytes = std::size_t{1} << 20;
};

struct HttpGetResult {
    // A complete answer arrived (whatever its status). False: see error.
    bool answered = false;
    int status = 0;     // the status code of the answer; 0 without one
    std::string body;   // the body, bytes as sent (empty without an answer)
    std::string error;  // UTF-8: why there is no answer; empty when answered
};

HttpGetResult http_get(const HttpGetRequest& request);

}  // namespace ortelan
