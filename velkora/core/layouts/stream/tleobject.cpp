/*
 * Builds the table that describes the stored properties of the layout header, once, in a
 * function-local static initialised on the first call. Each entry joins a stream name with its
 * value type, its storage rule, a default where one is given, and the getter and setter the reader
 * and writer call. PageColor also takes the colour symbol table, so its value can appear as a
 * symbol name.
 */
#include "velkora/core/layouts/stream/tleobject.h"

using namespace Qt::StringLiterals;

const TLEPropertyTable &TLEObject::publishedProperties() {
    using T = TLEObject;
    using P = TLEPropType;
    // Integers and Active use Always; the string lists and Address use IfChanged with an empty
    // default to compare against.
    const TLEStorage always = TLEStorage::Always;
    const TLEStorage ifChanged = TLEStorage::IfChanged;
    // Entries are listed in the order layouts store the header's properties, which the writer
    // follows.
    static const TLEPropertyTable table({
        tleProperty<T>(u"PageCount"_s, P::Integer, always, {}, &T::pageCount, &T::setPageCount),
        tleProperty<T>(u"TypeCfg"_s, P::Integer, always, {}, &T::typeCfg, &T::setTypeCfg),
        tleProperty<T>(u"PageHeight"_s, P::Integer, always, {}, &T::pageHeight, &T::setPageHeight),
        tleProperty<T>(u"PageWidth"_s, P::Integer, always, {}, &T::pageWidth, &T::setPageWidth),
        tleProperty<T>(u"PageName"_s, P::Strings, ifChanged, QStringList(), &T::pageNames,
                       &T::setPageNames),
        tleProperty<T>(u"PageColor"_s, P::Integer, always, {}, &T::pageColor, &T::setPageColor,
                       &TLESymbols::colours()),
        tleProperty<T>(u"ObjectName"_s, P::Strings, ifChanged, QStringList(), &T::objectNames,
                       &T::setObjectNames),
        tleProperty<T>(u"DLLName"_s, P::Strings, ifChanged, QStringList(), &T::dllNames,
                       &T::setDllNames),
        tleProperty<T>(u"Active"_s, P::Boolean, always, {}, &T::active, &T::setActive),
        tleProperty<T>(u"Address"_s, P::String, ifChanged, QString(), &T::address, &T::setAddress),
    });
    return table;
}
