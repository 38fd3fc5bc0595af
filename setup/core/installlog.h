#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

// install.log in the install folder, Windows-1251 with CR LF: the full path of every folder of
// the list's DIR section, the line "Copy files:", the log's own full path, then the full path of
// every file copied, in copy order. The uninstaller removes what it lists.
class InstallLog {
public:
    // Starts the log at `path`, which must not exist. False when it cannot be created.
    bool create(const QString &path);
    // Appends one line; false when the line has no Windows-1251 form or cannot be written.
    bool append(const QString &line);

    struct Contents {
        QStringList folders;
        QString log;
        QStringList files;
    };
    // The log at `path`; nothing when it cannot be read or has no "Copy files:" line.
    static std::optional<Contents> read(const QString &path);

private:
    QFile mFile;
};
