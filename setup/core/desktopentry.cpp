#include "setup/core/desktopentry.h"

namespace {

// A value of a string key: backslashes and line ends escaped.
QString escapedValue(QString value) {
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return value;
}

} // namespace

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

QByteArray DesktopEntry::text() const {
    const QString exec =
        document ? QStringLiteral("xdg-open ") + quotedArgument(target) : quotedArgument(target);
    QString out = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    out += QStringLiteral("Name=") + escapedValue(name) + QLatin1Char('\n');
    out += QStringLiteral("Exec=") + escapedValue(exec) + QLatin1Char('\n');
    out += QStringLiteral("Path=") + escapedValue(workingFolder) + QLatin1Char('\n');
    if (!icon.isEmpty())
        out += QStringLiteral("Icon=") + escapedValue(icon) + QLatin1Char('\n');
    out += QStringLiteral("Terminal=false\nCategories=Utility;\n");
    return out.toUtf8();
}
