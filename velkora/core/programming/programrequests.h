#pragma once

#include "velkora/core/programming/programeditor.h"

#include <QString>
#include <QStringList>

#include <variant>

class ModuleTable;

// The request lines of a program file, gathered through the elements of its type's programming
// layout exactly as the programming window gathers them (fill from the values, tick by names,
// gather with validation), without a window: element messages are taken, not shown.
struct ProgramRequests {
    QString type;
    QStringList lines;        // ADDR(value) of the ticked boxes, in layout order
    QStringList unknownNames; // names to tick that no box of the layout has (ignored)
    // The lines whose value is the computer's clock ("система": the file gives none).
    QList<ProgramEditor::ClockLine> clock;
    // What goes into the multi-value parameters (ProgramEditor::writeSummary).
    QStringList summary;
};

// Why a program file gives no requests: the coded message (ERR140 and ERR520 for no program
// file, ERR520 for a ticked box whose values the file does not give as the box writes them,
// ERR460 for boxes the user's access level may not tick, ERR410, ERR330, Err420, Err430) or the
// messages of the elements that refused a value of the file (filling) or their input
// (gathering).
struct ProgramRequestsError {
    QString message;
};

// `modules` is the program's element module table (modules stay loaded in it); `accessLevel`
// the user's (0..3), as at the window's login.
std::variant<ProgramRequests, ProgramRequestsError>
programRequests(const QString &home, const QString &path, ModuleTable &modules, int accessLevel);
