#include "archivelocation.h"

#include "archivemessages.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

QString ArchiveLocation::defaultFile() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("velkora/archive.db"));
}

std::optional<ArchiveLocation> ArchiveLocation::parse(const QString &name, QString *error) {
    ArchiveLocation location;
    location.name = name.isEmpty() ? defaultFile() : name;
    // The prefix test looks at the given name, not the default substituted for an empty one, so
    // the default is always an SQLite file.
    if (!name.startsWith(u"postgresql://") && !name.startsWith(u"postgres://")) {
        location.file = location.name;
        return location;
    }
    const QUrl url(name);
    if (!url.password().isEmpty()) {
        *error = archivemessages::passwordInName(url.adjusted(QUrl::RemovePassword).toString());
        return std::nullopt;
    }
    const QUrlQuery query(url);
    location.engine = Engine::Postgres;
    location.host = query.hasQueryItem(QStringLiteral("host"))
                        ? query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded)
                        : url.host();
    location.port = query.hasQueryItem(QStringLiteral("port"))
                        ? query.queryItemValue(QStringLiteral("port")).toInt()
                        : url.port(5432);
    location.user = query.hasQueryItem(QStringLiteral("user"))
                        ? query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded)
                        : url.userName();
    // The database is the path without its leading slash: "/meters" gives "meters".
    location.database = url.path().mid(1);
    return location;
}
