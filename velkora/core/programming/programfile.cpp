#include "velkora/core/programming/programfile.h"

#include "common/description/cp1251file.h"
#include "common/metertypename.h"

#include <algorithm>

namespace programfile {

namespace {

bool hasControlCharacter(const QString &line) {
    return std::any_of(line.cbegin(), line.cend(),
                       [](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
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

std::optional<Content> split(const QStringList &lines) {
    if (lines.isEmpty() || !metertypename::isPlain(lines.constFirst()))
        return std::nullopt;
    if (std::any_of(lines.cbegin(), lines.cend(), hasControlCharacter))
        return std::nullopt;
    Content content;
    content.type = lines.constFirst();
    content.lines = lines.mid(1);
    const qsizetype separator = content.lines.indexOf(kSeparator);
    content.tickNames = separator < 0 ? content.lines : content.lines.first(separator);
    return content;
}

std::optional<Content> read(const QString &path, FileResult *file) {
    const std::optional<QStringList> lines = cp1251file::readLines(path, file);
    return lines ? split(*lines) : std::nullopt;
}

bool write(const QString &path, const QStringList &lines) {
    return cp1251file::writeLines(path, lines);
}

} // namespace programfile
