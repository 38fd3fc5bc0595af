#pragma once

#include "clioptions.h"

#include <variant>

class SettingsStore;

// Whose rights a write of the command line (write, program) has: the default user's, as the
// window's login takes them, or those of the user named with --user, whose password is read
// from --user-password-file or asked on the terminal without echo (never taken from the command
// line). The access level (0..3), or the coded refusal.
namespace cliuser {

std::variant<int, CliError> accessLevel(const CliOptions &options, const SettingsStore &settings);

// The refusal of `write` above access level 1: free request lines reach every parameter, also
// those the programming form keeps for the administrators.
CliError freeLinesRefused();

} // namespace cliuser
