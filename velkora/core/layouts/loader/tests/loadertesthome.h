#pragma once

#include <QString>
#include <QTemporaryDir>

// A home folder for the loader tests, with Components and System folders into which the test
// modules are copied under the names the tests need.
class LoaderTestHome {
public:
    LoaderTestHome();

    QString path() const { return mDir.path(); }
    // Copies the built test module `module` ("tletest.so") to `relative` below the home folder
    // and returns the copy's path.
    QString install(const char *module, const QString &relative) const;

    // Whether the library at `path` is loaded in this process.
    static bool isLoaded(const QString &path);

private:
    QTemporaryDir mDir;
};
