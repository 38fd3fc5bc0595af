/*
 * Implements the masked edit element, whose QLineEdit child fills the element's whole area, and
 * checks its text before handing it over. gatherValue either copies the raw text (when saving) or
 * runs checkedValue. checkedValue applies the empty, filter, number, range and mask checks in that
 * order and shows a critical message box for a refusal. setText and takeValue put text in without
 * checks, lifting the length limit while they do; setMaxLength and applyLengthLimit keep typing
 * limited. The Cursor property is mapped to a Qt cursor shape, and setActive switches between the
 * arrow cursor and the field's own cursor with empty text.
 */
#include "elements/tlemsked/tlemaskedit.h"

#include "elements/tlemsked/editmask.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QResizeEvent>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// kFilteredOut is completed with the refused text, and kBadPiece with the unreadable mask piece
// and a closing bracket.
const QString kBadFormat = u"Неверный формат параметра!"_s;
const QString kOutOfRange = u"Значение параметра выходит за пределы допустимых значений!"_s;
const QString kFilteredOut = u"FORMAT\r\nОшибочное значение параметра\r\n"_s;
const QString kBadPiece = u"FORMAT\r\nОшибочный параметр [%"_s;

// crDefault leaves the field's own cursor; crArrow is the value setActive(0) uses.
constexpr int crDefault = 0;
constexpr int crArrow = -2;

// The screen cursor of a designer cursor value; nothing for the field's own (crDefault and
// values without a counterpart).
std::optional<Qt::CursorShape> cursorShape(int cursor) {
    // Linear search over a small fixed table, where several values share a shape (-11 and -17 both
    // give the wait cursor); values not in it, such as 0 or -5, give nothing.
    static const std::pair<int, Qt::CursorShape> shapes[] = {
        {-1, Qt::BlankCursor},      {-2, Qt::ArrowCursor},         {-3, Qt::CrossCursor},
        {-4, Qt::IBeamCursor},      {-6, Qt::SizeBDiagCursor},     {-7, Qt::SizeVerCursor},
        {-8, Qt::SizeFDiagCursor},  {-9, Qt::SizeHorCursor},       {-10, Qt::UpArrowCursor},
        {-11, Qt::WaitCursor},      {-12, Qt::DragMoveCursor},     {-13, Qt::ForbiddenCursor},
        {-14, Qt::SplitHCursor},    {-15, Qt::SplitVCursor},       {-16, Qt::DragCopyCursor},
        {-17, Qt::WaitCursor},      {-18, Qt::ForbiddenCursor},    {-19, Qt::BusyCursor},
        {-20, Qt::WhatsThisCursor}, {-21, Qt::PointingHandCursor}, {-22, Qt::SizeAllCursor},
    };
    for (const auto &[value, shape] : shapes)
        if (value == cursor)
            return shape;
    return std::nullopt;
}

} // namespace

TLEMaskEdit::TLEMaskEdit() : TLEElement({1, 1, -1, 0}), mEdit(new QLineEdit(this)) {
    mEdit->setObjectName(u"MaskEdit"_s);
    // The field starts with one space; a later setActive to a nonzero value, from a different one,
    // replaces it with empty text.
    mEdit->setText(u" "_s);
}

void TLEMaskEdit::setElementCursor(int cursor) {
    // The raw value is stored so elementCursor gives it back even when it has no shape;
    // unsetCursor then restores the field's own cursor.
    mCursor = cursor;
    if (const std::optional<Qt::CursorShape> shape = cursorShape(cursor))
        mEdit->setCursor(*shape);
    else
        mEdit->unsetCursor();
}

void TLEMaskEdit::setActive(int active) {
    // Repeating the current value returns early, so the text is not cleared a second time.
    if (active == this->active())
        return;
    TLEElement::setActive(active);
    if (active == 0) {
        setElementCursor(crArrow);
    } else {
        setElementCursor(crDefault);
        // The text is cleared through setText so the length limit is reapplied to the empty field.
        setText(QString());
    }
}

void TLEMaskEdit::setMaxLength(int length) {
    mMaxLength = length;
    applyLengthLimit();
}

// MaxLength limits typing only: the toolkit field would cut a longer text that a program file or
// the meter gives, so its limit is never below the text it holds.
void TLEMaskEdit::applyLengthLimit() {
    // Example: MaxLength 5 with a loaded text of 8 characters gives limit 8, so the text stays
    // whole; MaxLength 0 or negative gives 32767.
    const int limit = mMaxLength > 0 ? qMax(mMaxLength, int(mEdit->text().size())) : 32767;
    mEdit->setMaxLength(limit);
}

QString TLEMaskEdit::text() const {
    return mEdit->text();
}

void TLEMaskEdit::setText(const QString &text) {
    // Lifting the limit first keeps QLineEdit from cutting a long text in setText;
    // applyLengthLimit then sets the limit from the new text.
    mEdit->setMaxLength(32767);
    mEdit->setText(text);
    applyLengthLimit();
}

