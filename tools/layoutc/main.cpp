// layoutc: the layout compiler.
//   layoutc compile <source.txt> <stream>      text form to component stream
//   layoutc decompile <stream> [<source.txt>]  component stream to text form (stdout without a
//                                              target)
// A source written by decompile compiles to the same stream, and that stream decompiles to the
// same source. Errors name the file and the line or offset; the exit status is then 1 and no
// target is written.
#include "common/safefile.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include <QFile>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

int failure(const QString &message) {
    std::fprintf(stderr, "layoutc: %s\n", qUtf8Printable(message));
    return 1;
}

std::optional<QByteArray> readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    return writeFileAtomically(path, bytes).ok();
}

int compile(const QString &source, const QString &target) {
    const std::optional<QByteArray> text = readFile(source);
    if (!text)
        return failure(source + u": cannot be read"_s);
    const auto records = layouttext::fromText(QString::fromUtf8(*text));
    if (const auto *error = std::get_if<layouttext::TextError>(&records))
        return failure(u"%1:%2: %3"_s.arg(source).arg(error->line).arg(error->message));
    const StreamResult<QByteArray> stream = encodeRecords(std::get<0>(records));
    if (!stream)
        return failure(source + u": "_s + stream.error().message());
    if (!writeFile(target, *stream))
        return failure(target + u": cannot be written"_s);
    return 0;
}

int decompile(const QString &stream, const QString &target) {
    const std::optional<QByteArray> bytes = readFile(stream);
    if (!bytes)
        return failure(stream + u": cannot be read"_s);
    const auto records = StreamParser::parseAll(*bytes);
    if (!records)
        return failure(stream + u": "_s + records.error().message());
    const StreamResult<QString> text = layouttext::toText(*records);
    if (!text)
        return failure(stream + u": "_s + text.error().message());
    if (target.isEmpty()) {
        std::fputs(text->toUtf8().constData(), stdout);
        return 0;
    }
    return writeFile(target, text->toUtf8()) ? 0 : failure(target + u": cannot be written"_s);
}

} // namespace

int main(int argc, char **argv) {
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto argument = [&](int i) { return argc > i ? QFile::decodeName(argv[i]) : QString(); };
    if (command == u"compile"_s && argc == 4)
        return compile(argument(2), argument(3));
    if (command == u"decompile"_s && (argc == 3 || argc == 4))
        return decompile(argument(2), argument(3));
    std::fputs("usage: layoutc compile <source.txt> <stream>\n"
               "       layoutc decompile <stream> [<source.txt>]\n",
               stderr);
    return 2;
}
