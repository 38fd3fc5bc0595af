#pragma once

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// One named string value of a settings key.
struct SettingsValue {
    QString name;
    QString data;
    bool operator==(const SettingsValue &) const = default;
};

// The program's settings of the current user: keys ("Velkora\Options\Config") holding named
// string values. It stands in for the registry the program was designed around, keeping what the
// program relies on: value names stay in the order they were first written (user records and the
// identifier history are read in storage order), any character may appear in a value name (user
// record names are Base64 with '/', '+' and '='), key names compare without regard to case.
//
// The first component of a key names the file `<folder>/<component>.conf`; every write replaces
// that file atomically (temporary file and rename). Every call reads the file as it is at that
// moment, so the program and its modules, each with its own store object, see each other's
// writes. A missing or unreadable file reads as empty; a write that fails returns false and
// leaves the file as it was.
class SettingsStore {
public:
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

private:
    struct Key {
        QString name;
        QList<SettingsValue> values;
    };
    using Content = QList<Key>;

    QString filePath(QStringView key) const;
    Content load(QStringView key) const;
    bool save(QStringView key, const Content &content) const;
    static Key *find(Content &content, QStringView key);

    QString mFolder;
};
