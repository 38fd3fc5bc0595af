#pragma once

// The exports of an element module, by name. A module defines the ones its class needs; the
// declarations here make a definition with another signature a compile error. The host finds
// them with dlsym and calls them through the pointer types below.
//
// Binary form of the boundary: plain C++ with C linkage names. Program and modules are built by
// one compiler against one Qt and one contract library, so host objects cross as references:
// texts are QString (converted to and from Windows-1251 only at the files), lists are the host's
// QStringList, elements are TLEElement, report views TLEReportView. A module reads these objects
// or adds to the lists it is given, and frees nothing of the host's. No exception leaves an
// export.

#include "elements/contract/lecontract_global.h"
#include "elements/contract/tleelement.h"
#include "elements/contract/tlereportview.h"

#include <QImage>
#include <QString>
#include <QStringList>

#define TLE_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// The layout designer's palette entry of an element class (SetButton).
struct TLEPaletteRecord {
    QString page;      // palette page
    QString field2;    // left as it is
    QString classHint; // class name and hint joined by "|"
    QString field4;    // left as it is
    int imageIndex = 0;
    QImage picture; // an implicitly shared copy: stays valid after the module is unloaded
};

// Writes the module's class name: the module's key in the host's module table.
TLE_MODULE_EXPORT void GetDllClass(QString &className);
// The class's element kind (CType).
TLE_MODULE_EXPORT int GetCType();
// Null list: nothing. Otherwise clears the list and adds the designer captions, "Name=Caption".
TLE_MODULE_EXPORT void GetPropList(QStringList *captions);
// Fills the palette record; returns -1.
TLE_MODULE_EXPORT int SetButton(TLEPaletteRecord &record);
// Null list: nothing. Otherwise clears the list and adds the names of the list properties.
TLE_MODULE_EXPORT void GetStringsList(QStringList *names);
// read: clears `lines`, then adds the lines of the list property `propertyName`; otherwise
// replaces that property's lines by `lines`. An unknown name changes nothing else.
TLE_MODULE_EXPORT void SetListData(bool read, const QString &propertyName, TLEElement *element,
                                   QStringList &lines);
// Appends the element's request lines (prefix + value + suffix) to `lines`. save clear: validates
// first and, on bad input, shows the element's message, adds nothing and returns false.
TLE_MODULE_EXPORT bool GetData(const QString &prefix, const QString &suffix, TLEElement *element,
                               QStringList &lines, bool save);
// Takes the element's values from the front of `values` (the governing check box's values).
TLE_MODULE_EXPORT bool SetData(TLEElement *element, QStringList &values);
// The report view kind of the class (TLEReportKind).
TLE_MODULE_EXPORT int GetQRType();
// Copies the element's appearance and static content into `view`; returns the view kind.
TLE_MODULE_EXPORT int ReCreateQR(TLEElement *element, TLEReportView *view);

using TGetDllClass = decltype(&GetDllClass);
using TGetCType = decltype(&GetCType);
using TGetPropList = decltype(&GetPropList);
using TSetButton = decltype(&SetButton);
using TGetStringsList = decltype(&GetStringsList);
using TSetListData = decltype(&SetListData);
using TGetData = decltype(&GetData);
using TSetData = decltype(&SetData);
using TGetQRType = decltype(&GetQRType);
using TReCreateQR = decltype(&ReCreateQR);

// Helpers for the exports every module carries.

// GetPropList and GetStringsList: nothing for a null list, else the list becomes `lines`.
LECONTRACT_EXPORT void tleSetLines(QStringList *list, const QStringList &lines);
// SetButton: palette page "Общие", `classHint` ("TLECheckBox|Создание заголовка"), index 0 and
// the picture from the module's resource `:/<resource>` (none when `resource` is empty). -1.
LECONTRACT_EXPORT int tleFillPalette(TLEPaletteRecord &record, const QString &classHint,
                                     const QString &resource);
