/*
 * Google Test cases for the class registry and the element base. TLEProbe is a minimal element
 * whose property table holds the geometry properties plus CType, Active and ParentCB. Recorder
 * installs itself as the global designer observer for its lifetime and records every notification
 * in order. Each test checks how registration, geometry setters and named property writes behave.
 */
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleelement.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

class TLEProbe : public TLEElement {
    Q_OBJECT

public:
    // The class constants are cType 3, cMode 1, active 0 and actSave 0, which is why CType later
    // reads back as 3.
    TLEProbe() : TLEElement({3, 1, 0, 0}) {}
    const TLEPropertyTable &publishedProperties() const override {
        // A function-local static: the table is built on the first call and shared by every probe.
        static const TLEPropertyTable table(
            TLEElement::geometryProperties() +
            QList<TLEProperty>{cTypeProperty(), activeProperty(),
                               parentCBProperty(TLEStorage::Never)});
        return table;
    }
};

TLEElement *createProbe() {
    return new TLEProbe;
}

// Same body as createProbe, but a distinct function pointer. The registry tells entries apart by
// that pointer.
TLEElement *createOther() {
    return new TLEProbe;
}

struct Notification {
    int code;
    int value;
    bool operator==(const Notification &) const = default;
};

class Recorder : public TLEDesignerObserver {
public:
    Recorder() { TLEElement::setDesignerObserver(this); }
    // Clears the global observer so that no later element notifies a destroyed recorder.
    ~Recorder() override { TLEElement::setDesignerObserver(nullptr); }
    void designerNotification(TLEElement &, int code, int value) override {
        seen.push_back({code, value});
    }
    std::vector<Notification> seen;
};

TEST(TLEClassRegistry, KeepsTheFirstClassAndRemovesOnlyItsOwnEntry) {
    ASSERT_TRUE(TLEClassRegistry::add(u"TLEProbe"_s, &createProbe));
    // A second registration of a taken name fails and keeps the first factory. A lookup in another
    // letter case finds nothing.
    EXPECT_FALSE(TLEClassRegistry::add(u"TLEProbe"_s, &createOther));
    EXPECT_FALSE(TLEClassRegistry::contains(u"tleprobe"_s));

    // The name is registered with createProbe, so removing it with createOther has no effect.
    TLEClassRegistry::remove(u"TLEProbe"_s, &createOther);
    EXPECT_TRUE(TLEClassRegistry::contains(u"TLEProbe"_s));
    EXPECT_NE(TLEClassRegistry::create(u"TLEProbe"_s), nullptr);

    TLEClassRegistry::remove(u"TLEProbe"_s, &createProbe);
    EXPECT_FALSE(TLEClassRegistry::contains(u"TLEProbe"_s));
    EXPECT_EQ(TLEClassRegistry::create(u"TLEProbe"_s), nullptr);
}

TEST(TLEElement, GeometrySettersStoreApplyAndNotify) {
    Recorder recorder;
    TLEProbe probe;
    probe.setLeft(16);
    probe.setTop(-8);
    // The width -5 is stored and notified as given. Only the widget's width is clamped, to 0.
    probe.setWidth(-5);
    probe.setHeight(17);

    EXPECT_EQ(probe.bounds(), (TLEBounds{16, -8, -5, 17}));
    EXPECT_EQ(probe.geometry(), QRect(16, -8, 0, 17));
    EXPECT_EQ(recorder.seen, (std::vector<Notification>{
                                 {dnLeft, 16}, {dnTop, -8}, {dnWidth, -5}, {dnHeight, 17}}));
}

TEST(TLEElement, WritesByNameOnlyWritablePropertiesOfTheirType) {
    TLEProbe probe;
    // The test expects the lowercase name to reach ParentCB, which has a setter and takes a
    // string.
    EXPECT_TRUE(probe.writeProperty(u"parentcb", u"LECheckBox2"_s));
    // CType has no setter, Active is given a string instead of an int, and Address is not in the
    // table, so each of the three writes is refused.
    EXPECT_FALSE(probe.writeProperty(u"CType", 0));
    EXPECT_FALSE(probe.writeProperty(u"Active", u"1"_s));
    EXPECT_FALSE(probe.writeProperty(u"Address", u"TIME_"_s));

    EXPECT_EQ(probe.parentCB(), u"LECheckBox2"_s);
    EXPECT_EQ(probe.propertyOr(u"CType", 0), 3);
    // "Acces" is not in the table, and ParentCB holds a string rather than an int, so both reads
    // return the fallback.
    EXPECT_EQ(probe.propertyOr(u"Acces", 1), 1);
    EXPECT_EQ(probe.propertyOr(u"ParentCB", 7), 7);
}

} // namespace

#include "tleelement_test.moc"
