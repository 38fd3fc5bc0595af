#pragma once

#include "elements/contract/tleelement.h"

// The list element of report layouts: CNumber consecutive answer lines of one address, from the
// Number-th, each cut by SIndex/SCount/SSeparator and formatted under the section
// Address + AddAddr. In the designer face (Active 0) it shows CNumber sample lines; in the
// neutral state (-1), in which it is created and read, its setters leave the geometry alone.
class TLEListBox : public TLEElement {
    Q_OBJECT
    // Read by name by the value formatter.
    Q_PROPERTY(QString AddAddr READ addAddr)
    Q_PROPERTY(int SIndex READ sIndex)
    Q_PROPERTY(int SCount READ sCount)
    Q_PROPERTY(QString SSeparator READ sSeparator)

public:
    TLEListBox();

    const TLEPropertyTable &publishedProperties() const override;

    const TLEFont &elementFont() const { return mFont; }
    // In the designer face with CNumber lines, the height follows the font; notifies 1129.
    void setElementFont(const TLEFont &font);
    bool autoSize() const { return mAutoSize; }
    // Turned on, applies CNumber again as if it had changed.
    void setAutoSize(bool autoSize);
    int number() const { return mNumber; }
    void setNumber(int number) { mNumber = number; }
    int cNumber() const { return mCNumber; }
    // In the designer face resizes and refills the sample lines; notifies 1127 with the height.
    void setCNumber(int count);
    int sIndex() const { return mSIndex; }
    void setSIndex(int index) { mSIndex = index; }
    int sCount() const { return mSCount; }
    void setSCount(int count) { mSCount = count; }
    const QString &sSeparator() const { return mSSeparator; }
    void setSSeparator(const QString &separator) { mSSeparator = separator; }
    // 0 moves the lines into the module's holding list, 1 adds the held lines back.
    void setActive(int active) override;
    const QString &address() const { return mAddress; }
    void setAddress(const QString &address);
    const QString &addAddr() const { return mAddAddr; }
    void setAddAddr(const QString &addAddr) { mAddAddr = addAddr; }
    const QString &text() const { return mText; }
    // Refills the lines with CNumber copies of the text.
    void setText(const QString &text);

    // The lines the element shows.
    const QStringList &items() const { return mItems; }
    // The module-wide holding list of Active 0.
    static QStringList &holdingList();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool designerFace() const { return active() == 0; }
    void applyCNumber();
    void fitHeightToLines();
    void setItems(const QStringList &items);

    TLEFont mFont;
    bool mAutoSize = true;
    int mNumber = 1;
    int mCNumber = 1;
    int mSIndex = 0;
    int mSCount = 0;
    QString mSSeparator;
    QString mAddress;
    QString mAddAddr;
    QString mText;
    QStringList mItems;
};
