/*
 * Maps exchange kinds to the names stored in the archive and back. It also splits and joins the CR
 * LF separated line fields, converting each line between Windows-1251 and QString through cp1251.
 */
#include "archiverecord.h"

#include "common/cp1251.h"

#include <array>
#include <utility>

namespace {

// One table serves both directions, so a kind and its stored name change together; kindName()
// gives empty text for a kind not listed, and kindFromName() gives nothing for an unknown name.
const std::array<std::pair<ExchangeKind, const char16_t *>, 7> kKinds{{
    {ExchangeKind::FullRead, u"full-read"},
    {ExchangeKind::SelectiveRead, u"selective-read"},
    {ExchangeKind::QuickRead, u"quick-read"},
    {ExchangeKind::Information, u"information"},
    {ExchangeKind::ProgramWrite, u"program-write"},
    {ExchangeKind::StandardRead, u"standard-read"},
    {ExchangeKind::CollectorRead, u"collector-read"},
}};

} // namespace

QString kindName(ExchangeKind kind) {
    for (const auto &[k, name] : kKinds)
        if (k == kind)
            return QString::fromUtf16(name);
    return {};
}

std::optional<ExchangeKind> kindFromName(const QString &name) {
    for (const auto &[k, text] : kKinds)
        if (name == QStringView(text))
            return k;
    return std::nullopt;
}

// An empty field gives no lines, while "a\r\n" gives two lines, the last one empty. Joining the
// result therefore restores the same separators.
QStringList ArchiveRecord::lines(const QByteArray &joined) {
    QStringList result;
    if (joined.isEmpty())
        return result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = joined.indexOf("\r\n", from);
        result.append(cp1251::decode(
            QByteArrayView(joined).sliced(from, (end < 0 ? joined.size() : end) - from)));
        if (end < 0)
            return result;
        from = end + 2;
    }
}

// Stops at the first line that cannot be encoded and returns nothing rather than a partial field;
// no lines give an empty field.
std::optional<QByteArray> ArchiveRecord::join(const QStringList &lines) {
    QByteArray joined;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QByteArray> bytes = cp1251::encode(lines[i]);
        if (!bytes)
            return std::nullopt;
        if (i > 0)
            joined += "\r\n";
        joined += *bytes;
    }
    return joined;
}
