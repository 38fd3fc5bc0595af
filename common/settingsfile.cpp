/*
 * Turns a settings text into lines before any key (mPreamble) and keys, each holding parsed values
 * and lines kept as written, and writes them back with toBytes(). parse() splits the text on '\n',
 * reads values through unquoted() and parseValue(), and keeps any other line where it stood.
 * mIndex maps a case-folded key name to its position in mKeys. Keys are only appended, never
 * removed, so those positions stay valid. The mutators change only parsed values; kept lines are
 * never touched.
 */
#include "common/settingsfile.h"

#include <QStringDecoder>

namespace {

const QString kHeader = QStringLiteral("; Dorvan settings: keys in brackets, \"name\"=\"data\"");

// The escapes let unquoted() read the text back unchanged. A raw '\n' must never reach the file,
// because parse() splits lines on it: a"b followed by a newline is written as "a\"b\n".
void appendQuoted(QString &out, QStringView text) {
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
        case u'"':
            out += QLatin1Char('\\');
            out += c;
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\0':
            out += QLatin1String("\\0");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('"');
}

// Reads one quoted text of `line` from `pos`; moves `pos` past it. Nothing when malformed.
std::optional<QString> unquoted(QStringView line, qsizetype &pos) {
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash that ends the line has nothing to escape, so the whole text is malformed.
        if (++pos >= line.size())
            return std::nullopt;
        switch (line[pos].unicode()) {
        case u'n':
            out += QLatin1Char('\n');
            break;
        case u'r':
            out += QLatin1Char('\r');
            break;
        case u'0':
            out += QChar(u'\0');
            break;
        default:
            out += line[pos];
        }
    }
    // The line ended before a closing quote.
    return std::nullopt;
}

std::optional<SettingsValue> parseValue(QStringView line) {
    qsizetype pos = 0;
    auto name = unquoted(line, pos);
    // The '=' must follow the name's closing quote directly; a space between them makes the line
    // unparsed.
    if (!name || pos >= line.size() || line[pos] != QLatin1Char('='))
        return std::nullopt;
    ++pos;
    auto data = unquoted(line, pos);
    // Any text after the data's closing quote also makes the line unparsed.
    if (!data || pos != line.size())
        return std::nullopt;
    return SettingsValue{*name, *data};
}

// Folded names are the hash keys, so "[Main]" and "[MAIN]" share one Key, which keeps the spelling
// seen first.
QString folded(QStringView name) {
    return name.toString().toCaseFolded();
}

} // namespace

std::optional<SettingsFile> SettingsFile::parse(QByteArrayView bytes) {
    if (bytes.contains('\0'))
        return std::nullopt;
    // The decoder is stateless, so hasError() reports invalid UTF-8 anywhere in the buffer.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    SettingsFile file;
    Key *current = nullptr;
    int number = 0;
    for (QStringView line : QStringView(text).tokenize(QLatin1Char('\n'))) {
        ++number;
        // A line kept as written keeps its end too ("x\r\r" must not come back as "x").
        const QStringView asWritten = line;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines are dropped and are not written back.
        if (line.isEmpty() || (number == 1 && line == kHeader))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) &&
            line.size() >= 2) {
            current = &file.findOrAdd(line.sliced(1, line.size() - 2));
            continue;
        }
        const auto value = parseValue(line);
        // A well-formed value before any key has no key to join. It is kept in the preamble and
        // reported as unparsed.
        if (value && current) {
            current->entries.append(Entry{*value, {}, false});
            continue;
        }
        // Comments are kept like damaged lines but are not reported.
        const bool comment = line.startsWith(QLatin1Char(';'));
        if (!comment)
            file.mUnparsed.append(number);
        if (current)
            current->entries.append(Entry{{}, asWritten.toString(), true});
        else
            file.mPreamble.append(asWritten.toString());
    }
    return file;
}

QByteArray SettingsFile::toBytes() const {
    QString text = kHeader + QLatin1Char('\n');
    for (const QString &line : mPreamble)
        text += line + QLatin1Char('\n');
    for (const Key &k : mKeys) {
        text += QLatin1Char('[') + k.name + QStringLiteral("]\n");
        for (const Entry &e : k.entries) {
            if (e.kept) {
                text += e.asWritten;
            } else {
                appendQuoted(text, e.value.name);
                text += QLatin1Char('=');
                appendQuoted(text, e.value.data);
            }
            text += QLatin1Char('\n');
        }
    }
    return text.toUtf8();
}

SettingsFile::Key *SettingsFile::find(QStringView key) {
    const auto it = mIndex.constFind(folded(key));
    // The pointer is valid only until the next append to mKeys.
    return it == mIndex.constEnd() ? nullptr : &mKeys[*it];
}

const SettingsFile::Key *SettingsFile::find(QStringView key) const {
    const auto it = mIndex.constFind(folded(key));
    return it == mIndex.constEnd() ? nullptr : &mKeys[*it];
}

SettingsFile::Key &SettingsFile::findOrAdd(QStringView key) {
    if (Key *k = find(key))
        return *k;
    // The index is inserted before the append, so the stored position mKeys.size() is the new
    // key's slot.
    mIndex.insert(folded(key), mKeys.size());
    mKeys.append(Key{key.toString(), {}});
    return mKeys.last();
}

QList<SettingsValue> SettingsFile::values(QStringView key) const {
    QList<SettingsValue> out;
    if (const Key *k = find(key))
        for (const Entry &e : k->entries)
            if (!e.kept)
                out.append(e.value);
    return out;
}

void SettingsFile::setValue(QStringView key, QStringView name, const QString &data) {
    Key &k = findOrAdd(key);
    for (Entry &e : k.entries) {
        // Only the first value with this name changes; the name is compared with regard to case.
        if (!e.kept && e.value.name == name) {
            e.value.data = data;
            return;
        }
    }
    k.entries.append(Entry{SettingsValue{name.toString(), data}, {}, false});
}

bool SettingsFile::remove(QStringView key, QStringView name) {
    Key *k = find(key);
    if (!k)
        return false;
    return k->entries.removeIf([&](const Entry &e) { return !e.kept && e.value.name == name; }) > 0;
}

void SettingsFile::replaceValues(QStringView key, const QList<SettingsValue> &values) {
    Key &k = findOrAdd(key);
    // Kept lines are collected here and then placed after the new values.
    k.entries.removeIf([](const Entry &e) { return !e.kept; });
    QList<Entry> entries;
    entries.reserve(values.size() + k.entries.size());
    for (const SettingsValue &v : values)
        entries.append(Entry{v, {}, false});
    entries.append(k.entries);
    k.entries = std::move(entries);
}
