#pragma once

#include "elements/contract/tleelement.h"
#include "elements/contract/tleenums.h"

#include <QByteArray>

// An element class with a published property of every kind, registered under "TLEFixture" by
// useFixtureElements(). Its Address setter changes the caption, as a report label's does, so that
// the order in which a layout sets properties shows.
class TLEFixture : public TLEElement {
    Q_OBJECT

public:
    TLEFixture();
    ~TLEFixture() override;

    const TLEPropertyTable &publishedProperties() const override;
    // Fixtures alive now: a read that fails must leave none behind.
    static int liveInstances();

    const QString &caption() const { return mCaption; }
    void setCaption(const QString &caption) { mCaption = caption; }
    const TLEFont &font() const { return mFont; }
    void setFont(const TLEFont &font);
    const QString &address() const { return mAddress; }
    void setAddress(const QString &address);
    int number() const { return mNumber; }
    void setNumber(int number) { mNumber = number; }
    int minValue() const { return mMinValue; }
    void setMinValue(int minValue) { mMinValue = minValue; }
    QChar separator() const { return mSeparator; }
    void setSeparator(QChar separator) { mSeparator = separator; }
    const QStringList &itemslist() const { return mItemslist; }
    void setItemslist(const QStringList &items) { mItemslist = items; }
    TLE::TTimeDate timeDate() const { return mTimeDate; }
    void setTimeDate(TLE::TTimeDate timeDate) { mTimeDate = timeDate; }
    const TLEPen &pen() const { return mPen; }
    void setPen(const TLEPen &pen) { mPen = pen; }
    TColor color() const { return mColor; }
    void setColor(TColor color) { mColor = color; }
    bool numData() const { return mNumData; }
    void setNumData(bool numData) { mNumData = numData; }
    // Font setter calls, for the tests of dotted font entries.
    int fontChanges() const { return mFontChanges; }

private:
    QString mCaption;
    TLEFont mFont;
    QString mAddress;
    int mNumber = 1;
    int mMinValue = 0;
    QChar mSeparator;
    QStringList mItemslist;
    TLE::TTimeDate mTimeDate = TLE::tdTime;
    TLEPen mPen;
    TColor mColor = clBtnFace;
    bool mNumData = true;
    int mFontChanges = 0;
};

// Registers TLEFixture (once per program).
void useFixtureElements();

// The stream of a layout text; aborts on a text error, which is a fault of the test itself.
QByteArray compiledText(QStringView text);
