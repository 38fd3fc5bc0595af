// The governing check box: its layout record, its check mark as the program editor and the user
// change it, and the ParentCB it never takes.
#include "editmodules.h"

#include "elements/contract/tleelement.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests the check box element read from layout records: read builds one fixed record with the
// given extra property lines inserted before Address, and box finds the element's inner QCheckBox
// by its object name; each test reads its own element and checks what the record, the host or a
// mouse click leave on it.
class CheckBoxes : public ElementTest {
protected:
    static std::unique_ptr<TLEElement> read(const QString &extra = {}) {
        return readElement("object LECheckBox1: TLECheckBox\n  Tag = 1\n  Left = 16\n"
                           "  Top = 24\n  Width = 200\n  Height = 17\n"
                           "  Caption = 'Текущее время'\n" +
                           extra + "  Address = 'TIME_'\nend\n");
    }
    static QCheckBox *box(TLEElement &element) {
        return element.findChild<QCheckBox *>("CheckBox");
    }
};

TEST_F(CheckBoxes, RecordGivesCaptionAddressAndAccessClass) {
    const auto element = read("  Acces = 1\n");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->objectName(), "LECheckBox1");
    EXPECT_EQ(element->bounds(), (TLEBounds{16, 24, 200, 17}));
    EXPECT_EQ(element->propertyOr<QString>(u"Address", {}), "TIME_");
    EXPECT_EQ(element->propertyOr<int>(u"Acces", -1), 1);
    ASSERT_TRUE(box(*element));
    EXPECT_EQ(box(*element)->text(), "Текущее время");
    element->show();
    // The inner box fills the element: 200 by 17, the record's Width and Height.
    EXPECT_EQ(box(*element)->size(), QSize(200, 17));
    EXPECT_FALSE(element->property("Checked").toBool());
}

// With no Acces line the property still exists and reads 0, not the default −1.
TEST_F(CheckBoxes, RecordWithoutAccesGivesAccessClassZero) {
    const auto element = read();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->propertyOr<int>(u"Acces", -1), 0);
}

TEST_F(CheckBoxes, ParentCBIsAcceptedAndHasNoEffect) {
    const auto element = read("  ParentCB = 'LECheckBox7'\n");
    ASSERT_TRUE(element);
    // The default "x" tells an empty stored value apart from a missing property.
    EXPECT_EQ(element->propertyOr<QString>(u"ParentCB", "x"), "");
    EXPECT_EQ(element->parentCB(), "");
}

TEST_F(CheckBoxes, ActiveChangesNothingVisible) {
    const auto element = read();
    ASSERT_TRUE(element);
    // writeProperty reports success, yet Active 1 leaves the mark and the caption as they were
    // read.
    EXPECT_TRUE(element->writeProperty(u"Active", 1));
    EXPECT_EQ(element->active(), 1);
    EXPECT_FALSE(element->property("Checked").toBool());
    EXPECT_EQ(box(*element)->text(), "Текущее время");
}

TEST_F(CheckBoxes, UserClickAndHostCommandBothReportTheCheckMark) {
    const auto element = read();
    ASSERT_TRUE(element);
    element->show();
    // The spy is made before both changes, so it sees the click's true and then the host's false,
    // in that order.
    QSignalSpy toggled(element.get(), SIGNAL(toggled(bool)));
    QTest::mouseClick(box(*element), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(element->property("Checked").toBool());
    // The host writes the Checked property directly, as when a program file is loaded.
    element->setProperty("Checked", false);
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
}

TEST_F(CheckBoxes, DisabledBoxIgnoresTheUserButNotTheHost) {
    // An administrator-only box for an ordinary user: the host disables it, and loading a program
    // file still ticks it.
    const auto element = read("  Acces = 1\n");
    ASSERT_TRUE(element);
    element->show();
    // Disabling the element disables its child box too, so the click below is ignored.
    element->setEnabled(false);
    QTest::mouseClick(box(*element), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(element->property("Checked").toBool());
    // A property write is not blocked by the disabled state.
    element->setProperty("Checked", true);
    EXPECT_TRUE(element->property("Checked").toBool());
}

TEST_F(CheckBoxes, RecordWithEnabledFalseDisablesTheBox) {
    const auto element = read("  Enabled = False\n");
    ASSERT_TRUE(element);
    EXPECT_FALSE(box(*element)->isEnabled());
    // The Enabled property reads back False as well, so the record value is kept, not just applied
    // to the box.
    EXPECT_FALSE(element->propertyOr<bool>(u"Enabled", true));
}

TEST_F(CheckBoxes, FontRecordReachesTheCaption) {
    const auto element = read("  Font.Charset = RUSSIAN_CHARSET\n  Font.Color = clNavy\n"
                              "  Font.Height = -13\n  Font.Name = 'Arial'\n"
                              "  Font.Style = [fsBold]\n");
    ASSERT_TRUE(element);
    const QFont font = box(*element)->font();
    EXPECT_EQ(font.family(), "Arial");
    // The record's Font.Height of −13 becomes a pixel size of 13, and clNavy becomes RGB 0, 0,
    // 0x80 as the caption's text colour.
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(box(*element)->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
}

} // namespace
