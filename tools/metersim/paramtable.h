#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

// One row of a meter's parameter table: an address, whether it is part of the data readout and
// whether the meter accepts writes to it, and the raw values the meter sends inside parentheses
// (several values: a multi-line answer `ADDR(v1)`, `(v2)`, ...), in Windows-1251 as they go on
// the line.
struct ParamRow {
    QByteArray address;
    bool readout = false;
    bool writable = false;
    QByteArray section;
    QList<QByteArray> values;
};

// A meter type's parameter table as kept in config/Params/<type>.txt (UTF-8; values are turned
// into the Windows-1251 bytes the meter sends):
//   # comment            blank lines ignored
//   @type <name>         meter type name, the ID text of the identification message
//   @maker <XYZ>         three maker letters
//   @speed <0..6>        highest speed character offered
//   ADDR<TAB>FLAGS<TAB>SECTION<TAB>value1[<TAB>value2 ...]
// FLAGS are letters from R (readout) and W (writable), or "-".
class ParamTable {
public:
    struct Result;

    // Parses a table; a fault gives the file name (`origin`), the line number and the reason,
    // and no table.
    static Result parse(QByteArrayView text, const QString &origin);
    // The largest table read: the shipped ones are a few kilobytes.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // A table file; a missing, special (pipe, device) or larger file gives its error at once.
    static Result load(const QString &path);

    // The folder the tables are read from when none is named: $VELKORA_PARAMS, else
    // Config/Params of the home folder the program runs from, else the source tree's tables.
    static QString defaultFolder();
    static QString pathOf(const QString &folder, const QString &type);

    QByteArray type() const { return mType; }
    QByteArray maker() const { return mMaker; }
    int speed() const { return mSpeed; }
    const QList<ParamRow> &rows() const { return mRows; }
    const ParamRow *find(QByteArrayView address) const;
    // Gives the row of `address` other values (one meter of many with its own identifier);
    // false, nothing changed, when there is no such row.
    bool replaceValues(QByteArrayView address, QList<QByteArray> values);

private:
    QByteArray mType;
    QByteArray mMaker;
    int mSpeed = 0;
    QList<ParamRow> mRows;
};

struct ParamTable::Result {
    std::optional<ParamTable> table;
    QString error;
};
