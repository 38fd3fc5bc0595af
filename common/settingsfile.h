#pragma once

#include <optional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One named string value of a settings key.
struct SettingsValue {
    QString name;
    QString data;
    bool operator==(const SettingsValue &) const = default;
};

// The text of one settings file: UTF-8 lines, a key as "[name]", each of its values as
// "name"="data" with '\' escaping '"', '\' and the control characters \n, \r and \0. Key names
// compare without regard to case; a key written twice reads as one. Lines that are none of these
// (a comment, a line damaged by hand) are kept as written in their place and written back by
// toBytes(): nothing the file held is dropped by a rewrite. Parsing and lookups take linear time.
class SettingsFile {
public:
    // Nothing when the bytes are not a settings text at all (NUL bytes, not UTF-8).
    static std::optional<SettingsFile> parse(QByteArrayView bytes);
    QByteArray toBytes() const;

    // The key's values in storage order; empty when the key is missing.
    QList<SettingsValue> values(QStringView key) const;

    // Writes the value; an existing name keeps its place.
    void setValue(QStringView key, QStringView name, const QString &data);
    // Deletes every value of that name; true when there was one.
    bool remove(QStringView key, QStringView name);
    // Replaces all values of the key by `values` (lines kept as written stay, after them).
    void replaceValues(QStringView key, const QList<SettingsValue> &values);

    // 1-based numbers of the lines that could not be read (comments not counted).
    const QList<int> &unparsedLines() const { return mUnparsed; }

private:
    // A value, or a line kept as written.
    struct Entry {
        SettingsValue value;
        QString asWritten;
        bool kept = false;
    };
    struct Key {
        QString name;
        QList<Entry> entries;
    };

    Key *find(QStringView key);
    const Key *find(QStringView key) const;
    Key &findOrAdd(QStringView key);
    void keep(const QString &line, int number, bool comment);

    QStringList mPreamble; // lines kept before the first key
    QList<Key> mKeys;
    QHash<QString, qsizetype> mIndex; // case-folded key name -> mKeys
    QList<int> mUnparsed;
};
