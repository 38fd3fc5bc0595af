/*
 * Wraps a toolkit check box in a layout element: the element owns one QCheckBox child that covers
 * its whole area, copies the caption and font into it, and re-emits its toggled signal. Caption,
 * Font, Address and Acces are read and written through a static property table, which also accepts
 * a ParentCB entry without keeping it. The checked state lives only in the child box, so Checked
 * reads and writes go straight to it.
 */
#include "elements/tlecheck/tlecheckbox.h"

#include <QCheckBox>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

TLECheckBox::TLECheckBox() : TLEElement({3, 1, 0, 0}), mBox(new QCheckBox(this)) {
    mBox->setObjectName(u"CheckBox"_s);
    mBox->setFont(mFont.toQFont());
    // Forwarding the child's toggled signal makes the Checked property's NOTIFY fire both for a
    // click and for setChecked().
    connect(mBox, &QCheckBox::toggled, this, &TLECheckBox::toggled);
}

void TLECheckBox::setCaption(const QString &caption) {
    mCaption = caption;
    mBox->setText(caption);
}

void TLECheckBox::setElementFont(const TLEFont &font) {
    mFont = font;
    mBox->setFont(font.toQFont());
    QPalette palette = mBox->palette();
    // QFont carries no colour, so the font's colour reaches the caption through the WindowText
    // role of the box's palette.
    palette.setColor(QPalette::WindowText, toQColor(font.color));
    mBox->setPalette(palette);
}

bool TLECheckBox::isChecked() const {
    return mBox->isChecked();
}

void TLECheckBox::setChecked(bool checked) {
    mBox->setChecked(checked);
}

void TLECheckBox::resizeEvent(QResizeEvent *event) {
    // The box is placed at the origin with the element's new size, so it always fills the element.
    mBox->setGeometry(QRect(QPoint(0, 0), event->size()));
}

const TLEPropertyTable &TLECheckBox::publishedProperties() const {
    using T = TLECheckBox;
    using P = TLEPropType;
    using S = TLEStorage;
    // A check box is never governed: a ParentCB in its record is accepted and has no effect, so
    // that no other check box enables or disables it.
    const auto noParent = [](const T &) { return QString(); };
    const auto ignoreParent = [](T &, const QString &) {};
    // Built on the first call and shared by every TLECheckBox; its entries act on whichever
    // element they are given.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            hintProperty(),
            enabledProperty(),
            tleProperty<T>(u"Caption"_s, P::String, S::Always, QString(), &T::caption,
                           &T::setCaption),
            tleProperty<T>(u"Font"_s, P::Font, S::IfChanged, TLEFont(), &T::elementFont,
                           &T::setElementFont),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            tleProperty<T>(u"Address"_s, P::String, S::Always, QString(), &T::address,
                           &T::setAddress),
            tleProperty<T>(u"Acces"_s, P::Integer, S::Always, 0, &T::acces, &T::setAcces),
            tleProperty<T>(u"ParentCB"_s, P::String, S::Never, QString(), noParent, ignoreParent),
        });
    return table;
}
