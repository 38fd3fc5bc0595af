#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A menu shortcut as an XDG desktop entry (a ".desktop" file in the applications folder).
struct DesktopEntry {
    QString name;          // shown in the menu
    QString target;        // full path of the program or document it starts
    QString workingFolder; // the target's folder
    QString icon;          // full path of the icon, or empty
    bool document = false; // a document (help) opened by the desktop's viewer
    QStringList arguments; // after the target in the Exec key
    // The install folder the entry belongs to (key X-Velkora-Folder): two installations with
    // the same program group each know their own entries.
    QString installation;

    // The text of the .desktop file (UTF-8).
    QByteArray text() const;

    // The installation (X-Velkora-Folder) of the entry file at `path`; empty when it has none or
    // is no readable entry.
    static QString installationOf(const QString &path);
    // The file for the entry `name` of installation `folder` in the menu folder `place`:
    // "<name>.desktop", unless that belongs to another installation; then "<name> (2).desktop"
    // and so on, the first that is free or already the installation's own.
    static QString fileFor(const QString &place, const QString &name, const QString &folder);

    // `argument` quoted for the Exec key: in double quotes, with '"', '`', '$' and '\' escaped.
    static QString quotedArgument(const QString &argument);
};
