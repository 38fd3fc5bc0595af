/*
 * Builds a temporary home folder for the loader tests, copies built test modules into it, and
 * checks through dlopen whether a file is mapped.
 */
#include "loadertesthome.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

LoaderTestHome::LoaderTestHome() {
    QDir(mDir.path()).mkpath("Components");
    QDir(mDir.path()).mkpath("System");
}

QString LoaderTestHome::install(const char *module, const QString &relative) const {
    const QString target = mDir.filePath(relative);
    // QFile::copy does not overwrite an existing target, and its result is not checked here.
    QFile::copy(QString::fromUtf8(VELKORA_TEST_MODULES) + '/' + module, target);
    return target;
}

bool LoaderTestHome::isLoaded(const QString &path) {
    // RTLD_NOLOAD only returns a handle when the library is already mapped. The dlclose gives back
    // the reference that this call added.
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}
