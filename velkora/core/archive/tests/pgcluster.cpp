#include "pgcluster.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

const QString kUser = QStringLiteral("velkora");

QString serverPrograms() {
    const QByteArray given = qgetenv("VELKORA_PG_BIN");
    if (!given.isEmpty())
        return QString::fromLocal8Bit(given);
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    const QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        if (QFile::exists(versions.filePath(*it + QStringLiteral("/bin/initdb"))))
            return versions.filePath(*it + QStringLiteral("/bin"));
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

bool giveTo(const QString &path, const passwd *user) {
    return ::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

} // namespace

namespace {

std::unique_ptr<PgCluster> gCluster;

// Stops the cluster once the tests have run, while the application object still lives.
class StopCluster : public ::testing::Environment {
public:
    void TearDown() override { gCluster.reset(); }
};

[[maybe_unused]] const auto *const gStopCluster =
    ::testing::AddGlobalTestEnvironment(new StopCluster);

} // namespace

PgCluster &PgCluster::instance() {
    if (!gCluster)
        gCluster.reset(new PgCluster);
    return *gCluster;
}

PgCluster::PgCluster() {
    mBin = serverPrograms();
    if (mBin.isEmpty() || !QFile::exists(mBin + QStringLiteral("/pg_ctl"))) {
        mSkipReason = QStringLiteral("the PostgreSQL server programs (initdb, pg_ctl) are not "
                                     "installed: install postgresql or set VELKORA_PG_BIN");
        return;
    }
    mRunning = start();
}

PgCluster::~PgCluster() {
    if (mRunning)
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("stop"), QStringLiteral("-D"),
             mFolder->filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w")});
}

bool PgCluster::run(const QString &program, const QStringList &arguments, QString *output) {
    QProcess process;
    process.setWorkingDirectory(mFolder->path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = mBin + u'/' + program;
    if (mAsNobody)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                  QStringLiteral("--"), path} +
                          arguments);
    else
        process.start(path, arguments);
    const bool done = process.waitForFinished(120000);
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = text;
    if (done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    mFailure = program + QStringLiteral(" failed: ") + process.errorString() + u'\n' + text;
    return false;
}

bool PgCluster::start() {
    mFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vpg-XXXXXX"));
    if (!mFolder->isValid())
        return mFailure = QStringLiteral("no temporary folder"), false;
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
    // The server's own files: the password for initdb, read from a file.
    QFile passwordFile(mFolder->filePath(QStringLiteral("password")));
    if (!passwordFile.open(QIODevice::WriteOnly))
        return mFailure = passwordFile.errorString(), false;
    passwordFile.write(password.toUtf8() + '\n');
    passwordFile.close();
    // The client's password file, readable by this program only.
    QFile pgpass(mFolder->filePath(QStringLiteral("pgpass")));
    if (!pgpass.open(QIODevice::WriteOnly))
        return mFailure = pgpass.errorString(), false;
    pgpass.write("*:*:*:" + kUser.toUtf8() + ':' + password.toUtf8() + '\n');
    pgpass.close();
    pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(pgpass.fileName()));

    // The server refuses to run as root.
    mAsNobody = ::geteuid() == 0;
    if (mAsNobody) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || !giveTo(mFolder->path(), nobody) || !giveTo(passwordFile.fileName(), nobody))
            return mFailure = QStringLiteral("the folder could not be given to user nobody"), false;
    }
    const QString data = mFolder->filePath(QStringLiteral("data"));
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), kUser, QStringLiteral("-A"),
              QStringLiteral("scram-sha-256"),
              QStringLiteral("--pwfile=") + passwordFile.fileName(), QStringLiteral("--no-sync"),
              QStringLiteral("-E"), QStringLiteral("UTF8")}))
        return false;
    QFile::remove(passwordFile.fileName());
    mPort = 20000 + int(::getpid() % 20000);
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append))
        return mFailure = conf.errorString(), false;
    conf.write(QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n"
                              "fsync = off\nmax_connections = 40\n")
                   .arg(mFolder->path())
                   .arg(mPort)
                   .toUtf8());
    conf.close();
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("start"), QStringLiteral("-D"), data, QStringLiteral("-w"),
                QStringLiteral("-l"), mFolder->filePath(QStringLiteral("server.log"))});
}

QString PgCluster::createDatabase(const QString &name) {
    const QString connection = QStringLiteral("pgcluster-admin");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(mFolder->path());
        db.setPort(mPort);
        db.setUserName(kUser);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open())
            failure = db.lastError().text();
        QSqlQuery query(db);
        // The name is the test's own ASCII name, not user input.
        if (failure.isEmpty() && !query.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
            failure = query.lastError().text();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty()) {
        mFailure = failure;
        return {};
    }
    return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4")
        .arg(name, mFolder->path(), QString::number(mPort), kUser);
}
