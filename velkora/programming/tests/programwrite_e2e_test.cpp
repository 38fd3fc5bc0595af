// "&Записать" (F7) of a programming window against the virtual meter on a pseudo-terminal,
// through the program's own host exports, as Velkora writes a meter: what was ticked goes in and
// a read shows it; a write that the meter cuts short says which lines went in.
#include "programformstesting.h"

#include "metersim/faultplan.h"
#include "metersim/virtualmeter.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/programming/tprogramform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

using ProgramWrite = ProgramWriteTest;

TEST_F(ProgramWrite, ClockDateAndPeriodGoInAndAReadShowsThem) {
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    tick(*form, "TIME_");
    tick(*form, "DATE_");
    tick(*form, "TAVER", "15");
    ResultWindow result;
    readResultWindow(&result);
    writeActive();
    EXPECT_EQ(result.accepted, "3");
    EXPECT_EQ(result.ignored, "0");

    EXPECT_EQ(mMeter.values("TAVER"), QList<QByteArray>{"15"});
    const QTime meterTime =
        QTime::fromString(QString::fromLatin1(mMeter.values("TIME_")->first()), "hh:mm:ss");
    EXPECT_LT(std::abs(meterTime.secsTo(QTime::currentTime())), 30);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(mMeter.values("DATE_")->first().mid(3).toStdString(),
              today.toString("dd.MM.yy").toStdString());

    // A full read of the meter brings the new values into the data buffer.
    readAll();
    EXPECT_TRUE(mMain->buffer().lines.contains("TAVER(15)"));
}

TEST_F(ProgramWrite, RefusedValueIsListedAndTheOthersGoIn) {
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    tick(*form, "SPEED", "19200 бод"); // above the meter's highest speed
    tick(*form, "GROU1", "ТП-5");
    ResultWindow result;
    readResultWindow(&result);
    writeActive();
    EXPECT_EQ(result.accepted, "1");
    EXPECT_EQ(result.rows, QStringList{"SPEED(06) | (ERR15)"});
    EXPECT_EQ(mMeter.values("SPEED"), QList<QByteArray>{"05"});
}

TEST_F(ProgramWrite, SilentMeterMidwaySaysWhichLinesWentIn) {
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    tick(*form, "TRSUM", "разрешен");
    tick(*form, "MOSUM", "Апрель");
    tick(*form, "TAVER", "10");
    QString error;
    QString faultError;
    const auto faults = FaultPlan::parse("silent:4", &faultError);
    ASSERT_TRUE(faults) << faultError.toStdString();
    mMeter.setFaults(*faults);
    ResultWindow result;
    answerMessage(&error, true, [&result] { readResultWindow(&result); });
    writeActive();
    EXPECT_TRUE(error.startsWith("ERR120")) << error.toStdString();
    EXPECT_EQ(result.accepted, "1");
    // The meter kept MOSUM before its answer was lost: unconfirmed, not "not written".
    EXPECT_EQ(
        result.rows,
        (QStringList{"MOSUM(04) | Без подтверждения: ответ не получен, параметр мог быть записан",
                     "TAVER(10) | Не записан: обмен прерван"}));
    EXPECT_EQ(mMeter.values("TRSUM"), QList<QByteArray>{"01"});
    EXPECT_EQ(mMeter.values("MOSUM"), QList<QByteArray>{"04"});
    EXPECT_EQ(mMeter.values("TAVER"), QList<QByteArray>{"30"});
}

} // namespace
