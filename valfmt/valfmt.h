#pragma once

// The contract of the value formatter `valfmt.so` (System folder of the home): raw meter values
// turned into display text by the formatting sections of a meter-type description. The program
// links it; both sides include this header and link the same Qt.
//
// `element` is the report element whose value is formatted, or null (information window,
// parameter list view). Its properties AddAddr (text), SIndex, SCount (integers) and SSeparator
// (text; a single-character property reads as empty text) are read by name; a missing property
// reads as absent. The value or lines are replaced in place; nothing else is kept between calls.
// Calls come from the program's user-interface thread.

#include "common/description/meterdescription.h"

#include <QObject>
#include <QString>
#include <QStringList>

#define VALFMT_API extern "C" __attribute__((visibility("default")))

// Formats one value of `address`. True when the formatting section was applied or there was
// nothing to apply (no section, TYPE 0); false when the method failed (the value may then be
// changed as far as the method went) or the section asks for the list form only (TYPE 50).
// A value longer than 64 Ki characters is no meter's value: false, left unchanged.
VALFMT_API bool ReChangeStrData(const QObject *element, const MeterDescription &description,
                                const QString &address, QString &value);

// Formats the lines of a multi-line answer of `address`; the bit methods replace the whole list.
// Lines of more than 64 Ki characters, or more than 4 Mi characters in all: false, unchanged.
VALFMT_API bool ReChangeListData(const QObject *element, const MeterDescription &description,
                                 const QString &address, QStringList &lines);
