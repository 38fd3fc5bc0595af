#pragma once

// The entry points of an element module as the host calls them (found with dlsym by export
// name), with the records they take. Element modules include tleexports.h, which declares the
// exports themselves.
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

// The layout designer's palette entry of an element class (SetButton).
struct TLEPaletteRecord {
    QString page;      // palette page
    QString field2;    // left as it is
    QString classHint; // class name and hint joined by "|"
    QString field4;    // left as it is
    int imageIndex = 0;
    QImage picture; // an implicitly shared copy: stays valid after the module is unloaded
};

using TGetDllClass = void (*)(QString &className);
using TGetCType = int (*)();
using TGetPropList = void (*)(QStringList *captions);
using TSetButton = int (*)(TLEPaletteRecord &record);
using TGetStringsList = void (*)(QStringList *names);
using TSetListData = void (*)(bool read, const QString &propertyName, TLEElement *element,
                              QStringList &lines);
using TGetData = bool (*)(const QString &prefix, const QString &suffix, TLEElement *element,
                          QStringList &lines, bool save);
using TSetData = bool (*)(TLEElement *element, QStringList &values);
using TGetQRType = int (*)();
using TReCreateQR = int (*)(TLEElement *element, TLEReportView *view);

// Helpers for the exports every module carries.

// GetPropList and GetStringsList: nothing for a null list, else the list becomes `lines`.
LECONTRACT_EXPORT void tleSetLines(QStringList *list, const QStringList &lines);
// SetButton: palette page "Общие", `classHint` ("TLECheckBox|Создание заголовка"), index 0 and
// the picture from the module's resource `:/<resource>` (none when `resource` is empty). -1.
LECONTRACT_EXPORT int tleFillPalette(TLEPaletteRecord &record, const QString &classHint,
                                     const QString &resource);
