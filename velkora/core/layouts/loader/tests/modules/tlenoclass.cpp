// An element module without GetDllClass, for the loader tests: it registers its class while
// loaded, like any module, and must be released again without leaving it registered.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"

class TLENoClass : public TLEElement {
    Q_OBJECT

public:
    TLENoClass() : TLEElement({0, 1, 0, 0}) {}
    const TLEPropertyTable &publishedProperties() const override {
        static const TLEPropertyTable table(geometryProperties());
        return table;
    }
};

TLE_REGISTER_ELEMENT(TLENoClass)

int GetCType() {
    return 0;
}

#include "tlenoclass.moc"
