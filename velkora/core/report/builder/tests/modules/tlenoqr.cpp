// An element module for the builder tests that lacks GetQRType: class TLENoQR, a single-value
// element with an address.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"

using namespace Qt::StringLiterals;

// The builder finds no view kind for this class, so its element gets no view even though
// ReCreateQR below would dress one.
class TLENoQR : public TLEElement {
    Q_OBJECT

public:
    TLENoQR() : TLEElement({1, 2, 0, 0}) {}
    const QString &address() const { return mAddress; }
    void setAddress(const QString &address) { mAddress = address; }
    // Number always reads 1 and has no setter and no storage, so a layout can set only the
    // geometry, the type and Address.
    int number() const { return 1; }

    const TLEPropertyTable &publishedProperties() const override {
        using T = TLENoQR;
        static const TLEPropertyTable table(
            geometryProperties() +
            QList<TLEProperty>{cTypeProperty(),
                               tleProperty<T>(u"Number"_s, TLEPropType::Integer, TLEStorage::Never,
                                              1, &T::number, nullptr),
                               tleProperty<T>(u"Address"_s, TLEPropType::String,
                                              TLEStorage::IfChanged, QString(), &T::address,
                                              &T::setAddress)});
        return table;
    }

private:
    QString mAddress;
};

TLE_REGISTER_ELEMENT(TLENoQR)

void GetDllClass(QString &className) {
    className = u"TLENoQR"_s;
}

// Writes the marker line "dressed" into a text view and claims a line kind, so a build that did
// give this element a view would show it.
int ReCreateQR(TLEElement *, TLEReportView *view) {
    if (TLETextView *text = view ? view->textView() : nullptr)
        text->lines().append(u"dressed"_s);
    return rkLine;
}

#include "tlenoqr.moc"
