/*
 * Converts between component stream records and their text form, in both directions. TextParser is
 * a recursive-descent reader that tracks the current line in skipSpace() and keeps the first error
 * in mError. Each of its steps returns false on failure, so callers unwind and no records are
 * returned. TextWriter walks the records and writes text, failing with Unencodable on any name the
 * parser would not read back as that same name.
 */
#include "velkora/core/layouts/stream/layouttext.h"

#include "common/cp1251.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace layouttext {
namespace {

using Tag = StreamValue::Tag;

// Lists nest no deeper in the text than in the stream.
constexpr int kMaxListDepth = 16;

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

// '.' is allowed after the first character, so dotted forms such as Font.Style or
// RepForm.CompPopupMenu read as one name.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// --- text to records

class TextParser {
public:
    explicit TextParser(QStringView text) : mText(text) {}

    std::variant<std::vector<StreamRecord>, TextError> records();

private:
    // Only the first error is kept; returning false lets callers write return fail(...) and
    // unwind.
    bool fail(const QString &message) {
        if (!mError)
            mError = TextError{mLine, message};
        return false;
    }
    void skipSpace();
    bool atEnd() const { return mPosition >= mText.size(); }
    QChar peek() const { return atEnd() ? QChar() : mText[mPosition]; }
    bool accept(QChar c);
    bool name(QString &out, const QString &what);
    bool encoded(const QString &text, QByteArray &out);
    bool record(StreamRecord &out);
    bool value(StreamValue &out, int depth);
    bool integer(StreamValue &out);
    bool quoted(QByteArray &out);
    bool text(StreamValue &out);
    bool set(StreamValue &out);
    bool list(StreamValue &out, int depth);

