#pragma once

#include <QString>

class QWidget;

// The coded messages of the report windows.
namespace reportmessages {

// ERR340: a report file that cannot be loaded.
QString openError(const QString &path);
// ERR350: a report or export file that cannot be written whole.
QString writeError(const QString &path);

// An error box with one OK button (object name "ErrorBox").
void error(QWidget *parent, const QString &text);

} // namespace reportmessages
