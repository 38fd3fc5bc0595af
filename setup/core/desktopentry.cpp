/*
 * Writes and reads the XDG desktop entry files used as menu shortcuts. `text()` builds the Exec
 * line from the quoted target and arguments, prefixing `xdg-open` for documents, and then escapes
 * every string value. `installationOf` reads the installation key back, undoing that escaping.
 * `fileFor` relies on it to pick a file name that does not overwrite an entry of another
 * installation.
 */
#include "setup/core/desktopentry.h"

#include "common/safefile.h"

#include <QFileInfo>

namespace {

// A value of a string key: backslashes and line ends escaped.
QString escapedValue(QString value) {
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return value;
}

// Undoes escapedValue. "\n" and "\r" become line ends, any other escaped character stands for
// itself (a doubled backslash gives one), and a backslash at the very end is kept as it is.
QString unescapedValue(const QString &value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        out += next == QLatin1Char('n')   ? QChar(u'\n')
               : next == QLatin1Char('r') ? QChar(u'\r')
                                          : next;
    }
    return out;
}

} // namespace

// Each special character gets its own backslash, and then every '%' is doubled. For example, 50%$
// becomes "50%%\$", including the surrounding double quotes.
QString DesktopEntry::quotedArgument(const QString &argument) {
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // A literal '%' is written as "%%" in the Exec key.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Only the first 64 KiB are read, and the first line starting exactly with the key wins. Leading
// spaces or a key that is not at the start of a line are not recognised.
QString DesktopEntry::installationOf(const QString &path) {
    const FileContent read = readFileLimited(path, 64 * 1024);
    static const QByteArray kKey = QByteArrayLiteral("X-Velkora-Folder=");
    for (const QByteArray &line : read.bytes.split('\n'))
        if (line.startsWith(kKey))
            return unescapedValue(QString::fromUtf8(line.mid(kKey.size())));
    return {};
}

QString DesktopEntry::fileFor(const QString &place, const QString &name, const QString &folder) {
    QString file = place + QLatin1Char('/') + name + QStringLiteral(".desktop");
    // The loop starts numbering at 2 and stops at the first name that is free or whose
    // installation equals `folder`. An existing file with no installation key counts as foreign
    // unless `folder` is empty.
    for (int n = 2; QFileInfo::exists(file) && installationOf(file) != folder; ++n)
        file = place + QLatin1Char('/') + name + QStringLiteral(" (%1).desktop").arg(n);
    return file;
}

QByteArray DesktopEntry::text() const {
    // For a document, the target is the argument of xdg-open; otherwise it is the program itself.
    QString exec =
        document ? QStringLiteral("xdg-open ") + quotedArgument(target) : quotedArgument(target);
    for (const QString &argument : arguments)
        exec += QLatin1Char(' ') + quotedArgument(argument);
    QString out = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    out += QStringLiteral("Name=") + escapedValue(name) + QLatin1Char('\n');
    // Exec passes through two layers: quotedArgument first, then escapedValue. A backslash in a
    // path therefore ends up written as four backslashes.
    out += QStringLiteral("Exec=") + escapedValue(exec) + QLatin1Char('\n');
    out += QStringLiteral("Path=") + escapedValue(workingFolder) + QLatin1Char('\n');
    if (!icon.isEmpty())
        out += QStringLiteral("Icon=") + escapedValue(icon) + QLatin1Char('\n');
    out += QStringLiteral("Terminal=false\nCategories=Utility;\n");
    if (!installation.isEmpty())
        out += QStringLiteral("X-Velkora-Folder=") + escapedValue(installation) + QLatin1Char('\n');
    return out.toUtf8();
}
