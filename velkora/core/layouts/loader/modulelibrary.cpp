/*
 * Wraps a dlopen handle in a move-only owner that closes it once. It also maps a module name from
 * a data file to a file below the home folder.
 */
#include "velkora/core/layouts/loader/modulelibrary.h"

#include "common/pathci.h"

#include <QFile>

#include <dlfcn.h>

#include <utility>

using namespace Qt::StringLiterals;

// The source is left without a handle, so its destructor closes nothing.
ModuleLibrary::ModuleLibrary(ModuleLibrary &&other) noexcept
    : mHandle(std::exchange(other.mHandle, nullptr)) {}

ModuleLibrary &ModuleLibrary::operator=(ModuleLibrary &&other) noexcept {
    if (this != &other) {
        // Any library this object held is closed before it takes the other one's handle.
        release();
        mHandle = std::exchange(other.mHandle, nullptr);
    }
    return *this;
}

ModuleLibrary ModuleLibrary::open(const QString &path, QString *error) {
    ModuleLibrary library;
    // An empty name would give the program itself.
    if (!path.isEmpty())
        library.mHandle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library.mHandle && error)
        *error = path.isEmpty() ? u"no file name"_s : QString::fromLocal8Bit(::dlerror());
    return library;
}

void *ModuleLibrary::symbol(const char *name) const {
    return mHandle ? ::dlsym(mHandle, name) : nullptr;
}

void ModuleLibrary::release() {
    if (mHandle)
        ::dlclose(std::exchange(mHandle, nullptr));
}

QString moduleFilePath(const QString &home, const QString &folder, const QString &file) {
    // Rejecting any separator keeps names such as "../System/x.dll" from leaving the folder.
    if (file.isEmpty() || file == u"."_s || file == u".."_s || file.contains(u'/') ||
        file.contains(u'\\'))
        return {};
    QString name = file;
    // The suffix test ignores case, so "TLETEST.DLL" becomes "TLETEST.so". The resolve call then
    // finds tletest.so, as the tests show.
    if (name.endsWith(u".dll"_s, Qt::CaseInsensitive))
        name = name.chopped(4) + u".so"_s;
    return pathci::resolve(home, folder + u'/' + name);
}
