#pragma once

#include <QString>

class QWidget;

// The message boxes of the editing elements. Each is a modal QMessageBox with an object name, so
// that whoever drives the elements without a user (tests, picture programs) can find and answer
// it; the texts are the elements' own, "\r\n" included.
namespace tlemessages {

// An error box: error icon, one OK button, object name "ErrorBox". Returns once it is closed.
void error(QWidget *parent, const QString &text);

// A question: warning icon, buttons "Да" and "Нет", object name "QuestionBox". True for "Да";
// closing the box any other way counts as "Нет".
bool question(QWidget *parent, const QString &text);

} // namespace tlemessages
