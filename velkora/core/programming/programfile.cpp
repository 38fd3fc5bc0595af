#include "velkora/core/programming/programfile.h"

#include "common/description/cp1251file.h"
#include "common/frametext.h"
#include "common/metertypename.h"

namespace programfile {

namespace {

// A control character as it stands in the file (a binary file), a tab aside; a fault of kind
// None when there is none. The names and the type never go to the meter, so only the values are
// judged by what a 7-bit line delivers.
frametext::Fault binaryByte(const QString &line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line.at(i).unicode();
        if (c < 0x20 && c != u'\t')
            return {frametext::Fault::Kind::ControlByte, i, static_cast<unsigned char>(c)};
    }
    return {};
}

// The first line that is binary, or a value (after the separator) that would break its write
// frame; its number counts the type as line 1.
QString unsafeLine(const QStringList &lines) {
    bool values = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const frametext::Fault fault =
            values ? frametext::check(line, frametext::Grammar::DataSet) : binaryByte(line);
        if (fault)
            return QStringLiteral("Строка %1: ").arg(i + 1) + frametext::visible(line) +
                   QStringLiteral("\r\n") + frametext::reason(fault);
        values = values || (i > 0 && line == kSeparator);
    }
    return {};
}

} // namespace

QStringList compose(const QString &type, const QStringList &ticked, const QStringList &values) {
    QStringList lines{type};
    for (auto it = ticked.crbegin(); it != ticked.crend(); ++it)
        lines.append(*it);
    lines.append(kSeparator);
    lines.append(values);
    return lines;
}

std::optional<Content> split(const QStringList &lines, QString *fault) {
    if (lines.isEmpty() || !metertypename::isPlain(lines.constFirst()))
        return std::nullopt;
    if (const QString unsafe = unsafeLine(lines); !unsafe.isEmpty()) {
        if (fault)
            *fault = unsafe;
        return std::nullopt;
    }
    Content content;
    content.type = lines.constFirst();
    content.lines = lines.mid(1);
    const qsizetype separator = content.lines.indexOf(kSeparator);
    content.tickNames = separator < 0 ? content.lines : content.lines.first(separator);
    return content;
}

std::optional<Content> read(const QString &path, FileResult *file, QString *fault) {
    const std::optional<QStringList> lines = cp1251file::readLines(path, file);
    return lines ? split(*lines, fault) : std::nullopt;
}

bool write(const QString &path, const QStringList &lines) {
    return cp1251file::writeLines(path, lines);
}

} // namespace programfile
