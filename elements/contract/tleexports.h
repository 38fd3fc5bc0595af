#pragma once

// The exports of an element module, by name: a module includes this header in the file that
// defines its exports, so that each has C linkage, default visibility and, checked here, the
// signature the host calls (tleexporttypes.h). A module defines the ones its class needs.

#include "elements/contract/tleexporttypes.h"

#include <type_traits>

#define TLE_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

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

static_assert(std::is_same_v<decltype(&GetDllClass), TGetDllClass>);
static_assert(std::is_same_v<decltype(&GetCType), TGetCType>);
static_assert(std::is_same_v<decltype(&GetPropList), TGetPropList>);
static_assert(std::is_same_v<decltype(&SetButton), TSetButton>);
static_assert(std::is_same_v<decltype(&GetStringsList), TGetStringsList>);
static_assert(std::is_same_v<decltype(&SetListData), TSetListData>);
static_assert(std::is_same_v<decltype(&GetData), TGetData>);
static_assert(std::is_same_v<decltype(&SetData), TSetData>);
static_assert(std::is_same_v<decltype(&GetQRType), TGetQRType>);
static_assert(std::is_same_v<decltype(&ReCreateQR), TReCreateQR>);
