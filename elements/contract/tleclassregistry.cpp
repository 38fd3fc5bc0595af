/*
 * A process-wide map from an exact class name to a factory. Modules add entries while they are
 * loaded and remove only their own. create() calls the stored factory and hands the new element to
 * the caller.
 */
#include "elements/contract/tleclassregistry.h"

#include "elements/contract/tleelement.h"

#include <map>

namespace {

// Built on first use, so registrations made by static objects in modules never meet an
// unconstructed map.
std::map<QString, TLEClassRegistry::Factory> &classes() {
    static std::map<QString, TLEClassRegistry::Factory> registry;
    return registry;
}

} // namespace

bool TLEClassRegistry::add(const QString &className, Factory create) {
    // A null factory is refused. emplace never overwrites, so a taken name returns false.
    return create && classes().emplace(className, create).second;
}

void TLEClassRegistry::remove(const QString &className, Factory create) {
    const auto found = classes().find(className);
    // Removal needs the same factory, so one module cannot drop another module's entry of the same
    // name.
    if (found != classes().end() && found->second == create)
        classes().erase(found);
}

bool TLEClassRegistry::contains(const QString &className) {
    return classes().count(className) != 0;
}

std::unique_ptr<TLEElement> TLEClassRegistry::create(const QString &className) {
    const auto found = classes().find(className);
    if (found == classes().end())
        return nullptr;
    // The factory returns a raw pointer, and the unique_ptr takes ownership of it.
    return std::unique_ptr<TLEElement>(found->second());
}

// Names come out in the map's order, which is QString's ordering, not the order of registration.
QStringList TLEClassRegistry::classNames() {
    QStringList names;
    for (const auto &entry : classes())
        names.append(entry.first);
    return names;
}
