#pragma once

#include "elements/contract/tleelement.h"
#include "elements/contract/tleenums.h"

// The text element of report layouts and the static caption of programming layouts: its own
// caption, or, with an Address, one value read from the meter (the Number-th answer line of the
// address, cut by SIndex/SCount and formatted under the section Address + AddAddr).
class TLELabel : public TLEElement {
    Q_OBJECT
    // Read by name by the value formatter.
    Q_PROPERTY(QString AddAddr READ addAddr)
    Q_PROPERTY(int SIndex READ sIndex)
    Q_PROPERTY(int SCount READ sCount)
    Q_PROPERTY(QChar SSeparator READ sSeparator)

public:
    TLELabel();

    const TLEPropertyTable &publishedProperties() const override;

    const QString &caption() const { return mCaption; }
    void setCaption(const QString &caption);
    const TLEFont &elementFont() const { return mFont; }
    void setElementFont(const TLEFont &font);
    bool autoSize() const { return mAutoSize; }
    void setAutoSize(bool autoSize) { mAutoSize = autoSize; }
    TLE::TAlignment alignment() const { return mAlignment; }
    void setAlignment(TLE::TAlignment alignment);
    int number() const { return mNumber; }
    void setNumber(int number) { mNumber = number; }
    int sIndex() const { return mSIndex; }
    void setSIndex(int index) { mSIndex = index; }
    int sCount() const { return mSCount; }
    void setSCount(int count) { mSCount = count; }
    QChar sSeparator() const { return mSSeparator; }
    void setSSeparator(QChar separator) { mSSeparator = separator; }
    const QString &address() const { return mAddress; }
    // A new address also sets the caption: "~" + address, or "Сообщение" when cleared.
    void setAddress(const QString &address);
    const QString &addAddr() const { return mAddAddr; }
    void setAddAddr(const QString &addAddr) { mAddAddr = addAddr; }

    static const QString kDefaultCaption;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString mCaption = kDefaultCaption;
    TLEFont mFont;
    bool mAutoSize = true;
    TLE::TAlignment mAlignment = TLE::taLeftJustify;
    int mNumber = 1;
    int mSIndex = 0;
    int mSCount = 0;
    QChar mSSeparator = QChar(0);
    QString mAddress;
    QString mAddAddr;
};
