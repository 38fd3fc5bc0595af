#pragma once

#include <QString>

// The exit codes of velkora-cli (listed in --help and the README).
enum class ExitCode : int {
    Success = 0,
    Failure = 1,       // a file, a description or a report failed: the coded message says which
    Usage = 2,         // the command line is wrong
    PortFailed = 3,    // the port could not be opened or written
    NoAnswer = 4,      // the meter did not answer within the answer timer
    ProtocolError = 5, // protocol or receive error; the message carries the code
    Refused = 6,       // the meter refused some of the requests (write, read-some)
    DamagedInput = 7,  // done, from an input file with lines of wrong construction (counted)
};

// A failure of the command line program: its exit code and the system's coded message.
struct CliError {
    ExitCode code = ExitCode::Failure;
    QString message;
};
