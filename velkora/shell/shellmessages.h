#pragma once

#include "common/settingsstore.h"
#include "velkora/core/messages/shellmessagetexts.h"

#include <QString>

class QWidget;

// The message boxes of the shell. An error box has one OK button and a text that begins with its
// code line; a question is a Yes/No warning box whose No leaves everything as it was. Their title
// is the program's short name, which a title bar shows whole.
namespace shellmessages {

void error(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &text);
bool question(QWidget *parent, const QString &text);

// What went wrong with the settings files at start, and what became of them; empty when nothing
// did.
QString settingsProblems(const QList<SettingsProblem> &problems);

// For a command whose window comes with a later version of the program: tells the user so.
void notAvailable(QWidget *parent, const QString &command);

} // namespace shellmessages
