/*
 * A time or date element with a field and the check box "система". Checked, the field follows
 * now(): a time ticks through a one-second timer, and a date is set once. Cleared, the field takes
 * a typed value under a time or date mask. gatherValue turns either mode into the written value
 * through timeValue or dateValue and refuses bad typed text with a message box. take loads a given
 * value and switches to typed mode, and setClockMoment can pin now() for tests.
 */
#include "elements/tletimdt/tletimdt.h"

#include "common/rudatetime.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <qdrawutil.h>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Two digits each, the first digit optional, separators kept in the text, '_' for empty places.
const QString kTimeMask = u"09:99:99;_"_s;
// Dates use the same layout as times, with dots.
const QString kDateMask = u"09.99.99;_"_s;

const QString kBadTime = u"Неверное задание формата времени!"_s;
const QString kBadDate = u"Неверное задание формата даты!"_s;

// A typed time or date of 8 characters with its first digit left out.
constexpr int kFullLength = 8;

// Any kind other than tdTime gets the date mask.
const QString &maskOf(TLE::TTimeDate kind) {
    return kind == TLE::tdTime ? kTimeMask : kDateMask;
}

} // namespace

// Starts disabled, read-only and in system mode; setActive(1) enables it.
TLETimDt::TLETimDt()
    : TLEElement({0, 1, 0, 1}), mEdit(new QLineEdit(this)), mSystem(new QCheckBox(this)),
      mClock(new QTimer(this)) {
    setBounds({0, 0, 81, 57});
    mEdit->setObjectName(u"MaskEdit"_s);
    mEdit->setGeometry(8, 8, 65, 21);
    mEdit->setEnabled(false);
    mEdit->setReadOnly(true);
    mSystem->setObjectName(u"SystemCheckBox"_s);
    mSystem->setGeometry(8, 32, 65, 17);
    mSystem->setText(u"система"_s);
    mSystem->setChecked(true);
    mSystem->setEnabled(false);
    mClock->setObjectName(u"ClockTimer"_s);
    mClock->setInterval(1000);
    connect(mClock, &QTimer::timeout, this, &TLETimDt::showClock);
    connect(mSystem, &QCheckBox::clicked, this, &TLETimDt::systemClicked);
}

QDateTime TLETimDt::now() const {
    // The default QDateTime is invalid, so the computer's clock is used until setClockMoment gives
    // a valid moment.
    return mFixedNow.isValid() ? mFixedNow : QDateTime::currentDateTime();
}

QString TLETimDt::today() const {
    return rudatetime::format(now(), u"dd.mm.yy");
}

bool TLETimDt::systemMode() const {
    return mSystem->isChecked();
}

void TLETimDt::showClock() {
    // Each tick rewrites the field from now().
    mEdit->setText(rudatetime::longTime(now().time()));
}

void TLETimDt::setMask(const QString &mask) {
    mEdit->setInputMask(mask);
}

void TLETimDt::setActive(int active) {
    // A repeated value returns early, so the clock is not restarted. Values other than 0 and 1 are
    // only stored.
    if (active == this->active())
        return;
    TLEElement::setActive(active);
    if (active == 0) {
        mEdit->setEnabled(false);
        mSystem->setEnabled(false);
        mClock->stop();
    } else if (active == 1) {
        mEdit->setEnabled(true);
        mSystem->setEnabled(true);
        if (mTimeDate == TLE::tdTime) {
            // The field shows the time at once, not only after the first tick.
            showClock();
            mClock->start();
        } else {
            mClock->stop();
            // In system mode the mask is removed so today's text shows unmasked. The mask is set
            // before the text so it applies to it.
            setMask(systemMode() ? QString() : kDateMask);
            mEdit->setText(today());
        }
    }
}

void TLETimDt::setActSave(int actSave) {
    if (actSave == this->actSave())
        return;
    TLEElement::setActSave(actSave);
    if (actSave == 0 || actSave == 1) {
        mEdit->setVisible(actSave == 1);
        mSystem->setVisible(actSave == 1);
    }
}

void TLETimDt::setTimeDate(TLE::TTimeDate timeDate) {
    // The mask changes only on a real change of kind; the running clock is left as it is.
    if (timeDate == mTimeDate)
        return;
    mTimeDate = timeDate;
    setMask(maskOf(timeDate));
}

void TLETimDt::systemClicked(bool checked) {
    // Checked makes the field read-only and follows the computer; cleared makes it editable with a
    // prefilled value.
    mEdit->setReadOnly(checked);
    if (checked)
        followComputer();
    else
        prefillTyped();
}

void TLETimDt::followComputer() {
    // No mask, so the formatted clock text is not bent by a mask.
    setMask(QString());
    if (mTimeDate == TLE::tdDate) {
        mClock->stop();
        mEdit->setText(today());
    } else {
        showClock();
        mClock->start();
    }
}

