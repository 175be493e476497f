#pragma once
// Ending the program from deep inside the user thread: throw ProgramEnd; main
// catches it, closes the work files and returns the status.
#include <stdexcept>
#include <string>

namespace ortelan {

enum ExitStatus : int {
    EXIT_COMPLETED = 0,       // run completed, or the user ended an idle program
    EXIT_INPUT_ERROR = 1,     // input error, model too large, no input and no display
    EXIT_UNSTABLE = 2,        // unstable structure or element
    EXIT_USER_STOPPED = 3,    // the user stopped or chose to end at a question
    EXIT_FILE_ERROR = 4,      // a file could not be read or written
    EXIT_INTERNAL_ERROR = 5,  // internal error
};

class ProgramEnd : public std::exception {
public:
    explicit ProgramEnd(int status, std::string reason = {}) : status_(status), reason_(std::move(reason)) {}
    int status() const { return status_; }
    const std::string& reason() const { return reason_; }
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    int status_;
    std::string reason_;
};

[[noreturn]] inline void end_program(int status, std::string reason = {}) {
    throw ProgramEnd(status, std::move(reason));
}

}  // namespace ortelan
