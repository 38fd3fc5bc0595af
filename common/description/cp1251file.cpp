/*
 * Reads and writes the home folder's text files through the size-limited reader and the atomic
 * writer, decoding and encoding Windows-1251 line by line. readLines hands the bytes it reads to
 * linesOf. writeLines encodes every line before it touches the disk, so a line that cannot be
 * encoded stops the write and leaves the file as it was.
 */
#include "common/description/cp1251file.h"

#include "common/cp1251.h"

namespace cp1251file {

std::optional<QStringList> readLines(const QString &path, FileResult *result, qint64 maxBytes) {
    const FileContent read = readFileLimited(path, maxBytes);
    if (result)
        *result = read.result;
    if (!read.result.ok())
        return std::nullopt;
    return linesOf(read.bytes);
}

QStringList linesOf(QByteArrayView bytes) {
    const QString text = cp1251::decode(bytes);
    // The text is split at LF only, and the CR of each CR LF is chopped afterwards. A final line
    // end leaves an empty last piece, which is dropped, so "A\r\nB\r\n" gives A, B and empty bytes
    // give no lines.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines, qsizetype *badLine,
                FileResult *result) {
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto encoded = cp1251::encode(lines[i]);
        if (!encoded) {
            if (badLine)
                *badLine = i;
            return false;
        }
        bytes += *encoded + "\r\n";
    }
    const FileResult written = writeFileAtomically(path, bytes);
    if (result)
        *result = written;
    return written.ok();
}

} // namespace cp1251file
