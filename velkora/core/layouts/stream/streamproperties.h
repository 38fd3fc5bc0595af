#pragma once

#include "elements/contract/tleproperty.h"
#include "velkora/core/layouts/stream/streamerror.h"
#include "velkora/core/layouts/stream/streamrecord.h"

#include <QByteArray>
#include <QObject>

#include <optional>

// Applies the properties of `record` to `object` by name through the class's published property
// table, in stream order: each value is converted to its property's type and stored through the
// property's setter, whose side effects run. A dotted name (`Font.Height`) sets one part of a
// sub-object. Stops at the first entry that does not fit: an undeclared property, a value whose
// tag or symbol the property does not take, a read-only property.
std::optional<StreamError> applyProperties(QObject &object, const TLEPropertyTable &table,
                                           const StreamRecord &record);

// The record a writer stores for `object`: its class and component name, then, in the table's
// order, the properties stored always and those whose values differ from the class defaults (a
// sub-object part by part), each in its smallest tag. Fails (Unencodable) on a text without a
// Windows-1251 form or a value that has no symbol.
StreamResult<StreamRecord> recordOf(const QObject &object, const TLEPropertyTable &table,
                                    const QString &className, const QString &componentName);

// The stream form of recordOf(…): one component record.
StreamResult<QByteArray> writeComponent(const QObject &object, const TLEPropertyTable &table,
                                        const QString &className, const QString &componentName);
