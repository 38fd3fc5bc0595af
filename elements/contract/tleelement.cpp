/*
 * The shared behaviour of every layout element. Geometry setters store the bounds exactly as the
 * layout gives them, apply a clamped copy to the widget, and then report the change to one global
 * observer. Named property reads and writes go through the class's published table, with a type
 * check before any setter runs. A set of static builders makes the property descriptors that most
 * element tables share.
 */
#include "elements/contract/tleelement.h"

using namespace Qt::StringLiterals;

namespace {

// One observer for all elements in the process. Null means notifications are dropped.
TLEDesignerObserver *gObserver = nullptr;

// The toolkit refuses geometry beyond these; the stored values stay as the layout gives them.
int limited(int value) {
    // Clamps a position to ±QWIDGETSIZE_MAX. For example, a Left of INT_MAX becomes
    // QWIDGETSIZE_MAX on the widget but stays INT_MAX in mBounds.
    return qBound(-QWIDGETSIZE_MAX, value, QWIDGETSIZE_MAX);
}

} // namespace

TLEDesignerObserver::~TLEDesignerObserver() = default;

// The run-time Active and ActSave start from the class constants. The tag and the bounds start at
// zero through their member initialisers.
TLEElement::TLEElement(const ClassConstants &constants, QWidget *parent)
    : QWidget(parent), mConstants(constants), mActive(constants.active),
      mActSave(constants.actSave) {}

TLEElement::~TLEElement() = default;

// Returns nothing both for an unknown name and for a property without a getter.
std::optional<TLEValue> TLEElement::readProperty(QStringView name) const {
    const TLEProperty *property = publishedProperties().find(name);
    if (!property || !property->get)
        return std::nullopt;
    return property->get(*this);
}

// Checks the type before calling the setter. For example, a QString written to the Integer
// property Active returns false and changes nothing.
bool TLEElement::writeProperty(QStringView name, const TLEValue &value) {
    const TLEProperty *property = publishedProperties().find(name);
    if (!property || !property->set || !tleValueFits(value, property->type))
        return false;
    property->set(*this, value);
    return true;
}

void TLEElement::setLeft(int left) {
    setBound(&TLEBounds::left, left, dnLeft);
}

void TLEElement::setTop(int top) {
    setBound(&TLEBounds::top, top, dnTop);
}

void TLEElement::setWidth(int width) {
    setBound(&TLEBounds::width, width, dnWidth);
}

void TLEElement::setHeight(int height) {
    setBound(&TLEBounds::height, height, dnHeight);
}

// The member pointer selects which of the four fields changes. The order is store, then apply to
// the widget, then notify, so the observer sees the widget already moved. The notified value is
// the unclamped one.
void TLEElement::setBound(int TLEBounds::*bound, int value, int code) {
    mBounds.*bound = value;
    applyBounds();
    notifyDesigner(code, value);
}

// Reports a whole-bounds change with the code dnBounds and the value 0.
void TLEElement::setBounds(const TLEBounds &bounds) {
    mBounds = bounds;
    applyBounds();
    notifyDesigner(dnBounds, 0);
}

void TLEElement::setActive(int active) {
    mActive = active;
}

void TLEElement::setActSave(int actSave) {
    mActSave = actSave;
}

void TLEElement::setDesignerObserver(TLEDesignerObserver *observer) {
    gObserver = observer;
}

void TLEElement::notifyDesigner(int code, int value) {
    if (gObserver)
        gObserver->designerNotification(*this, code, value);
}

// Width and height are clamped to 0 and above, so a stored width of -5 gives a widget width of 0.
void TLEElement::applyBounds() {
    setGeometry(limited(mBounds.left), limited(mBounds.top),
                qBound(0, mBounds.width, QWIDGETSIZE_MAX),
                qBound(0, mBounds.height, QWIDGETSIZE_MAX));
}

// Left, Top, Width and Height are always stored and have no default value. Tag is stored only when
// it differs from 0.
QList<TLEProperty> TLEElement::geometryProperties() {
    using T = TLEElement;
    const auto integer = [](QString name, TLEStorage storage, TLEValue defaultValue, auto getter,
                            auto setter) {
        return tleProperty<T>(std::move(name), TLEPropType::Integer, storage,
                              std::move(defaultValue), getter, setter);
    };
    return {
        integer(u"Tag"_s, TLEStorage::IfChanged, 0, &T::tag, &T::setTag),
        integer(
            u"Left"_s, TLEStorage::Always, {}, [](const T &e) { return e.bounds().left; },
            &T::setLeft),
        integer(
            u"Top"_s, TLEStorage::Always, {}, [](const T &e) { return e.bounds().top; },
            &T::setTop),
        integer(
            u"Width"_s, TLEStorage::Always, {}, [](const T &e) { return e.bounds().width; },
            &T::setWidth),
        integer(
            u"Height"_s, TLEStorage::Always, {}, [](const T &e) { return e.bounds().height; },
            &T::setHeight),
    };
}

TLEProperty TLEElement::hintProperty() {
    return tleProperty<TLEElement>(u"Hint"_s, TLEPropType::String, TLEStorage::IfChanged, QString(),
                                   &TLEElement::hint, &TLEElement::setHint);
}

TLEProperty TLEElement::enabledProperty() {
    // The element's own flag: a control on a disabled page is still stored as enabled.
    const auto enabled = [](const TLEElement &e) { return !e.testAttribute(Qt::WA_ForceDisabled); };
    return tleProperty<TLEElement>(u"Enabled"_s, TLEPropType::Boolean, TLEStorage::IfChanged, true,
                                   enabled, &QWidget::setEnabled);
}

// It has no setter, so writeProperty on CType always returns false.
TLEProperty TLEElement::cTypeProperty() {
    return tleProperty<TLEElement>(u"CType"_s, TLEPropType::Integer, TLEStorage::Never, {},
                                   &TLEElement::cType, nullptr);
}

TLEProperty TLEElement::cModeProperty() {
    return tleProperty<TLEElement>(u"CMode"_s, TLEPropType::Integer, TLEStorage::Never, {},
                                   &TLEElement::cMode, nullptr);
}

// Writable at run time through the virtual setActive, yet never stored.
TLEProperty TLEElement::activeProperty() {
    return tleProperty<TLEElement>(u"Active"_s, TLEPropType::Integer, TLEStorage::Never, {},
                                   &TLEElement::active, &TLEElement::setActive);
}

TLEProperty TLEElement::actSaveProperty() {
    return tleProperty<TLEElement>(u"ActSave"_s, TLEPropType::Integer, TLEStorage::Never, {},
                                   &TLEElement::actSave, &TLEElement::setActSave);
}

// The caller chooses how ParentCB is stored. The test table uses Never.
TLEProperty TLEElement::parentCBProperty(TLEStorage storage) {
    return tleProperty<TLEElement>(u"ParentCB"_s, TLEPropType::String, storage, QString(),
                                   &TLEElement::parentCB, &TLEElement::setParentCB);
}
