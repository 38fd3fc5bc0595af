#pragma once

#include "elements/contract/tleelement.h"

#include <map>

class QListWidget;

// The check group element of programming layouts: a check list of options (ItemList) whose
// checked states are the bits of one decimal number, item 1 the lowest bit; sent as the value of
// the governing check box's address (CONDI). Object name of the list: "CheckList".
class TLEChGr : public TLEElement {
    Q_OBJECT

public:
    TLEChGr();

    const TLEPropertyTable &publishedProperties() const override;

    const QStringList &itemList() const { return mItemList; }
    // Also puts the options into the list, all unchecked.
    void setItemList(const QStringList &items);
    int digitCount() const { return mDigitCount; }
    void setDigitCount(int count) { mDigitCount = count; }
    bool binary() const { return mBinary; }
    void setBinary(bool binary) { mBinary = binary; }
    int borderStyle() const { return mBorderStyle; }
    void setBorderStyle(int style);
    TColor color() const { return mColor; }
    void setColor(TColor color);
    int columns() const { return mColumns; }
    void setColumns(int columns);
    const TLEFont &elementFont() const { return mFont; }
    void setElementFont(const TLEFont &font);
    // 1 fills the list with the options, all unchecked; 0 changes nothing.
    void setActive(int active) override;
    // 1 fills the list again, all unchecked; 0 empties it.
    void setActSave(int actSave) override;

    // GetData: with Binary, prefix + the sum of 2^i over the checked items i, zero-padded to
    // DigitCount digits, + suffix; true. Without Binary the element has no value to send: nothing
    // appended, false, and unless `save` the error box "Неверный формат параметра!".
    bool gather(const QString &prefix, const QString &suffix, QStringList &lines, bool save);
    // SetData: the first value (left on the list), a decimal number, checks item i exactly when
    // bit i is set. False, changing nothing, for an empty list, a value that is not a number, or
    // without Binary.
    bool take(const QStringList &values);

    QString aItemList() const { return {}; }
    // Toolkit properties that layouts store and nothing here acts on.
    TLEValue kept(const QString &name, const TLEValue &fallback) const;
    void keep(const QString &name, const TLEValue &value) { mKept[name] = value; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillList();

    QStringList mItemList;
    int mDigitCount = 2;
    bool mBinary = true;
    int mBorderStyle = 1;               // bsSingle
    TColor mColor = TColor(0x80000005); // clWindow
    int mColumns = 0;
    TLEFont mFont;
    std::map<QString, TLEValue> mKept;
    QListWidget *mList;
};
