#pragma once

#include "elements/contract/lecontract_global.h"
#include "elements/contract/tlesymbols.h"
#include "elements/contract/tlevalue.h"

#include <QList>
#include <QObject>

#include <functional>
#include <type_traits>

// The kinds of published properties. Strings, Font, Pen and Brush are sub-objects: layouts store
// their parts under dotted names (`Itemslist.Strings`, `Font.Height`, `Pen.Color`), and List is
// the kind of the `Strings` part.
enum class TLEPropType {
    Integer,     // int; `symbols`, when set, names some values (colours, charsets, cursors)
    Boolean,     // bool
    String,      // QString
    Char,        // QChar: one character
    Enumeration, // int, written as one of `symbols`
    Set,         // int bit mask, written as the members of `symbols` (bit n = value n)
    Reference,   // a reference to a designer component; accepted and ignored, never stored
    Strings,     // QStringList
    Font,        // TLEFont
    Pen,         // TLEPen
    Brush,       // TLEBrush
    List,        // QStringList: the `Strings` part of a Strings sub-object
};

// When a writer stores a property.
enum class TLEStorage {
    Never,     // read-only and run-time properties
    IfChanged, // only when the value differs from the class default
    Always,
};

// One published property of a class (Subject = QObject) or one part of a sub-object value
// (Subject = TLEValue). `set` is empty for a read-only property.
template <class Subject> struct TLEPropertyOf {
    QString name;
    TLEPropType type = TLEPropType::Integer;
    TLEStorage storage = TLEStorage::Always;
    TLEValue defaultValue;
    const TLESymbols *symbols = nullptr;
    std::function<TLEValue(const Subject &)> get;
    std::function<void(Subject &, const TLEValue &)> set;
};

// The published properties of a class, in the order the class lists them: the order in which
// layouts store them. Qt's meta-object lists every base-class and toolkit property first, so it
// cannot give this order by itself.
template <class Subject> class TLEPropertyTableOf {
public:
    using Entry = TLEPropertyOf<Subject>;

    explicit TLEPropertyTableOf(QList<Entry> entries) : mEntries(std::move(entries)) {}

    // The property named `name` (without regard to letter case), or null.
    const Entry *find(QStringView name) const {
        for (const Entry &entry : mEntries)
            if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
                return &entry;
        return nullptr;
    }
    const QList<Entry> &entries() const { return mEntries; }

private:
    QList<Entry> mEntries;
};

using TLEProperty = TLEPropertyOf<QObject>;
using TLEPropertyTable = TLEPropertyTableOf<QObject>;
using TLESubProperty = TLEPropertyOf<TLEValue>;
using TLESubPropertyTable = TLEPropertyTableOf<TLEValue>;

// The parts of a sub-object kind (Strings, Font, Pen, Brush), or null for other kinds.
LECONTRACT_EXPORT const TLESubPropertyTable *tleSubProperties(TLEPropType type);

// Whether `value` holds the alternative that properties of `type` use.
LECONTRACT_EXPORT bool tleValueFits(const TLEValue &value, TLEPropType type);

namespace tledetail {

template <class T> TLEValue toValue(const T &value) {
    if constexpr (std::is_enum_v<T>)
        return TLEValue(int(value));
    else
        return TLEValue(value);
}

template <class T>
void callWith(const TLEValue &value, const std::function<void(const T &)> &call) {
    if constexpr (std::is_enum_v<T>) {
        if (const int *v = std::get_if<int>(&value))
            call(static_cast<T>(*v));
    } else if (const T *v = std::get_if<T>(&value)) {
        call(*v);
    }
}

} // namespace tledetail

// A published property of class C through its getter and setter member functions, for a class's
// property table:
//   tleProperty<TLECheckBox>(u"Acces"_s, TLEPropType::Integer, TLEStorage::Always, 0,
//                            &TLECheckBox::acces, &TLECheckBox::setAcces)
// Enumeration getters and setters may use the enum types of the TLE namespace. Pass nullptr as
// the setter of a read-only property.
template <class C, class Getter, class Setter>
TLEProperty tleProperty(QString name, TLEPropType type, TLEStorage storage, TLEValue defaultValue,
                        Getter getter, Setter setter, const TLESymbols *symbols = nullptr) {
    using T = std::decay_t<std::invoke_result_t<Getter, const C &>>;
    TLEProperty property{std::move(name), type, storage, std::move(defaultValue), symbols, {}, {}};
    property.get = [getter](const QObject &object) {
        return tledetail::toValue<T>(std::invoke(getter, static_cast<const C &>(object)));
    };
    if constexpr (!std::is_null_pointer_v<Setter>) {
        property.set = [setter](QObject &object, const TLEValue &value) {
            tledetail::callWith<T>(
                value, [&](const T &v) { std::invoke(setter, static_cast<C &>(object), v); });
        };
    }
    return property;
}

// A designer component reference (`PopupMenu = RepForm.CompPopupMenu`): read and ignored.
LECONTRACT_EXPORT TLEProperty tleReference(QString name);
