#pragma once

#include "elements/contract/tleelement.h"

#include <optional>

class QLineEdit;

// A one-line text field of a programming page for numbers and short texts (ratios, constants,
// limits, the meter password, the device address). Before a value is written the text is checked
// (emptiness, CheckValue filter, DigitValue number and MinValue..MaxValue range) and reformatted
// by MaskValue ("%d4": 25 -> 0025, "%+%d2": -5 -> -05). Separator, Space and SpaceFirst are kept
// for the designer without effect.
class TLEMaskEdit : public TLEElement {
    Q_OBJECT

public:
    TLEMaskEdit();

    const TLEPropertyTable &publishedProperties() const override;

    // The designer's cursor value (crDefault 0, crArrow -2, ...), shown over the field.
    int elementCursor() const { return mCursor; }
    void setElementCursor(int cursor);
    // Unchanged: nothing. 0 shows the arrow cursor; any other value the field's own cursor and
    // an empty field.
    void setActive(int active) override;
    int maxValue() const { return mMaxValue; }
    void setMaxValue(int value) { mMaxValue = value; }
    int minValue() const { return mMinValue; }
    void setMinValue(int value) { mMinValue = value; }
    // Most characters the user may type, 0 for no limit; texts put in by SetData are not cut.
    int maxLength() const { return mMaxLength; }
    void setMaxLength(int length);
    const QString &maskValue() const { return mMaskValue; }
    void setMaskValue(const QString &mask) { mMaskValue = mask; }
    const QString &checkValue() const { return mCheckValue; }
    void setCheckValue(const QString &filter) { mCheckValue = filter; }
    bool digitValue() const { return mDigitValue; }
    void setDigitValue(bool digit) { mDigitValue = digit; }
    const QString &separator() const { return mSeparator; }
    void setSeparator(const QString &separator) { mSeparator = separator; }
    const QString &space() const { return mSpace; }
    void setSpace(const QString &space) { mSpace = space; }
    bool spaceFirst() const { return mSpaceFirst; }
    void setSpaceFirst(bool first) { mSpaceFirst = first; }
    bool nullStr() const { return mNullStr; }
    void setNullStr(bool allowed) { mNullStr = allowed; }

    QString text() const;
    void setText(const QString &text);

    // Appends prefix + value + suffix. `save` set: the raw text, unchecked, and false (the host
    // ignores the result). `save` clear: the checked and masked value and true; on bad input the
    // element's error messages are shown, nothing is added and false is returned.
    bool gatherValue(const QString &prefix, const QString &suffix, QStringList &lines, bool save);
    // Puts the front value of `values` into the field, unchecked, and removes it; false for an
    // empty list.
    bool takeValue(QStringList &values);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The value to write, or nothing after the messages of the first failed check.
    std::optional<QString> checkedValue(const QString &text);
    bool inRange(double value) const;
    void applyLengthLimit();
    void refuse(const QString &message);

    QLineEdit *mEdit;
    int mCursor = 0;
    int mMaxValue = 0;
    int mMinValue = 0;
    int mMaxLength = 0;
    QString mMaskValue;
    QString mCheckValue;
    bool mDigitValue = true;
    QString mSeparator;
    QString mSpace;
    bool mSpaceFirst = false;
    bool mNullStr = false;
};
