#pragma once

#include "elements/contract/tleproperty.h"

#include <QObject>
#include <QStringList>

// The header record of a layout stream (class TLEObject, empty component name): the pages and,
// for every element class the layout uses, the file name of its element module.
class TLEObject : public QObject {
public:
    TLEObject() = default;

    // PageCount, TypeCfg, PageHeight, PageWidth, PageName, PageColor, ObjectName, DLLName,
    // Active, Address: the order in which layouts store them.
    static const TLEPropertyTable &publishedProperties();

    int pageCount() const { return mPageCount; }
    void setPageCount(int count) { mPageCount = count; }
    // 1 programming layout, 0 report layout.
    int typeCfg() const { return mTypeCfg; }
    void setTypeCfg(int typeCfg) { mTypeCfg = typeCfg; }
    int pageHeight() const { return mPageHeight; }
    void setPageHeight(int height) { mPageHeight = height; }
    int pageWidth() const { return mPageWidth; }
    void setPageWidth(int width) { mPageWidth = width; }
    // One caption per page, page 1 first (`PageName.Strings`).
    const QStringList &pageNames() const { return mPageNames; }
    void setPageNames(const QStringList &names) { mPageNames = names; }
    TColor pageColor() const { return mPageColor; }
    void setPageColor(TColor color) { mPageColor = color; }
    // The element classes of the layout (`ObjectName.Strings`) and, at the same index, the file
    // names of their modules (`DLLName.Strings`, "tlecheck.dll").
    const QStringList &objectNames() const { return mObjectNames; }
    void setObjectNames(const QStringList &names) { mObjectNames = names; }
    const QStringList &dllNames() const { return mDllNames; }
    void setDllNames(const QStringList &names) { mDllNames = names; }
    bool active() const { return mActive; }
    void setActive(bool active) { mActive = active; }
    const QString &address() const { return mAddress; }
    void setAddress(const QString &address) { mAddress = address; }

private:
    int mPageCount = 0;
    int mTypeCfg = 0;
    int mPageHeight = 0;
    int mPageWidth = 0;
    QStringList mPageNames;
    TColor mPageColor = clBtnFace;
    QStringList mObjectNames;
    QStringList mDllNames;
    bool mActive = false;
    QString mAddress;
};
