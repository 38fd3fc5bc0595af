#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One parameter whose value differs between two reads of a meter.
struct ParameterChange {
    QString address; // the answer line's address; a repeated address gets "#2", "#3", ...
    QString before;  // the value in the earlier read; empty with `inBefore` false when absent
    QString after;
    bool inBefore = true;
    bool inAfter = true;
};

// The parameters of two stored answers (CR LF lines "ADDR(value)", Windows-1251) compared
// address by address, in the order of `after` then the addresses only `before` has. Lines
// without an address ("(value)") continue the address above them.
QList<ParameterChange> compareReads(const QByteArray &before, const QByteArray &after);
