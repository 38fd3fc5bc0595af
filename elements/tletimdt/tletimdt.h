#pragma once

#include "elements/contract/tleelement.h"
#include "elements/contract/tleenums.h"

#include <QDateTime>

#include <optional>

class QCheckBox;
class QLineEdit;
class QTimer;

// Sets the meter's clock (tdTime) or calendar (tdDate) from a programming page: a small panel with
// a field and the check box "система". Checked, the element follows the computer's clock (a time
// element shows it running, ticking once a second) and writes the computer's time or date at the
// moment of writing; cleared, the field takes a typed value under a time or date mask. Times are
// written hh:nn:ss, dates as the day of the week and the date, ww.dd.mm.yy (ww 00 for Sunday).
class TLETimDt : public TLEElement {
    Q_OBJECT

public:
    TLETimDt();

    const TLEPropertyTable &publishedProperties() const override;

    // Unchanged: nothing. 0 disables the field and "система" and stops the clock; 1 enables
    // them and shows the running clock (time) or today's date (date).
    void setActive(int active) override;
    // Unchanged: nothing. 0 takes the field and "система" off the panel, 1 puts them back.
    void setActSave(int actSave) override;
    TLE::TTimeDate timeDate() const { return mTimeDate; }
    // A change gives the field the edit mask of the new kind.
    void setTimeDate(TLE::TTimeDate timeDate);

    // Appends prefix + value + suffix and returns true. `save` set: nothing is added and the
    // result is false (times and dates are never kept in a program file). A typed value that is
    // not a time or date: the element's message, nothing added, false.
    bool gatherValue(const QString &prefix, const QString &suffix, QStringList &lines, bool save);
    // SetData: the first value (a time hh:nn:ss, or a date dd.mm.yy, also as the meter keeps it,
    // ww.dd.mm.yy) becomes the typed value, "система" cleared, and is taken off; true. No value:
    // nothing changes, false. A value that is no time or date: the element's message, nothing
    // changes, false.
    bool take(QStringList &values);
    // Whether "система" is checked: the value written is the computer's clock at the moment of
    // writing (the run-time property System).
    bool systemMode() const;

    // A fixed moment that the element takes as now, for tests and demonstrations; an invalid
    // moment returns to the computer's clock.
    Q_INVOKABLE void setClockMoment(const QDateTime &moment) { mFixedNow = moment; }
    // The clock's tick: the current time into the field.
    Q_INVOKABLE void showClock();

protected:
    void paintEvent(QPaintEvent *event) override;
    // The field and the "система" box take the element's width.
    void resizeEvent(QResizeEvent *event) override;

private:
    QDateTime now() const;
    QString today() const;
    void systemClicked(bool checked);
    void followComputer();
    void prefillTyped();
    void setMask(const QString &mask);
    std::optional<QString> timeValue();
    std::optional<QString> dateValue();
    QString typedText() const;
    void refuse(const QString &message);

    QLineEdit *mEdit;
    QCheckBox *mSystem;
    QTimer *mClock;
    TLE::TTimeDate mTimeDate = TLE::tdTime;
    QDateTime mFixedNow;
};
