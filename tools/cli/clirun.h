#pragma once

#include "clioptions.h"

// Runs the command for every meter (or the offline report) and returns the exit code.
int runCli(const CliOptions &options);
