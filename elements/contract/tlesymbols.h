#pragma once

#include "elements/contract/lecontract_global.h"

#include <QMetaEnum>
#include <QString>

#include <optional>
#include <vector>

// The symbols a property accepts in layouts: the values of an enumeration, the members of a set,
// or the names of integer values (colours, charsets, cursors). Names compare without regard to
// letter case, as the layout designer's toolkit does.
class LECONTRACT_EXPORT TLESymbols {
public:
    struct Symbol {
        QString name;
        int value;
    };

    explicit TLESymbols(std::vector<Symbol> symbols);
    // The keys of a contract enumeration, in declaration order.
    static TLESymbols fromEnum(const QMetaEnum &enumeration);

    // The value of `name`, or nothing for a name that is not one of the symbols.
    std::optional<int> value(QStringView name) const;
    // The first symbol of `value`, or an empty text when the value has none.
    QString name(int value) const;
    const std::vector<Symbol> &symbols() const { return mSymbols; }

    // Integer properties that also take names.
    static const TLESymbols &colours();
    static const TLESymbols &charsets();
    static const TLESymbols &cursors();
    // Enumerations and sets of the contract (TLE namespace).
    static const TLESymbols &alignments();
    static const TLESymbols &fontStyles();
    static const TLESymbols &fontPitches();
    static const TLESymbols &penStyles();
    static const TLESymbols &penModes();
    static const TLESymbols &brushStyles();
    static const TLESymbols &borderStyles();
    static const TLESymbols &timeDate();
    static const TLESymbols &shapes();
    static const TLESymbols &trends();

private:
    std::vector<Symbol> mSymbols;
};
