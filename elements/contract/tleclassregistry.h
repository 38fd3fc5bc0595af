#pragma once

#include "elements/contract/lecontract_global.h"

#include <QString>
#include <QStringList>

#include <memory>

class TLEElement;

// The element classes that can be created by name while layouts are read. A module fills it when
// it is loaded and empties it when it is unloaded (TLE_REGISTER_ELEMENT). It lives in the contract
// library, once for the program and all modules; class names compare exactly, letter case
// included.
class LECONTRACT_EXPORT TLEClassRegistry {
public:
    using Factory = TLEElement *(*)();

    // Registers `className`; false, and the earlier class stays, when the name is taken.
    static bool add(const QString &className, Factory create);
    // Removes `className` if it is registered with `create`.
    static void remove(const QString &className, Factory create);
    static bool contains(const QString &className);
    // A new element of `className` with its class defaults, owned by the caller; null for a name
    // that is not registered. The element's module must stay loaded while it lives.
    static std::unique_ptr<TLEElement> create(const QString &className);
    static QStringList classNames();
};

// Keeps element class T registered while the module that defines it is loaded.
template <class T> class TLEClassRegistration {
public:
    TLEClassRegistration() : mRegistered(TLEClassRegistry::add(className(), &create)) {}
    ~TLEClassRegistration() {
        if (mRegistered)
            TLEClassRegistry::remove(className(), &create);
    }
    TLEClassRegistration(const TLEClassRegistration &) = delete;
    TLEClassRegistration &operator=(const TLEClassRegistration &) = delete;

private:
    static TLEElement *create() { return new T; }
    static QString className() { return QString::fromLatin1(T::staticMetaObject.className()); }

    bool mRegistered;
};

// In the module's source file: registers `Class` (its meta-object's class name is the key) for as
// long as the module stays loaded.
#define TLE_REGISTER_ELEMENT(Class)                                                                \
    namespace {                                                                                    \
    const TLEClassRegistration<Class> tleRegistration##Class;                                      \
    }
