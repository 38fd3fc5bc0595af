#include "console.h"

#include "common/safefile.h"
#include <cstdio>

namespace console {

void printError(const QString &label, const QString &message) {
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s: %s\n", label.toLocal8Bit().constData(), text.toUtf8().constData());
    std::fflush(stderr);
}

bool writeText(const QString &path, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    if (path == QLatin1String("-")) {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0;
    }
    return writeFileAtomically(path, bytes).ok();
}

} // namespace console
