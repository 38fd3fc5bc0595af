// velkora-setup run as a user runs it: a file-size limit that stops its writes undoes the
// installation instead of ending the program with a half-installed folder.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// Every entry below `folder`, or "<none>" when it does not exist.
QStringList tree(const QString &folder) {
    if (!QFileInfo::exists(folder))
        return {QStringLiteral("<none>")};
    QStringList entries;
    QDir dir(folder);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        entries.append(info.fileName());
        if (info.isDir() && !info.isSymLink())
            for (const QString &inner : tree(info.filePath()))
                entries.append(info.fileName() + QLatin1Char('/') + inner);
    }
    return entries;
}

} // namespace

TEST(SetupProgram, FileSizeLimitUndoesTheInstallation) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", root.filePath("home"));
    environment.insert("XDG_DATA_HOME", root.filePath("data"));
    environment.insert("VELKORA_SETTINGS", root.filePath("settings"));
    environment.insert("VELKORA_MACHINE_SETTINGS", root.filePath("machine"));
    QProcess setup;
    setup.setProcessEnvironment(environment);
    // The distribution's package alone is larger than this.
    setup.setChildProcessModifier([] {
        const rlimit limit{1024 * 1024, 1024 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const QString folder = root.filePath("opt/Velkora");
    setup.start(QStringLiteral(VELKORA_SETUP_PROGRAM), {"--quiet", "--folder", folder});
    ASSERT_TRUE(setup.waitForFinished(100000)) << "velkora-setup did not end";
    EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(setup.exitCode(), 1) << setup.readAllStandardError().toStdString();
    // Nothing of the installation is left: its folder, menu entries and records.
    EXPECT_EQ(tree(folder), QStringList{QStringLiteral("<none>")});
    EXPECT_EQ(tree(root.filePath("data/applications")), QStringList{QStringLiteral("<none>")});
    EXPECT_FALSE(tree(root.filePath("settings")).join(' ').contains(".tmp-"));
}
