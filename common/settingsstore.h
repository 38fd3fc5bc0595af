#pragma once

#include "common/settingsfile.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// Something wrong with a settings file, found while reading it.
struct SettingsProblem {
    enum class Kind {
        // The file could not be used at all. It was moved aside to `keptAs`
        // ("velkora.conf.damaged-20250101-120000") and the store went on from the defaults.
        NotRegular, // a folder, a pipe, a device
        TooLarge,   // larger than SettingsStore::kMaxFileBytes
        NotText,    // NUL bytes or not UTF-8
        // The file could not be read (permissions, an I/O error). It stays where it is; reads give
        // the defaults and writes are refused, so it is never replaced by a file of defaults.
        Unreadable,
        // Some lines could not be read (`lines`, 1-based). They are kept as written, in their
        // place, by every rewrite; the rest of the file is used.
        UnparsedLines,
    };

    Kind kind = Kind::Unreadable;
    QString file;
    QString keptAs; // moved files only; empty when the move failed (writes are then refused)
    QList<int> lines;
    int systemError = 0;

    // The file was not used and the store started from the defaults.
    bool startedOnDefaults() const { return kind != Kind::UnparsedLines; }
    bool operator==(const SettingsProblem &) const = default;
};

// The program's settings of the current user: keys ("Velkora\Options\Config") holding named
// string values. It stands in for the registry the program was designed around, keeping what the
// program relies on: value names stay in the order they were first written (user records and the
// identifier history are read in storage order), any character may appear in a value name (user
// record names are Base64 with '/', '+' and '='), key names compare without regard to case.
//
// The first component of a key names the file `<folder>/<component>.conf` (its form:
// settingsfile.h). Every write replaces that file atomically through writeFileAtomically(): a
// full disk leaves the previous file intact. Every call reads the file as it is at that moment,
// so the program and its modules, each with its own store object, see each other's writes.
//
// Reading is bounded: a file larger than kMaxFileBytes, or one that is not a regular file or not
// text, is moved aside as damaged (see SettingsProblem) and the store starts from the defaults; a
// missing file reads as empty. Problems are collected process-wide for the program to show
// (takeProblems()). A write that fails returns false and leaves the file as it was.
class SettingsStore {
public:
    // Settings files hold a few kilobytes (options, users, identifier history); the limit keeps a
    // damaged or hostile file from stalling every start.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    explicit SettingsStore(QString folder) : mFolder(std::move(folder)) {}

    // The folder of the current user's store: $VELKORA_SETTINGS when set (tests and development
    // runs), else $XDG_CONFIG_HOME/Dorvan, else ~/.config/Dorvan.
    static QString defaultFolder();
    static SettingsStore user() { return SettingsStore(defaultFolder()); }

    const QString &folder() const { return mFolder; }

    std::optional<QString> value(QStringView key, QStringView name) const;
    QString text(QStringView key, QStringView name, const QString &fallback = {}) const;
    bool contains(QStringView key, QStringView name) const { return value(key, name).has_value(); }
    // The key's values in storage order; empty when the key is missing.
    QList<SettingsValue> values(QStringView key) const;
    QStringList names(QStringView key) const;

    // Writes the value; an existing name keeps its place in the storage order.
    bool setValue(QStringView key, QStringView name, const QString &data);
    // Deletes the value; true also when there was none.
    bool remove(QStringView key, QStringView name);
    // Replaces all values of the key by `values`, in that order.
    bool replaceValues(QStringView key, const QList<SettingsValue> &values);

    // Reads the file of `key` now and returns its problem, if it has one (also recorded for
    // takeProblems()). For the program's start, before anything else reads the settings.
    std::optional<SettingsProblem> check(QStringView key) const;

    // The problems met by every store of this library copy since the last call, oldest first;
    // one entry per file and kind. A module that links its own copy of the foundation (a system
    // module) keeps its own list: the program calls check() at its start for its message.
    static QList<SettingsProblem> takeProblems();

private:
    struct Loaded {
        SettingsFile content;
        bool writable = true; // false: a file is there that must not be replaced
        std::optional<SettingsProblem> problem;
    };

    QString filePath(QStringView key) const;
    Loaded load(QStringView key) const;
    bool save(QStringView key, const SettingsFile &content) const;
    template <typename Change> bool change(QStringView key, Change &&apply);

    QString mFolder;
};