void TLEMaskEdit::refuse(const QString &message) {
    // Modal: exec blocks until OK is pressed, and the application's display name is the title.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, this);
    box.exec();
}

bool TLEMaskEdit::inRange(double value) const {
    // Both bounds 0 means no range is set, so every number passes; otherwise both bounds are
    // inclusive, e.g. Min 1 and Max 10 accept 1 and 10 but refuse 10.5.
    if (mMaxValue == 0 && mMinValue == 0)
        return true;
    return value <= mMaxValue && value >= mMinValue;
}

std::optional<QString> TLEMaskEdit::checkedValue(const QString &text) {
    // The checks stop at the first failure. Empty text passes this check only when NullStr is set,
    // and then still goes through the others.
    if (!mNullStr && text.isEmpty()) {
        refuse(kBadFormat);
        return std::nullopt;
    }
    if (!mCheckValue.isEmpty() && !editmask::passesFilter(mCheckValue, text)) {
        refuse(kFilteredOut + text);
        return std::nullopt;
    }
    // Numbers are checked only when DigitValue is set, its default; text that editmask::number
    // cannot read is a format error before the range is looked at.
    if (mDigitValue) {
        const std::optional<double> value = editmask::number(text);
        if (!value) {
            refuse(kBadFormat);
            return std::nullopt;
        }
        if (!inRange(*value)) {
            refuse(kOutOfRange);
            return std::nullopt;
        }
    }
    if (mMaskValue.isEmpty())
        return text;
    const editmask::Masked masked = editmask::apply(mMaskValue, text);
    // Each unreadable mask piece gets its own message even when the mask still succeeds; only
    // masked.ok decides the refusal.
    for (const QString &piece : masked.unreadable)
        refuse(kBadPiece + piece + u']');
    if (!masked.ok) {
        refuse(kBadFormat);
        return std::nullopt;
    }
    return masked.value;
}

bool TLEMaskEdit::gatherValue(const QString &prefix, const QString &suffix, QStringList &lines,
                              bool save) {
    const QString current = text();
    if (save) {
        // A program file keeps what the user typed, to be checked when it is written.
        lines.append(prefix + current + suffix);
        // False is returned even though a line was added.
        return false;
    }
    const std::optional<QString> value = checkedValue(current);
    // On a refusal the messages have already been shown and lines is left as it was.
    if (!value)
        return false;
    lines.append(prefix + *value + suffix);
    return true;
}

bool TLEMaskEdit::takeValue(QStringList &values) {
    if (values.isEmpty())
        return false;
    // takeFirst removes the value from the caller's list.
    setText(values.takeFirst());
    return true;
}

void TLEMaskEdit::resizeEvent(QResizeEvent *event) {
    // The line edit covers the element's whole new area, so the element's bounds are the field's.
    mEdit->setGeometry(QRect(QPoint(0, 0), event->size()));
}

// The table is built once in a function static, with the geometry properties first and then the
// entries in the order given. The lambdas fix type and default: integer entries default to 0, and
// text entries default to empty and are stored only when changed. MaxValue and MinValue are always
// stored, and MaxLength only when changed. Cursor offers TLESymbols::cursors() as its named
// values.
const TLEPropertyTable &TLEMaskEdit::publishedProperties() const {
    using T = TLEMaskEdit;
    using P = TLEPropType;
    using S = TLEStorage;
    const auto integer = [](QString name, TLEStorage storage, auto getter, auto setter) {
        return tleProperty<T>(std::move(name), P::Integer, storage, 0, getter, setter);
    };
    const auto text = [](QString name, auto getter, auto setter) {
        return tleProperty<T>(std::move(name), P::String, S::IfChanged, QString(), getter, setter);
    };
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            tleProperty<T>(u"Cursor"_s, P::Integer, S::IfChanged, crDefault, &T::elementCursor,
                           &T::setElementCursor, &TLESymbols::cursors()),
            hintProperty(),
            enabledProperty(),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            parentCBProperty(S::Always),
            integer(u"MaxValue"_s, S::Always, &T::maxValue, &T::setMaxValue),
            integer(u"MinValue"_s, S::Always, &T::minValue, &T::setMinValue),
            integer(u"MaxLength"_s, S::IfChanged, &T::maxLength, &T::setMaxLength),
            text(u"MaskValue"_s, &T::maskValue, &T::setMaskValue),
            text(u"CheckValue"_s, &T::checkValue, &T::setCheckValue),
            tleProperty<T>(u"DigitValue"_s, P::Boolean, S::Always, true, &T::digitValue,
                           &T::setDigitValue),
            text(u"Separator"_s, &T::separator, &T::setSeparator),
            text(u"Space"_s, &T::space, &T::setSpace),
            tleProperty<T>(u"SpaceFirst"_s, P::Boolean, S::Always, false, &T::spaceFirst,
                           &T::setSpaceFirst),
            tleProperty<T>(u"NullStr"_s, P::Boolean, S::Always, false, &T::nullStr, &T::setNullStr),
        });
    return table;
}
