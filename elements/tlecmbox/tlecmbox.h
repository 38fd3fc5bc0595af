#pragma once

#include "elements/contract/tleelement.h"

class QComboBox;

// A drop-down choice of a programming page (the user picks, never types). Itemslist holds the
// choices as the layout gives them; Items the lines the drop-down shows, filled from Itemslist
// when the element is activated. The value written is the chosen text, or (NumData) the chosen
// position plus Increment with at least MaskValue digits.
class TLECmbox : public TLEElement {
    Q_OBJECT

public:
    TLECmbox();

    const TLEPropertyTable &publishedProperties() const override;

    QStringList items() const;
    // Replaces the shown lines; nothing is selected afterwards.
    void setItems(const QStringList &items);
    // Unchanged: nothing. 0 clears Items; 1 adds the Itemslist lines and selects the first.
    void setActive(int active) override;
    // Unchanged: nothing. 0 clears Items; 1 adds the Itemslist lines.
    void setActSave(int actSave) override;
    bool numData() const { return mNumData; }
    void setNumData(bool numData) { mNumData = numData; }
    int maskValue() const { return mMaskValue; }
    void setMaskValue(int maskValue) { mMaskValue = maskValue; }
    int increment() const { return mIncrement; }
    void setIncrement(int increment) { mIncrement = increment; }
    QString sItemList() const;
    const QStringList &itemslist() const { return mItemslist; }
    // As a layout fills the list, line by line: Items stays as it is.
    void fillItemslist(const QStringList &lines) { mItemslist = lines; }
    // Whole-list assignment (the designer's list editor): with ActSave non-zero Items shows the
    // new lines at once.
    void assignItemslist(const QStringList &lines);

    // The 0-based chosen line, -1 for none.
    int currentIndex() const;
    void setCurrentIndex(int index);
    // The chosen line's text; empty for none.
    QString currentText() const;
    // The first line of Items equal to `text`, or -1.
    int indexOf(const QString &text) const;
    int count() const;

    // Appends prefix + value + suffix: the chosen text, or (NumData) the position plus Increment
    // padded with zeros to MaskValue digits. With no line chosen and `save` clear the user is told
    // and false is returned, nothing added; in a program file (`save` set) the empty choice is
    // kept as -1 + Increment, or an empty text, which SetData gives back as no choice.
    bool gatherValue(const QString &prefix, const QString &suffix, QStringList &lines, bool save);
    // Shows the front value of `values` and removes it; false, and nothing changed, for an empty
    // list or (NumData) a value that is not an integer, which stays at the front.
    bool takeValue(QStringList &values);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QString paddedPosition(qint64 value, int digits);
    void addLines(const QStringList &lines);

    QComboBox *mCombo;
    bool mNumData = true;
    int mMaskValue = 2;
    int mIncrement = 0;
    QStringList mItemslist;
};
