#pragma once

#include "common/description/meterdescription.h"

#include <QList>
#include <QString>
#include <QStringList>

// The shipped meter types as the repository keeps them: descriptions in config/Ini and the
// parameter tables in config/Params.
namespace shipped {

struct Parameter {
    QString address;
    QString flags;
    QString section; // "-": the raw value reads as is
    QStringList values;
};

QStringList types();
MeterDescription description(const QString &type);
// The table's rows in file order; empty when the table cannot be read.
QList<Parameter> parameters(const QString &type);

} // namespace shipped
