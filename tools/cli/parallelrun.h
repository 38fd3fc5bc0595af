#pragma once

#include "clioptions.h"

// --parallel N with several meters: each meter is read by a velkora-cli process of its own (one
// driver per line), at most N at a time. Each process writes the same per-meter files a
// sequential run writes; their summaries are joined into the one summary of the run, in the
// order of the ports. Progress and coded messages of the processes go to standard error as
// they come.
namespace parallelrun {

// The exit code of the run: that of the first meter (in port order) that did not succeed, or
// ExitCode::Failure when a process could not be started.
int run(const CliOptions &options);

// The arguments of the process for `port`: the run's own arguments (`options.arguments`, the
// program name first) without its ports, ports file and --parallel, with `--port port` and the
// hidden option that makes a process one meter of several.
QStringList argumentsFor(const CliOptions &options, const QString &port);

} // namespace parallelrun
