#pragma once

#include <QString>

// A shared library loaded by path, its symbols kept to itself; released when the object goes.
class ModuleLibrary {
public:
    ModuleLibrary() = default;
    ~ModuleLibrary() { release(); }
    ModuleLibrary(ModuleLibrary &&other) noexcept;
    ModuleLibrary &operator=(ModuleLibrary &&other) noexcept;
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    // The library at `path`; an unloaded object, with the system's reason in `error`, when it
    // cannot be loaded.
    static ModuleLibrary open(const QString &path, QString *error = nullptr);

    bool isLoaded() const { return mHandle != nullptr; }
    void *handle() const { return mHandle; }
    // The export `name`, or null.
    void *symbol(const char *name) const;
    template <class Function> Function function(const char *name) const {
        return reinterpret_cast<Function>(symbol(name));
    }
    void release();

private:
    void *mHandle = nullptr;
};

// The module file that a data file names `file` in `folder` below the home folder: "X.dll" is
// the file X.so, and letter case does not matter. Empty when `file` is not a plain file name
// (empty, a path, "." or ".."): a layout may name modules of its folder only.
QString moduleFilePath(const QString &home, const QString &folder, const QString &file);
