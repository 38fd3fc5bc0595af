#pragma once

#include <optional>
#include <QString>

// Where an archive lives: an SQLite file, or a PostgreSQL database shared by a team.
struct ArchiveLocation {
    enum class Engine { Sqlite, Postgres };
    Engine engine = Engine::Sqlite;
    QString name; // as the user gave it (shown in messages; never holds a password)
    QString file; // Sqlite: the file
    QString host; // Postgres: a host name, or the folder of a unix socket
    int port = 5432;
    QString database;
    QString user;
    // Postgres: from the user's settings; empty lets the client library take it from the
    // PostgreSQL password file (~/.pgpass, or the file $PGPASSFILE names).
    QString password;

    // The default archive: "archive.db" in the user's data folder ($XDG_DATA_HOME/velkora).
    static QString defaultFile();
    // Reads an archive name: empty for the default file, "postgresql://[user@]host[:port]/db"
    // (also "postgres://", and "?host=/socket/folder&port=N&user=U"), else a file path.
    // The error text when the name cannot be used (a password written into it).
    static std::optional<ArchiveLocation> parse(const QString &name, QString *error);
};
