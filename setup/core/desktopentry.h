#pragma once

#include <QByteArray>
#include <QString>

// A menu shortcut as an XDG desktop entry (a ".desktop" file in the applications folder).
struct DesktopEntry {
    QString name;          // shown in the menu
    QString target;        // full path of the program or document it starts
    QString workingFolder; // the target's folder
    QString icon;          // full path of the icon, or empty
    bool document = false; // a document (help) opened by the desktop's viewer

    // The text of the .desktop file (UTF-8).
    QByteArray text() const;

    // `argument` quoted for the Exec key: in double quotes, with '"', '`', '$' and '\' escaped.
    static QString quotedArgument(const QString &argument);
};