// The user edits a value prefilled with the present time or date.
void TLETimDt::prefillTyped() {
    // The timer stops before the new text goes in, so a tick cannot overwrite the prefilled value.
    mEdit->clear();
    mClock->stop();
    setMask(maskOf(mTimeDate));
    mEdit->setText(mTimeDate == TLE::tdDate ? today() : rudatetime::longTime(now().time()));
}

// The field's text; a value typed without the optional first digit gets its leading zero.
QString TLETimDt::typedText() const {
    const QString text = mEdit->text();
    // Example: "9:05:00" has 7 characters and becomes "09:05:00".
    return text.size() < kFullLength ? u'0' + text : text;
}

std::optional<QString> TLETimDt::timeValue() {
    // System mode writes now's time whatever the field shows.
    if (systemMode())
        return rudatetime::longTime(now().time());
    const std::optional<QTime> time = rudatetime::parseTime(typedText());
    if (!time) {
        refuse(kBadTime);
        return std::nullopt;
    }
    const QString value = rudatetime::longTime(*time);
    // The parsed time is written back into the field in its full form.
    mEdit->setText(value);
    return value;
}

std::optional<QString> TLETimDt::dateValue() {
    // Both modes are parsed, so today's text goes through the same check as a typed date.
    const QString text = systemMode() ? today() : typedText();
    const std::optional<QDate> date = rudatetime::parseDate(text);
    if (!date) {
        refuse(kBadDate);
        return std::nullopt;
    }
    mEdit->setText(rudatetime::format(QDateTime(*date, QTime(0, 0)), u"dd.mm.yy"));
    // The field shows the date, while the written value is meterDate's form.
    return rudatetime::meterDate(*date);
}

bool TLETimDt::take(QStringList &values) {
    if (values.isEmpty())
        return false;
    QString text = values.constFirst();
    // A date as the meter keeps it carries the day of the week in front: ww.dd.mm.yy.
    if (mTimeDate == TLE::tdDate && text.size() == kFullLength + 3 && text[2] == u'.')
        text = text.mid(3);
    const bool valid = mTimeDate == TLE::tdTime ? rudatetime::parseTime(text).has_value()
                                                : rudatetime::parseDate(text).has_value();
    if (!valid) {
        refuse(mTimeDate == TLE::tdTime ? kBadTime : kBadDate);
        return false;
    }
    // The value is taken off only after it passed the check.
    values.removeFirst();
    // The value given is the one written: the field leaves the computer's clock.
    mSystem->setChecked(false);
    mEdit->setReadOnly(false);
    mClock->stop();
    setMask(maskOf(mTimeDate));
    // Same leading zero rule as typedText.
    mEdit->setText(text.size() < kFullLength ? u'0' + text : text);
    return true;
}

bool TLETimDt::gatherValue(const QString &prefix, const QString &suffix, QStringList &lines,
                           bool save) {
    // Save mode adds nothing and reports false.
    if (save)
        return false;
    const std::optional<QString> value = mTimeDate == TLE::tdTime ? timeValue() : dateValue();
    if (!value)
        return false;
    lines.append(prefix + *value + suffix);
    return true;
}

void TLETimDt::refuse(const QString &message) {
    // A modal critical box titled with the application's display name.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, this);
    box.exec();
}

// A raised panel with its caption ".", mostly covered by the field and "система".
void TLETimDt::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // A raised one-pixel panel filled with the window brush.
    qDrawShadePanel(&painter, rect(), palette(), false, 1, &palette().brush(QPalette::Window));
    painter.drawText(rect(), Qt::AlignCenter, u"."_s);
}

const TLEPropertyTable &TLETimDt::publishedProperties() const {
    using T = TLETimDt;
    // Built once and shared. System has no setter and is never stored; it reads systemMode.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            hintProperty(),
            enabledProperty(),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            parentCBProperty(TLEStorage::Always),
            tleProperty<T>(u"TimeDate"_s, TLEPropType::Enumeration, TLEStorage::Always,
                           int(TLE::tdTime), &T::timeDate, &T::setTimeDate,
                           &TLESymbols::timeDate()),
            tleProperty<T>(u"System"_s, TLEPropType::Boolean, TLEStorage::Never, true,
                           &T::systemMode, nullptr),
        });
    return table;
}

void TLETimDt::resizeEvent(QResizeEvent *event) {
    TLEElement::resizeEvent(event);
    // Example: width 81 gives 65, and width 120 gives 104; narrower elements keep 65.
    const int inner = std::max(65, width() - 16);
    mEdit->setGeometry(8, 8, inner, 21);
    mSystem->setGeometry(8, 32, inner, 17);
}