    QStringView mText;
    qsizetype mPosition = 0;
    // Counted only in skipSpace(): names, numbers and quoted text never cross a newline, so every
    // line break passes through there.
    int mLine = 1;
    std::optional<TextError> mError;
};

void TextParser::skipSpace() {
    while (!atEnd() && peek().isSpace()) {
        if (peek() == u'\n')
            ++mLine;
        ++mPosition;
    }
}

bool TextParser::accept(QChar c) {
    skipSpace();
    if (peek() != c)
        return false;
    ++mPosition;
    return true;
}

// Skips space, then takes the longest run of name characters; `what` names the expected item in
// the error, e.g. "class name expected".
bool TextParser::name(QString &out, const QString &what) {
    skipSpace();
    if (!isNameStart(peek()))
        return fail(what + u" expected"_s);
    const qsizetype start = mPosition;
    while (!atEnd() && isNameChar(peek()))
        ++mPosition;
    out = mText.sliced(start, mPosition - start).toString();
    return true;
}

// Appends rather than assigns, so the quoted pieces of one text accumulate in the same buffer as
// its #n bytes.
bool TextParser::encoded(const QString &text, QByteArray &out) {
    const std::optional<QByteArray> bytes = cp1251::encode(text);
    if (!bytes)
        return fail(u"text without a Windows-1251 form: "_s + text);
    out += *bytes;
    return true;
}

bool TextParser::integer(StreamValue &out) {
    const qsizetype start = mPosition;
    if (peek() == u'-')
        ++mPosition;
    const qsizetype digits = mPosition;
    // At most 12 digits are read: enough for any 32-bit value, and few enough that toLongLong
    // cannot overflow. A longer number is then rejected because a digit follows.
    while (!atEnd() && peek().isDigit() && mPosition - digits < 12)
        ++mPosition;
    // Needs at least one digit and no name character right after the digits, so "-", "12ab" and
    // "12.5" all fail.
    bool ok = mPosition > digits && !isNameChar(peek());
    const qint64 number = ok ? mText.sliced(start, mPosition - start).toLongLong(&ok) : 0;
    // E.g. -2147483648 passes and 2147483648 fails.
    if (!ok || number < INT32_MIN || number > INT32_MAX)
        return fail(u"not a 32-bit integer"_s);
    out = StreamValue::integerValue(qint32(number));
    return true;
}

// Called with mPosition on the opening quote. A doubled quote stands for one quote, and a single
// quote ends the piece, which is then encoded to Windows-1251 as a whole. A newline or the end of
// the text before the closing quote is an error.
bool TextParser::quoted(QByteArray &out) {
    ++mPosition; // the opening quote
    QString piece;
    for (;;) {
        if (atEnd() || peek() == u'\n')
            return fail(u"unterminated text"_s);
        const QChar c = mText[mPosition++];
        if (c != u'\'') {
            piece += c;
        } else if (peek() == u'\'') {
            piece += c;
            ++mPosition;
        } else {
            return encoded(piece, out);
        }
    }
}

// Reads adjacent quoted pieces and #n codes, with no space between them, into one byte string;
// e.g. 'A'#13#10'B' gives the bytes A, 13, 10, B. Any other character ends the text.
bool TextParser::text(StreamValue &out) {
    QByteArray bytes;
    for (;;) {
        if (peek() == u'\'') {
            if (!quoted(bytes))
                return false;
        } else if (peek() == u'#') {
            // Reads up to four digits after '#'. With no digits, toInt fails; leading zeros are
            // accepted, so #0065 is 65.
            const qsizetype start = ++mPosition;
            while (!atEnd() && peek().isDigit() && mPosition - start < 4)
                ++mPosition;
            bool ok = false;
            const int code = mText.sliced(start, mPosition - start).toInt(&ok);
            if (!ok || code > 255)
                return fail(u"#n needs a byte value 0..255"_s);
            bytes.append(char(code));
        } else {
            break;
        }
    }
    out = StreamValue::stringValue(bytes);
    return true;
}

// Called after '['. "[]" is an empty set; otherwise comma-separated names run up to ']'.
bool TextParser::set(StreamValue &out) {
    QList<QByteArray> members;
    if (!accept(u']')) {
        do {
            QString member;
            QByteArray bytes;
            if (!name(member, u"set member"_s) || !encoded(member, bytes))
                return false;
            members.append(bytes);
        } while (accept(u','));
        if (!accept(u']'))
            return fail(u"']' expected"_s);
    }
    out = StreamValue::setValue(members);
    return true;
}

// Called after '('. Items are separated by whitespace only. Since record() starts value() at depth
// 0, lists can nest 16 levels deep and a 17th level fails, the same bound the stream parser uses.
bool TextParser::list(StreamValue &out, int depth) {
    if (depth >= kMaxListDepth)
        return fail(u"lists nested too deep"_s);
    std::vector<StreamValue> items;
    while (!accept(u')')) {
        if (atEnd())
            return fail(u"')' expected"_s);
        StreamValue item;
        if (!value(item, depth + 1))
            return false;
        items.push_back(std::move(item));
    }
    out = StreamValue::listValue(std::move(items));
    return true;
}

bool TextParser::value(StreamValue &out, int depth) {
    skipSpace();
    const QChar c = peek();
    // The first character picks the kind of value: a quote or '#' starts a text, '-' or a digit an
    // integer, '[' a set and '(' a list; anything else must be a name.
    if (c == u'\'' || c == u'#')
        return text(out);
    if (c == u'-' || c.isDigit())
        return integer(out);
    if (accept(u'['))
        return set(out);
    if (accept(u'('))
        return list(out, depth);
    QString word;
    if (!name(word, u"value"_s))
        return false;
    if (word.compare(u"True"_s, Qt::CaseInsensitive) == 0 ||
        word.compare(u"False"_s, Qt::CaseInsensitive) == 0) {
        // Both words were compared case-insensitively, so only the length tells them apart: four
        // letters means True.
        out = StreamValue::booleanValue(word.size() == 4);
        return true;
    }
    QByteArray symbol;
    if (!encoded(word, symbol))
        return false;
    out = StreamValue::symbolValue(symbol);
    return true;
}

// "object Name: Class" gives a component name and a class. In "object Class" there is no colon, so
// the one name is swapped into the class and the component name stays empty.
bool TextParser::record(StreamRecord &out) {
    QString word;
    if (!name(word, u"'object'"_s))
        return false;
    if (word.compare(u"object"_s, Qt::CaseInsensitive) != 0)
        return fail(u"'object' expected"_s);
    QString first;
    QString className;
    if (!name(first, u"class name"_s))
        return false;
    if (accept(u':') && !name(className, u"class name"_s))
        return false;
    if (className.isEmpty())
        std::swap(first, className); // no component name: the header
    if (!encoded(className, out.className) || !encoded(first, out.componentName))
        return false;
    for (;;) {
        QString property;
        if (!name(property, u"property name or 'end'"_s))
            return false;
        if (property.compare(u"end"_s, Qt::CaseInsensitive) == 0)
            return true;
        // A property cannot be named end or object, since those words close or open a block.
        if (property.compare(u"object"_s, Qt::CaseInsensitive) == 0)
            return fail(u"nested components are not part of a layout"_s);
        StreamProperty entry;
        if (!encoded(property, entry.name))
            return false;
        if (!accept(u'='))
            return fail(u"'=' expected"_s);
        if (!value(entry.value, 0))
            return false;
        out.properties.push_back(std::move(entry));
    }
}

std::variant<std::vector<StreamRecord>, TextError> TextParser::records() {
    std::vector<StreamRecord> all;
    // Skipped only at the very start of the text.
    if (peek() == QChar(0xFEFF))
        ++mPosition; // a byte order mark
    for (skipSpace(); !atEnd(); skipSpace()) {
        StreamRecord record;
        if (!this->record(record))
            return *mError;
        all.push_back(std::move(record));
    }
    return all;
}

// --- records to text

enum class NameUse { Class, Component, Property, Symbol };

class TextWriter {
public:
    QString out;
    std::optional<StreamError> error;

