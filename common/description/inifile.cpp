/*
 * Parses a meter-type description into sections of key/value entries and answers lookups on them.
 * parse decodes the bytes and walks the lines. It files each KEY=VALUE under the current section
 * through sectionFor, which merges a repeated section name into the earlier section. Hashes keyed
 * by case-folded text map names and keys to list positions, so lookups ignore case while entries
 * keep file order. The typed reads all go through value, and the numeric ones then go through
 * readIniInteger.
 */
#include "common/description/inifile.h"

#include "common/cp1251.h"

#include <limits>
#include <QStringList>

namespace {

QString folded(QStringView text) {
    return text.toString().toCaseFolded();
}

// The value of a digit string in `base`, at most 32 bits wide.
std::optional<qint64> magnitudeOf(QStringView digits, int base) {
    // An empty digit string, as after a lone "$", "0x" or "-", is not a number.
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        // Lower-casing lets "A".."F" count as hex digits; a letter a-f in a decimal string then
        // fails the digit >= base test.
        const char16_t l = c.toLower().unicode();
        int digit = -1;
        if (l >= u'0' && l <= u'9')
            digit = int(l - u'0');
        else if (l >= u'a' && l <= u'f')
            digit = int(l - u'a' + 10);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // Testing after every digit keeps the value below 2^32 before the next multiply, so it
        // cannot overflow qint64; "4294967296" stops here.
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int> readIniInteger(QStringView text) {
    QStringView rest = text.trimmed();
    const bool negative = rest.startsWith(QLatin1Char('-'));
    if (negative || rest.startsWith(QLatin1Char('+')))
        rest = rest.mid(1);
    // hex is cleared only when neither a "$" nor a "0x" prefix follows the sign, so "-$10" reads
    // as -16.
    bool hex = true;
    if (rest.startsWith(QLatin1Char('$')))
        rest = rest.mid(1);
    else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        rest = rest.mid(2);
    else
        hex = false;
    const auto magnitude = magnitudeOf(rest, hex ? 16 : 10);
    if (!magnitude)
        return std::nullopt;
    // A hexadecimal value names the 32 bits of the number ($FFFFFFFF reads as -1).
    qint64 value = hex ? qint64(qint32(quint32(*magnitude))) : *magnitude;
    // The sign is applied after the 32-bit reinterpretation: "-$FFFFFFFF" gives -(-1) = 1. Decimal
    // "-2147483648" passes the range check, but "2147483648" fails it.
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

IniFile IniFile::parse(QByteArrayView bytes) {
    IniFile file;
    Section *current = nullptr;
    const QString text = cp1251::decode(bytes);
    for (QStringView line : QStringView(text).tokenize(QLatin1Char('\n'))) {
        line = line.trimmed(); // also drops the CR of a CR LF line end
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // A bracketed line opens a section, or reopens one of the same name in any case, with the
        // blanks inside the brackets trimmed.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &file.sectionFor(line.mid(1, line.size() - 2).trimmed().toString());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed().toString();
        // A line without '=' gives an empty key, as "=no key" does; both, and any key line before
        // the first section, are counted as malformed.
        if (!current || key.isEmpty()) {
            ++file.mMalformedLines;
            continue;
        }
        const QString fkey = folded(key);
        // A later duplicate of a key, in any letter case, is skipped silently and is not counted
        // as malformed.
        if (current->index.contains(fkey))
            continue;
        // The index records the entry's position before the append, so it points at the entry
        // about to be added.
        current->index.insert(fkey, current->entries.size());
        current->entries.append({key, line.mid(eq + 1).trimmed().toString()});
    }
    return file;
}

IniFile::Section &IniFile::sectionFor(const QString &name) {
    const QString fname = folded(name);
    auto it = mIndex.constFind(fname);
    if (it != mIndex.constEnd())
        return mSections[*it];
    mIndex.insert(fname, mSections.size());
    mSections.append({name, {}, {}});
    return mSections.last();
}

const IniFile::Section *IniFile::find(QStringView name) const {
    auto it = mIndex.constFind(folded(name));
    return it == mIndex.constEnd() ? nullptr : &mSections[*it];
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const {
    const Section *s = find(section);
    if (!s)
        return std::nullopt;
    auto it = s->index.constFind(folded(key));
    if (it == s->index.constEnd())
        return std::nullopt;
    return s->entries[*it].value;
}

// The fallback applies only to a missing key; a key with an empty value gives the empty string.
QString IniFile::text(QStringView section, QStringView key, const QString &fallback) const {
    return value(section, key).value_or(fallback);
}

int IniFile::integer(QStringView section, QStringView key, int fallback) const {
    const auto v = value(section, key);
    if (!v)
        return fallback;
    return readIniInteger(*v).value_or(fallback);
}

// The fallback is passed as 1 or 0, so a missing or non-numeric value yields the fallback flag,
// while "$FF" reads as true.
bool IniFile::flag(QStringView section, QStringView key, bool fallback) const {
    return integer(section, key, fallback ? 1 : 0) != 0;
}

bool IniFile::hasSection(QStringView section) const {
    const Section *s = find(section);
    // A section whose keys all have empty values still counts as present here, although section()
    // then lists nothing.
    return s && !s->entries.isEmpty();
}

QList<IniEntry> IniFile::section(QStringView name) const {
    QList<IniEntry> out;
    if (const Section *s = find(name))
        for (const IniEntry &e : s->entries)
            if (!e.value.isEmpty())
                out.append(e);
    return out;
}

QStringList IniFile::sectionNames() const {
    QStringList names;
    // One name per merged section, written as it first appeared and in the order first seen;
    // sections with no keys are included.
    for (const Section &s : mSections)
        names.append(s.name);
    return names;
}
