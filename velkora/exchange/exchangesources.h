#pragma once

#include "velkora/core/session/programwrite.h"

#include <QStringList>

// Child windows of the main window that feed an exchange. The main window's commands ask the
// active child window for them.

// The selective-read window: its selection, the configuration name first, then one parameter
// request per line.
class SelectionSource {
public:
    virtual ~SelectionSource() = default;
    virtual QStringList selectedParameters() const = 0;
};

// The programming window: the write of the ticked parameters (request lines ADDR(value), the
// form's meter type, the clock lines, what goes into the multi-value parameters). False when
// gathering failed (the window has shown why); nothing is then written.
class ProgramSource {
public:
    virtual ~ProgramSource() = default;
    virtual bool gatherRequests(ProgramWrite &write) = 0;
};