    bool record(const StreamRecord &record);

private:
    bool fail(StreamError::Kind kind, const QByteArray &what) {
        error = StreamError{kind, -1, cp1251::decode(what)};
        return false;
    }
    bool name(const QByteArray &bytes, NameUse use, QString &out);
    bool value(const StreamValue &value, int indent, QString &out);
    static QString text(const QByteArray &bytes);
};

// Accepts a name only if it would read back unchanged: non-empty, a name start followed by name
// characters, and '.' only in property and symbol names. It must also not be a keyword the parser
// would take instead: end or object for properties, True or False for symbols. A rejected name
// fails as Unencodable with offset -1 and the decoded name as detail.
bool TextWriter::name(const QByteArray &bytes, NameUse use, QString &out) {
    out = cp1251::decode(bytes);
    bool ok = !out.isEmpty() && isNameStart(out.front());
    for (QChar c : std::as_const(out))
        ok = ok && isNameChar(c) &&
             (c != u'.' || use == NameUse::Property || use == NameUse::Symbol);
    const auto is = [&](const char16_t *keyword) {
        return out.compare(QStringView(keyword), Qt::CaseInsensitive) == 0;
    };
    if (use == NameUse::Property && (is(u"end") || is(u"object")))
        ok = false;
    if (use == NameUse::Symbol && (is(u"True") || is(u"False")))
        ok = false;
    return ok || fail(StreamError::Kind::Unencodable, bytes);
}

// Printable bytes go inside quotes, which are opened and closed as needed, with each quote
// doubled; control bytes go as #n outside quotes. E.g. the bytes A, ', 13 give 'A'''#13.
QString TextWriter::text(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return u"''"_s;
    QString out;
    bool open = false;
    for (char byte : bytes) {
        const auto code = quint8(byte);
        // Control characters, U+0098 included, are written by their byte values.
        if (code < 0x20 || code == 0x7F || code == 0x98) {
            if (open)
                out += u'\'';
            open = false;
            out += u'#' + QString::number(code);
            continue;
        }
        if (!open)
            out += u'\'';
        open = true;
        // Each byte is decoded alone, which works because Windows-1251 uses one byte per
        // character.
        const QString c = cp1251::decode(QByteArrayView(&byte, 1));
        out += c == u"'"_s ? u"''"_s : c;
    }
    if (open)
        out += u'\'';
    return out;
}

bool TextWriter::value(const StreamValue &value, int indent, QString &out) {
    QString symbol;
    switch (value.tag) {
    case Tag::Int8:
    case Tag::Int16:
    case Tag::Int32:
        out = QString::number(value.integer);
        return true;
    case Tag::String:
    case Tag::LongString:
        // String and LongString are written the same way, so the text does not record which of the
        // two tags the stream used.
        out = text(value.bytes);
        return true;
    case Tag::Symbol:
        return name(value.bytes, NameUse::Symbol, out);
    case Tag::False:
    case Tag::True:
        out = value.tag == Tag::True ? u"True"_s : u"False"_s;
        return true;
    case Tag::Set:
        out = u"["_s;
        for (const QByteArray &member : value.members) {
            if (!name(member, NameUse::Symbol, symbol))
                return false;
            // out starts as "[", so a separator goes before every member but the first, as in
            // [fsBold, fsItalic].
            out += (out.size() > 1 ? u", "_s : QString()) + symbol;
        }
        out += u']';
        return true;
    case Tag::List:
        out = u"("_s;
        for (const StreamValue &item : value.items) {
            QString itemText;
            if (!this->value(item, indent + 2, itemText))
                return false;
            // Each item goes on its own line, two spaces deeper than the enclosing level, with ')'
            // right after the last item; an empty list is written as ().
            out += u'\n' + QString(indent + 2, u' ') + itemText;
        }
        out += u')';
        return true;
    case Tag::EndOfList:
        break;
    }
    // EndOfList, and any tag value outside the enumeration, fails as UnknownTag with the tag
    // number as detail.
    return fail(StreamError::Kind::UnknownTag, QByteArray::number(int(value.tag)));
}

bool TextWriter::record(const StreamRecord &record) {
    QString className;
    QString componentName;
    if (!name(record.className, NameUse::Class, className) ||
        (!record.componentName.isEmpty() &&
         !name(record.componentName, NameUse::Component, componentName)))
        return false;
    // An empty component name writes the header form "object Class", which fromText() reads back
    // with an empty component name.
    const QString title = componentName.isEmpty() ? className : componentName + u": "_s + className;
    out += u"object "_s + title + u'\n';
    for (const StreamProperty &property : record.properties) {
        QString propertyName;
        QString valueText;
        if (!name(property.name, NameUse::Property, propertyName) ||
            !value(property.value, 2, valueText))
            return false;
        out += u"  "_s + propertyName + u" = "_s + valueText + u'\n';
    }
    out += u"end\n"_s;
    return true;
}

} // namespace

std::variant<std::vector<StreamRecord>, TextError> fromText(QStringView text) {
    return TextParser(text).records();
}

StreamResult<QString> toText(const std::vector<StreamRecord> &records) {
    TextWriter writer;
    // The first failing record ends the conversion, and any text written so far is dropped.
    for (const StreamRecord &record : records)
        if (!writer.record(record))
            return *writer.error;
    return writer.out;
}

} // namespace layouttext
