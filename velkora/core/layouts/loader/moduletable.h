#pragma once

#include "elements/contract/tleexporttypes.h"
#include "velkora/core/layouts/loader/modulelibrary.h"

#include <QString>
#include <QStringList>

#include <vector>

// A loaded element module: its library, the names it was loaded under and its entry points.
class ElementModule {
public:
    // A record without a library or entry points; the calls give their results for absent ones.
    ElementModule() = default;
    ElementModule(ModuleLibrary library, QString fileName, QString path);

    // The DLLName entry it was loaded for, as the layout header writes it.
    const QString &fileName() const { return mFileName; }
    // The module file.
    const QString &path() const { return mPath; }
    // What GetDllClass gave: the module's key.
    const QString &className() const { return mClassName; }

    // The calls through the record: an absent entry point gives its result without a call.
    int reCreateQR(TLEElement *element, TLEReportView *view) const; // absent: -1
    bool getData(const QString &prefix, const QString &suffix, TLEElement *element,
                 QStringList &lines, bool save) const;            // absent: true, nothing added
    bool setData(TLEElement *element, QStringList &values) const; // absent: false, nothing taken
    int getQRType() const;                                        // absent: -1
    // Whether the module gives values at all (exports GetData; labels and check boxes do not).
    bool givesData() const { return mGetData != nullptr; }

private:
    friend class ModuleTable;

    ModuleLibrary mLibrary;
    QString mFileName;
    QString mPath;
    QString mClassName;
    TReCreateQR mReCreateQR = nullptr;
    TGetData mGetData = nullptr;
    TSetData mSetData = nullptr;
    TGetQRType mGetQRType = nullptr;
};

// The element modules of the program, in the order they were loaded: loaded from the
// Components folder when a layout header names them, never loaded twice, freed from the last to
// the first. Elements of a module must be freed before the module.
class ModuleTable {
public:
    enum class Load {
        Loaded,      // every class of the header has its module
        Failed,      // a module could not be loaded or has no GetDllClass; the others are loaded
        FormatError, // ObjectName lists an unregistered class beyond the end of DLLName
    };

    explicit ModuleTable(QString homeFolder) : mHome(std::move(homeFolder)) {}
    ~ModuleTable() { freeAll(); }
    ModuleTable(const ModuleTable &) = delete;
    ModuleTable &operator=(const ModuleTable &) = delete;

    // Loads the module DLLName[i] of every class ObjectName[i] that no loaded module registered
    // yet. A failing module does not stop the others; it is remembered in failures().
    Load load(const QStringList &objectNames, const QStringList &dllNames);
    // "tlexday.dll: <reason>" for each module the last load could not load.
    const QStringList &failures() const { return mFailures; }

    // The index of the module whose class name is `className`, letter case included; -1 if none.
    int find(const QString &className) const;
    int count() const { return int(mModules.size()); }
    // Valid until the table changes.
    const ElementModule &at(int index) const { return mModules.at(std::size_t(index)); }

    // Frees the modules from the last loaded to the first.
    void freeAll();

    // The message that the builders show when a load fails, naming the modules (failures()
    // joined) when given.
    static QString loadFailureMessage(const QString &modules = {});

private:
    bool loadModule(const QString &fileName);
    bool fail(const QString &fileName, const QString &reason);

    QString mHome;
    std::vector<ElementModule> mModules;
    QStringList mFailures;
};
