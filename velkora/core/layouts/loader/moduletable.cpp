/*
 * Loads the element modules that a layout header names, takes their entry points and keeps them in
 * load order. load walks the header's class names. Each class that is not yet registered goes to
 * loadModule with the file name at the same index. loadModule opens the library, asks GetDllClass
 * for the key that find uses, and stores the record. Records are freed in reverse.
 */
#include "velkora/core/layouts/loader/moduletable.h"

#include "elements/contract/tleclassregistry.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ElementModule::ElementModule(ModuleLibrary library, QString fileName, QString path)
    : mLibrary(std::move(library)), mFileName(std::move(fileName)), mPath(std::move(path)) {}

int ElementModule::reCreateQR(TLEElement *element, TLEReportView *view) const {
    // rkNone is the absent result, which the tests expect to be -1.
    return mReCreateQR ? mReCreateQR(element, view) : rkNone;
}

bool ElementModule::getData(const QString &prefix, const QString &suffix, TLEElement *element,
                            QStringList &lines, bool save) const {
    return mGetData ? mGetData(prefix, suffix, element, lines, save) : true;
}

bool ElementModule::setData(TLEElement *element, QStringList &values) const {
    return mSetData ? mSetData(element, values) : false;
}

int ElementModule::getQRType() const {
    return mGetQRType ? mGetQRType() : rkNone;
}

ModuleTable::Load ModuleTable::load(const QStringList &objectNames, const QStringList &dllNames) {
    // Clearing first makes failures() describe only this call.
    mFailures.clear();
    for (qsizetype i = 0; i < objectNames.size(); ++i) {
        // A class that is already registered is skipped even when it has no matching DLLName
        // entry.
        if (TLEClassRegistry::contains(objectNames.at(i)))
            continue;
        if (i >= dllNames.size())
            return Load::FormatError;
        // The result is ignored because fail() has already recorded the reason.
        loadModule(dllNames.at(i));
    }
    return mFailures.isEmpty() ? Load::Loaded : Load::Failed;
}

bool ModuleTable::loadModule(const QString &fileName) {
    const QString path = moduleFilePath(mHome, u"Components"_s, fileName);
    if (path.isEmpty())
        return fail(fileName, u"not a module file name"_s);
    const auto loaded = [&](const ElementModule &module) { return module.path() == path; };
    // Two class names can map to one file. Comparing resolved paths keeps that file from being
    // opened twice.
    if (std::any_of(mModules.begin(), mModules.end(), loaded))
        return true; // listed under another class name of the header
    QString reason;
    // The record is local, so every failure return below releases the library, and with it the
    // class that the module registered on load.
    ElementModule module(ModuleLibrary::open(path, &reason), fileName, path);
    if (!module.mLibrary.isLoaded())
        return fail(fileName, reason);
    const auto getDllClass = module.mLibrary.function<TGetDllClass>("GetDllClass");
    if (!getDllClass)
        return fail(fileName, u"no GetDllClass"_s); // the library is released with `module`
    getDllClass(module.mClassName);
    module.mReCreateQR = module.mLibrary.function<TReCreateQR>("ReCreateQR");
    module.mGetData = module.mLibrary.function<TGetData>("GetData");
    module.mSetData = module.mLibrary.function<TSetData>("SetData");
    module.mGetQRType = module.mLibrary.function<TGetQRType>("GetQRType");
    // A push_back can move records, which makes references from at() invalid.
    mModules.push_back(std::move(module));
    return true;
}

bool ModuleTable::fail(const QString &fileName, const QString &reason) {
    mFailures.append(fileName + u": "_s + reason);
    return false;
}

// A linear search with an exact, case-sensitive match: "TLEtest" does not find "TLETest".
int ModuleTable::find(const QString &className) const {
    for (std::size_t i = 0; i < mModules.size(); ++i)
        if (mModules[i].className() == className)
            return int(i);
    return -1;
}

void ModuleTable::freeAll() {
    // Popping one record at a time destroys them from the last to the first, an order that clear()
    // does not promise.
    while (!mModules.empty())
        mModules.pop_back();
}

QString ModuleTable::loadFailureMessage(const QString &modules) {
    const QString message = u"ERR330\r\nНевозможно загрузить компоненты!"_s;
    // The module list goes on its own line after CRLF, and only when there is one.
    return modules.isEmpty() ? message : message + u"\r\n"_s + modules;
}
