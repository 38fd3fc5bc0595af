#pragma once

#include <memory>
#include <QString>
#include <QTemporaryDir>

// A throw-away PostgreSQL cluster of the test program's own: initdb and pg_ctl on a unix socket in
// a temporary folder, no TCP port, run as the unprivileged user "nobody" when the tests run as
// root. Its one user has a password that only the PostgreSQL password file ($PGPASSFILE) holds:
// it is on no command line and in no log. Started on first use, stopped when the program ends.
class PgCluster {
public:
    // The cluster, started if it was not; check running() (and skipReason()).
    static PgCluster &instance();
    ~PgCluster();

    bool running() const { return mRunning; }
    // Why the cluster cannot run here: the server programs are not installed. Empty when they
    // are (a start that failed for another reason is in failure()).
    const QString &skipReason() const { return mSkipReason; }
    const QString &failure() const { return mFailure; }

    // Creates an empty database; its archive name
    // ("postgresql:///NAME?host=...&port=...&user=...").
    QString createDatabase(const QString &name);

private:
    PgCluster();
    bool start();
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr);

    QString mBin;
    std::unique_ptr<QTemporaryDir> mFolder;
    bool mAsNobody = false;
    int mPort = 0;
    bool mRunning = false;
    QString mSkipReason;
    QString mFailure;
};
