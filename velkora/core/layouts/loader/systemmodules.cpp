/*
 * Calls the system modules of the System folder through their exported entry points. Ident and
 * NewPar are opened in loadForCall, used for one call and closed as their local ModuleLibrary goes
 * out of scope. WaitBox stays open between loadWaitBox and releaseWaitBox, and its two entry
 * points are cached. Failures of per-call modules go to the ErrorBox callback as coded messages.
 */
#include "velkora/core/layouts/loader/systemmodules.h"

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSystem = u"System"_s;

QString systemError(const QString &module) {
    return u"SYSERR_010\r\nСистемная ошибка!\r\n["_s + module + u']';
}

QString entryPointError(const QString &module) {
    return u"SYSERR_020\r\nОшибка загрузки системной процедуры!\r\n["_s + module + u']';
}

} // namespace

SystemModules::SystemModules(QString homeFolder, ErrorBox showError)
    : mHome(std::move(homeFolder)), mShowError(std::move(showError)),
      mProgram(::dlopen(nullptr, RTLD_LAZY)) {}

SystemModules::~SystemModules() {
    // The wait box is released while the program handle is still open.
    releaseWaitBox();
    if (mProgram)
        ::dlclose(mProgram);
}

ModuleLibrary SystemModules::loadForCall(const QString &module, const char *entry,
                                         void *&function) {
    // A name that fails to map gives an empty path, and open then fails, which shows SYSERR_010.
    ModuleLibrary library = ModuleLibrary::open(moduleFilePath(mHome, kSystem, module));
    if (!library.isLoaded()) {
        mShowError(systemError(module));
        return library;
    }
    function = library.symbol(entry);
    if (!function) {
        // Releasing the library here makes callers see a missing entry point exactly as they see a
        // missing module, through isLoaded().
        library.release();
        mShowError(entryPointError(module));
    }
    return library;
}

bool SystemModules::identExecute(const QString &caption, const QString &prompt,
                                 const QString &fileMask, qint32 mode, QString &result) {
    void *entry = nullptr;
    // The library is kept in a local until the call returns, so the code being called is still
    // mapped.
    const ModuleLibrary library = loadForCall(u"Ident.dll"_s, "IdentExecute", entry);
    if (!library.isLoaded())
        return false;
    // Any nonzero result counts as accepted; the test module returns -1, which gives true.
    return reinterpret_cast<TIdentExecute>(entry)(caption, prompt, fileMask, mode, result) != 0;
}

qint32 SystemModules::setNewParameter(const QString &descriptionPath, const QString &sectionName,
                                      QStringList &requests) {
    void *entry = nullptr;
    const ModuleLibrary library = loadForCall(u"NewPar.dll"_s, "SetNewParameter", entry);
    if (!library.isLoaded())
        return 0;
    return reinterpret_cast<TSetNewParameter>(entry)(descriptionPath, sectionName, requests);
}

void SystemModules::loadWaitBox() {
    // Releasing first lets a second load replace the first one rather than leak it.
    releaseWaitBox();
    mWaitBox = ModuleLibrary::open(moduleFilePath(mHome, kSystem, u"WaitBox.dll"_s));
    // When the open failed, symbol() gives null, so both pointers stay null and show and hide
    // return false.
    mShowWaitBox = mWaitBox.function<TShowWaitBox>("ShowWaitBox");
    mHideWaitBox = mWaitBox.function<THideWaitBox>("HideWaitBox");
}

void SystemModules::releaseWaitBox() {
    // The pointers are cleared before the library is closed, so none is left pointing into
    // unmapped code.
    mShowWaitBox = nullptr;
    mHideWaitBox = nullptr;
    mWaitBox.release();
}

bool SystemModules::showWaitBox(const QString &message, bool cancelEnabled) {
    if (!mShowWaitBox)
        return false;
    mShowWaitBox(mProgram, message, cancelEnabled);
    return true;
}

bool SystemModules::hideWaitBox() {
    if (!mHideWaitBox)
        return false;
    mHideWaitBox();
    return true;
}
