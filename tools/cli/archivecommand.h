#pragma once

#include "clioptions.h"

// velkora-cli archive list|show|diff|export|import: the archive without a meter. The exit code.
int runArchiveCommand(const CliOptions &options, const QString &home);
