#pragma once

#include <QString>

class QWidget;

// Texts and message boxes of the wizard's windows.
namespace setuptexts {

// The application title and the background window's caption.
QString applicationTitle();
QString backgroundCaption();

// The title of the message boxes: the application title unless a program sets its own.
QString boxTitle();
void setBoxTitle(const QString &title);

// A text written with CR LF line ends, as a label shows it.
QString shown(const QString &text);

// An error box with one OK button; `text` begins with its code line when it has one.
void error(QWidget *parent, const QString &text);
// An information box with one OK button.
void information(QWidget *parent, const QString &text);
// A Yes/No warning box; true for Yes.
bool question(QWidget *parent, const QString &text);

} // namespace setuptexts
