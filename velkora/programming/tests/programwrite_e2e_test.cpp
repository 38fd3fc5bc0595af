// "&Записать" (F7) of a programming window against the virtual meter on a pseudo-terminal,
// through the program's own host exports, as Velkora writes a meter: what was ticked goes in and
// a read shows it; a write that the meter cuts short says which lines went in.
#include "programformstesting.h"

#include "metersim/faultplan.h"
#include "metersim/virtualmeter.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/session/exchangesession.h"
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
    EXPECT_EQ(result.headline, "Программирование завершено!");
    EXPECT_TRUE(result.notes.startsWith("Время компьютера при записи: TIME_("))
        << result.notes.toStdString();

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
    EXPECT_EQ(result.headline, "Программирование завершено с ошибками!");
    ASSERT_EQ(result.rows.size(), 1);
    EXPECT_TRUE(result.rows.first().startsWith("SPEED(06) | ERR15 - недопустимое значение"))
        << result.rows.first().toStdString();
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
    EXPECT_TRUE(result.headline.startsWith("Программирование прервано!"));
    // The meter kept MOSUM before its answer was lost: unconfirmed, not "not written".
    EXPECT_EQ(
        result.rows,
        (QStringList{"MOSUM(04) | Без подтверждения: ответ не получен, параметр мог быть записан",
                     "TAVER(10) | Не записан: обмен прерван"}));
    EXPECT_EQ(mMeter.values("TRSUM"), QList<QByteArray>{"01"});
    EXPECT_EQ(mMeter.values("MOSUM"), QList<QByteArray>{"04"});
    EXPECT_EQ(mMeter.values("TAVER"), QList<QByteArray>{"30"});
}

// A form of one type is not written into a meter of another: only the sign-on goes out.
TEST_F(ProgramWrite, FormOfAnotherTypeIsRefusedWithBothTypes) {
    TProgramForm *form = openNew("KX220Mv02");
    ASSERT_NE(form, nullptr);
    tick(*form, "TAVER", "15");
    QString error;
    answerMessage(&error);
    writeActive();
    EXPECT_TRUE(error.startsWith("ERR470")) << error.toStdString();
    EXPECT_TRUE(error.contains("KX220Mv02") && error.contains("kx410v6_3")) << error.toStdString();
    EXPECT_EQ(mMeter.values("TAVER"), QList<QByteArray>{"30"});
}

// Escape in the middle of a tariff write: the result window says what went in and what did not.
TEST_F(ProgramWrite, CancelledScheduleWriteListsWhatWentInAndWhatDidNot) {
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    form->editor().fill({"GRF01(06:00:01)", "GRF01(07:00:02)", "GRF01(08:00:03)", "GRF01(09:00:02)",
                         "GRF01(10:00:01)", "GRF01(11:00:02)", "GRF01(12:00:03)",
                         "GRF01(13:00:01)"});
    tick(*form, "GRF");
    int writes = 0;
    QObject::connect(&mMain->session(), &ExchangeSession::lineTraffic, form,
                     [this, &writes](const QByteArray &bytes, bool sent) {
                         // As Escape would: from the event loop, after the frame went out.
                         if (sent && bytes.contains("\x01W1\x02") && ++writes == 4)
                             QMetaObject::invokeMethod(
                                 &mMain->session(), [this] { mMain->session().cancel(); },
                                 Qt::QueuedConnection);
                     });
    ResultWindow result;
    QString confirmation;
    answerMessage(&confirmation, true, [&result] { readResultWindow(&result); });
    writeActive();
    EXPECT_EQ(confirmation, "В счетчик будут записаны:\r\nГрафики тарификации (GRF): 1\r\n"
                            "Продолжить?");
    EXPECT_TRUE(result.headline.startsWith("Программирование отменено!"))
        << result.headline.toStdString();
    const int accepted = result.accepted.toInt();
    EXPECT_GE(accepted, 2);
    EXPECT_LE(accepted, 4);
    EXPECT_EQ(result.rows.size(), 8 - accepted);
    // What the window says went in is what the meter holds.
    const QList<QByteArray> stored = *mMeter.values("GRF01");
    const QStringList sent{"06:00:01", "07:00:02", "08:00:03", "09:00:02"};
    for (int point = 0; point < accepted; ++point)
        EXPECT_EQ(stored.at(point), sent.at(point).toLatin1()) << point;
    EXPECT_NE(stored.at(accepted), "10:00:01");
}

} // namespace
