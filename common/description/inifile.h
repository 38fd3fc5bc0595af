#pragma once

#include <optional>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// One key of a section as a whole-section read gives it.
struct IniEntry {
    QString key;
    QString value;
    bool operator==(const IniEntry &) const = default;
};

// A value read as an integer: decimal, or hexadecimal after "0x" or "$", with an optional sign.
// Nothing when the text is not such a number or does not fit 32 bits.
std::optional<int> readIniInteger(QStringView text);

// The parsed text of a meter-type description (Windows-1251, CR LF or LF). Sections and keys
// compare without regard to case; blanks around keys and values are dropped; within a section
// the first occurrence of a key wins; a section written twice reads as one, the keys of its later
// occurrence following those of the first. A line starting with ';' is a comment; a line
// without '=' (or before the first section) defines nothing and is counted as malformed.
class IniFile {
public:
    static IniFile parse(QByteArrayView bytes);

    // The value of the first occurrence of `key`, or nothing when the section or key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;

    // Typed reads: a missing key gives `fallback`; so does a value that is not a number for
    // integer and flag reads. A flag is an integer, any non-zero number meaning true.
    QString text(QStringView section, QStringView key, const QString &fallback = {}) const;
    int integer(QStringView section, QStringView key, int fallback) const;
    bool flag(QStringView section, QStringView key, bool fallback) const;

    // Present only when it holds at least one key: a bare section line counts as missing.
    bool hasSection(QStringView section) const;

    // The section's keys in file order, each once with the value of its first occurrence; keys
    // whose value is empty are left out.
    QList<IniEntry> section(QStringView name) const;

    QStringList sectionNames() const;

    // Lines that are neither blank, a comment, a section line nor KEY=VALUE inside a section (a
    // damaged or binary file): they define nothing, and are counted here.
    int malformedLines() const { return mMalformedLines; }

private:
    struct Section {
        QString name;
        QList<IniEntry> entries;
        QHash<QString, qsizetype> index; // case-folded key -> entry
    };
    const Section *find(QStringView name) const;
    Section &sectionFor(const QString &name);

    QList<Section> mSections;
    QHash<QString, qsizetype> mIndex; // case-folded section name -> section
    int mMalformedLines = 0;
};
