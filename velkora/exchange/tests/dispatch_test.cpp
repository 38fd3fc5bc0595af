// The host events of the driver, delivered one by one to the exchange with a recording driver
// (no meter): what each does to the exchange state, the data buffer, the control window and
// which message it shows.
#include "exchangetesting.h"

#include "meterlink/meterlink.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/exchange/exchangesources.h"
#include "velkora/exchange/tcontrolform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tportconfigform.h"
#include "velkora/exchange/tprogrepform.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using Operation = ExchangeState::Operation;

// How each table row starts an exchange before its one event is delivered.
enum class Start { FullRead, Programming, Information };

// One table row: the event's code, value and text, and what the exchange must look like after it.
struct EventCase {
    const char *name;
    Start start;
    int code;
    int value;
    const char *text;
    bool bufferFlagsAfter; // both flags, set to true before the event
    Operation operationAfter;
    bool controlOpenAfter;
    const char *messageKind = nullptr; // null: no message
    const char *message = nullptr;     // UTF-8
};

// Runs one test per row of kEvents on a fresh exchange fixture.
class HostEventTable : public ExchangeFixture, public ::testing::WithParamInterface<EventCase> {
protected:
    // Turns the ident dialog off, then starts the row's operation. The buffer flags are forced
    // true and the messages cleared afterwards, so the test sees only what the single event
    // changes.
    void SetUp() override {
        makeExchange();
        mHost->options.identDialog = false;
        switch (GetParam().start) {
        case Start::FullRead:
            mExchange->readMeter();
            break;
        case Start::Programming:
            mExchange->program({QStringLiteral("TAVER(30)")});
            break;
        case Start::Information:
            mExchange->information();
            break;
        }
        // Set after the start, so that whatever starting the operation did to the flags is
        // overwritten.
        mHost->buffer.filled = true;
        mHost->buffer.modified = true;
        mHost->messages.clear();
    }
};

// Delivers one event and checks both buffer flags, the operation, whether the control window still
// exists, and then either exactly one message of the row's kind and text or none at all.
TEST_P(HostEventTable, UpdatesStateBufferAndControlWindow) {
    const EventCase &row = GetParam();
    event(row.code, row.value, QByteArray(row.text));
    EXPECT_EQ(mHost->buffer.filled, row.bufferFlagsAfter);
    EXPECT_EQ(mHost->buffer.modified, row.bufferFlagsAfter);
    EXPECT_EQ(mExchange->state().operation, row.operationAfter);
    EXPECT_EQ(mExchange->controlForm() != nullptr, row.controlOpenAfter);
    if (row.messageKind) {
        ASSERT_EQ(mHost->messages.size(), 1);
        EXPECT_EQ(mHost->messages[0].kind, QString::fromLatin1(row.messageKind));
        EXPECT_EQ(mHost->messages[0].text, QString::fromUtf8(row.message));
    } else {
        EXPECT_TRUE(mHost->messages.isEmpty());
    }
}

// In a full read every event here but Acknowledge clears both buffer flags; in programming and
// information sessions they stay set. Error events end the operation and close the control window
// with one error message. Receive-error code 6 yields two reason lines, while code 0 gives the
// single line about being unable to receive. CollectorDone closes the window with an information
// message yet leaves the operation FullRead.
const EventCase kEvents[] = {
    {"FrameSent", Start::FullRead, EvFrameSent, 0, "/?!\r\n", false, Operation::FullRead, true},
    {"ChunkReceived", Start::FullRead, EvChunkReceived, 0, "/KXM5", false, Operation::FullRead,
     true},
    {"SignOnAnswer", Start::FullRead, EvSignOnAnswer, 0, "kx410v6_3", false, Operation::FullRead,
     true},
    {"SpeedChanged", Start::FullRead, EvSpeed, 5, "", false, Operation::FullRead, true},
    {"Acknowledge", Start::FullRead, EvAcknowledge, 0, "", true, Operation::FullRead, true},
    {"AskPasswordIsLeftToTheDriver", Start::Programming, EvAskPassword, 0, "(00000001)", true,
     Operation::Programming, true},
    {"ReceiveErrorMask", Start::FullRead, EvReceiveError, 0x0006, "", false, Operation::None, false,
     "error",
     "ERR140\r\nОшибка приема данных! (Код 6)\r\nПереполнение буфера. Следующий символ "
     "потерян!\r\nАппаратные средства обнаруживали ошибку четности!\r\n"},
    // A write or an information session that fails leaves the data buffer as it was.
    {"ReceiveErrorShort", Start::Programming, EvReceiveError, 0, "", true, Operation::None, false,
     "error", "ERR140\r\nОшибка приема данных! (Код 0)\r\nНевозможно принять данные!"},
    {"NoAnswer", Start::FullRead, EvNoAnswer, 0, "", false, Operation::None, false, "error",
     "ERR120\r\nНет ответа от устройства!"},
    {"ProtocolErrorCheckCode", Start::Programming, EvProtocolError, 30, "", true, Operation::None,
     false, "error", "ERR130\r\nОшибка протокола обмена!\r\nКод: 30 (Ошибка контрольной суммы!)"},
    {"MeterErrorInSession", Start::Information, EvProtocolError, 112, "", true, Operation::None,
     false, "error",
     "ERR130\r\nОшибка протокола обмена!\r\nКод: 112 (счетчик ответил ошибкой ERR12)"},
    {"CollectorProgrammed", Start::FullRead, EvCollectorDone, 0, "", false, Operation::FullRead,
     false, "information", "УСД запрограммировано!"},
};
// Each instance is named after its row's name field, so a failing case shows by name.
INSTANTIATE_TEST_SUITE_P(Events, HostEventTable, ::testing::ValuesIn(kEvents),
                         [](const auto &info) { return std::string(info.param.name); });

// Fixture for single scenarios, with the ident dialog off as in the table.
class Dispatch : public ExchangeFixture {
protected:
    void SetUp() override {
        makeExchange();
        mHost->options.identDialog = false;
    }
    // Runs the programming result window's checks in place of showing it.
    void inspectReport(std::function<void(TProgRepForm &)> check) {
        // The runner takes the place of showing any dialog. A dialog that is not a TProgRepForm
        // fails the test, and each report raises mReports so the test can check that it ran
        // exactly once.
        mExchange->setDialogRunner([this, check](QDialog &dialog) {
            auto *report = qobject_cast<TProgRepForm *>(&dialog);
            EXPECT_NE(report, nullptr);
            if (report) {
                ++mReports;
                check(*report);
            }
            return 0;
        });
    }
    int mReports = 0;
};

// Three readout lines that the driver hands back as the parsed answer in the full-read tests.
const QStringList kReadout = {QStringLiteral("IDPAS(41000123)"), QStringLiteral("ET0PE(1.5)"),
                              QStringLiteral("(2.5)")};

// The read asks the driver for one readout. Its end stores the lines and the sign-on type in the
// buffer, marks it filled and modified, asks about the report, closes the open preview kind before
// the single report, and ends the operation with the control window gone.
TEST_F(Dispatch, FullReadFillsTheBufferAndAsksForTheReport) {
    mExchange->readMeter();
    EXPECT_EQ(mDriver->calls, QStringList{QStringLiteral("readout  1")});
    event(EvSignOnAnswer, 0, "kx410v6_3");
    const QStringList failures;
    event(EvFinished, 0, "IDPAS(41000123)\r\n", &kReadout, nullptr);
    EXPECT_EQ(mHost->buffer.lines, kReadout);
    EXPECT_EQ(mHost->buffer.meterType, QStringLiteral("kx410v6_3"));
    EXPECT_TRUE(mHost->buffer.filled);
    EXPECT_TRUE(mHost->buffer.modified);
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("question")),
              QStringList{QStringLiteral("Вывести отчет параметров?")});
    EXPECT_EQ(mHost->closedKinds, QStringList{QStringLiteral("TPreviewForm")});
    EXPECT_EQ(mHost->bufferReports, 1);
    EXPECT_EQ(mExchange->state().operation, Operation::None);
    EXPECT_EQ(mExchange->controlForm(), nullptr);
}

// With reportAfterRead off nothing is asked and no report made, and the operation stays FullRead
// after the end.
TEST_F(Dispatch, FullReadWithoutReportOpensNothingAndStaysAFullRead) {
    mHost->options.reportAfterRead = false;
    mExchange->readMeter();
    event(EvFinished, 0, {}, &kReadout, nullptr);
    EXPECT_EQ(mHost->buffer.lines, kReadout);
    EXPECT_TRUE(mHost->buffer.filled);
    EXPECT_TRUE(mHost->messages.isEmpty());
    EXPECT_EQ(mHost->bufferReports, 0);
    EXPECT_EQ(mExchange->state().operation, Operation::FullRead);
}

// Answering No to the report question closes no preview, makes no report and also leaves the
// operation FullRead.
TEST_F(Dispatch, FullReadReportRefusedInTheQuestion) {
    mHost->questionAnswer = false;
    mExchange->readMeter();
    event(EvFinished, 0, {}, &kReadout, nullptr);
    EXPECT_EQ(mHost->bufferReports, 0);
    EXPECT_TRUE(mHost->closedKinds.isEmpty());
    EXPECT_EQ(mExchange->state().operation, Operation::FullRead);
}

// Ten requests with two refusals: the report shows 8 accepted and 2 ignored, and the refusal list
// is enabled.
TEST_F(Dispatch, ProgrammingResultCountsAcceptedAndIgnoredDataSets) {
    QStringList requests;
    for (int i = 0; i < 10; ++i)
        requests.append(QStringLiteral("PAR%1(1)").arg(i));
    mExchange->program(requests);
    EXPECT_EQ(mExchange->state().operation, Operation::Programming);
    inspectReport([](TProgRepForm &report) {
        EXPECT_EQ(report.windowTitle(), QStringLiteral("Программирование завершено"));
        // 8 is the 10 requests minus the 2 entries in failures.
        EXPECT_EQ(report.findChild<QLabel *>(QStringLiteral("OkParLabel"))->text(), u"8");
        EXPECT_EQ(report.findChild<QLabel *>(QStringLiteral("CancelParLabel"))->text(), u"2");
        EXPECT_TRUE(report.findChild<QPushButton *>(QStringLiteral("OpenListBtn"))->isEnabled());
        QTableWidget *grid = report.errorList();
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("PAR3(1)"));
        // The meter's answer with its meaning.
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("ERR13 - параметр только для чтения"));
        EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("PAR7(1)"));
        // Split at the first separator only.
        EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("<Нет описания>~~~x"));
    });
    const QStringList none;
    // Each failure is the request, "~~~", then the meter's answer; "(ERR13" appears in the report
    // with its meaning.
    const QStringList failures = {QStringLiteral("PAR3(1)~~~(ERR13"),
                                  QStringLiteral("PAR7(1)~~~<Нет описания>~~~x")};
    // The finished event carries no answers and these failures, which the state keeps after the
    // end.
    event(EvFinished, 0, {}, &none, &failures);
    EXPECT_EQ(mReports, 1);
    EXPECT_EQ(mExchange->state().failures, failures);
    EXPECT_EQ(mExchange->state().operation, Operation::None);
    EXPECT_EQ(mExchange->controlForm(), nullptr);
}

// With no refusals the count is the one request and the list button stays disabled.
TEST_F(Dispatch, ProgrammingWithoutRefusalsHasNoDetails) {
    mExchange->program({QStringLiteral("TAVER(30)")});
    inspectReport([](TProgRepForm &report) {
        EXPECT_EQ(report.findChild<QLabel *>(QStringLiteral("OkParLabel"))->text(), u"1");
        EXPECT_FALSE(report.findChild<QPushButton *>(QStringLiteral("OpenListBtn"))->isEnabled());
    });
    const QStringList none;
    event(EvFinished, 0, {}, &none, &none);
    EXPECT_EQ(mReports, 1);
}

// The password dialog is offered the stored password. Rejecting it sends nothing and opens no
// control window; accepting sends the typed password to the driver.
TEST_F(Dispatch, ProgrammingAsksThePasswordAndStopsOnCancel) {
    mHost->options.passwordDialog = true;
    mHost->options.password = QStringLiteral("503218");
    QString offered;
    mExchange->setDialogRunner([&](QDialog &dialog) {
        if (auto *box = qobject_cast<QInputDialog *>(&dialog))
            offered = box->textValue();
        return int(QDialog::Rejected);
    });
    mExchange->program({QStringLiteral("TAVER(30)")});
    EXPECT_EQ(offered, QStringLiteral("503218"));
    EXPECT_TRUE(mDriver->calls.isEmpty());
    EXPECT_EQ(mExchange->controlForm(), nullptr);

    mExchange->setDialogRunner([](QDialog &dialog) {
        if (auto *box = qobject_cast<QInputDialog *>(&dialog))
            box->setTextValue(QStringLiteral("111111"));
        return int(QDialog::Accepted);
    });
    mExchange->program({QStringLiteral("TAVER(30)")});
    EXPECT_EQ(mDriver->calls,
              QStringList{QStringLiteral("program TAVER(30) password 111111 ask 1")});
}

// With the driver refusing to start, each command shows ERR110: the read says it cannot pass data
// to the port, programming and information say they cannot write it.
TEST_F(Dispatch, StartFailuresShowTheirTextAndCloseTheControlWindow) {
    mDriver->accept = false;
    mExchange->readMeter();
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR110\r\nНевозможно передать данные в порт!")});
    EXPECT_EQ(mExchange->controlForm(), nullptr);

    mHost->messages.clear();
    mExchange->program({QStringLiteral("TAVER(30)")});
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR110\r\nНевозможно записать данные в порт!")});
    // The operation stays FullRead from the read that failed to start; the programming that failed
    // does not replace it.
    EXPECT_EQ(mExchange->state().operation, Operation::FullRead);

    mHost->messages.clear();
    mExchange->information();
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR110\r\nНевозможно записать данные в порт!")});
}

// The first item is the configuration name; with no request after it ERR150 is shown and nothing
// is sent.
TEST_F(Dispatch, SelectiveReadWithoutRequestsSendsNothing) {
    mExchange->selectiveRead({QStringLiteral("kx410v6_3")});
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR150\r\nНет данных для чтения!")});
    EXPECT_TRUE(mDriver->calls.isEmpty());
    EXPECT_EQ(mExchange->controlForm(), nullptr);
}

// The first item names the configuration and the rest go to the driver in one "read some" call.
// The result view gets the answers, the name and the failures, and the answers also land in the
// buffer.
TEST_F(Dispatch, SelectiveReadShowsItsAnswersWithTheConfigurationName) {
    QStringList shownLines, shownFailures;
    QString shownName;
    mExchange->setResultViews(
        {[&](const QStringList &lines, const QString &name, const QStringList &failures) {
             shownLines = lines;
             shownName = name;
             shownFailures = failures;
         },
         {}});
    mExchange->selectiveRead(
        {QStringLiteral("Энергия"), QStringLiteral("ET0PE()"), QStringLiteral("ABCDE()")});
    EXPECT_EQ(mDriver->calls, QStringList{QStringLiteral("read some ET0PE() ABCDE()")});
    const QStringList answers = {QStringLiteral("ET0PE(1.5)")};
    const QStringList failures = {QStringLiteral("ABCDE()~~~(ERR12")};
    event(EvFinished, 0, {}, &answers, &failures);
    EXPECT_EQ(shownLines, answers);
    EXPECT_EQ(shownName, QStringLiteral("Энергия"));
    EXPECT_EQ(shownFailures, failures);
    EXPECT_EQ(mHost->buffer.lines, answers);
}

// A selective-read window as the later selection window will offer itself.
class SelectionWindow : public QWidget, public SelectionSource {
public:
    // The first item is the meter type, as in the lists passed to the read commands.
    QStringList selectedParameters() const override {
        return {QStringLiteral("kx410v6_3"), QStringLiteral("TIME_()")};
    }
};

// Without an active selection window reading sends nothing and the host's selectionActive and
// writeReady stay false; once a SelectionWindow is the active MDI child, its list is read.
TEST_F(Dispatch, SelectionCommandsTakeTheActiveSelectionWindow) {
    mExchange->readSelection();
    EXPECT_FALSE(mHost->selectionActive);
    EXPECT_TRUE(mDriver->calls.isEmpty());
    mExchange->writeMeter();
    EXPECT_FALSE(mHost->writeReady);

    mHost->show();
    QMdiSubWindow *child = mHost->clientArea()->addSubWindow(new SelectionWindow);
    child->show();
    mHost->clientArea()->setActiveSubWindow(child);
    mExchange->readSelection();
    EXPECT_EQ(mDriver->calls, QStringList{QStringLiteral("read some TIME_()")});
}

// A quick read sends one raw command frame per request and collects each raw answer. After the
// last one the result view gets every answer with the type name, the operation ends, the control
// window closes and the buffer stays untouched.
TEST_F(Dispatch, QuickReadSendsOneFrameARequestAndCollectsTheAnswers) {
    QStringList shownLines;
    QString shownName;
    mExchange->setResultViews(
        {[&](const QStringList &lines, const QString &name, const QStringList &) {
             shownLines = lines;
             shownName = name;
         },
         {}});
    mExchange->quickRead(
        {QStringLiteral("kx410v6_3"), QStringLiteral("TIME_()"), QStringLiteral("DATE_()")});
    EXPECT_EQ(mExchange->state().operation, Operation::QuickRead);
    ASSERT_NE(mExchange->controlForm(), nullptr);
    // The first frame goes out only once posted events have run.
    letPostedEventsRun();
    EXPECT_EQ(mDriver->calls,
              QStringList{QStringLiteral("command %2F%3F%21%01R1%02TIME_%28%29%03")});
    event(EvRawAnswer, 0, "TIME_(12:30:00)");
    letPostedEventsRun();
    // The first answer brings the second request's frame.
    EXPECT_EQ(mDriver->calls.size(), 2);
    event(EvRawAnswer, 0, "DATE_(03.24.12.25)");
    letPostedEventsRun();
    EXPECT_EQ(shownLines, (QStringList{QStringLiteral("TIME_(12:30:00)"),
                                       QStringLiteral("DATE_(03.24.12.25)")}));
    EXPECT_EQ(shownName, QStringLiteral("kx410v6_3"));
    EXPECT_EQ(mExchange->state().operation, Operation::None);
    EXPECT_EQ(mExchange->controlForm(), nullptr);
    // The answers stand in their window; the data buffer is left as it was.
    EXPECT_FALSE(mHost->buffer.filled);
}

// A type with no requests shows ERR540, and no frame goes out even after posted events run.
TEST_F(Dispatch, QuickReadOfAnEmptySelection) {
    mExchange->quickRead({QStringLiteral("kx410v6_3")});
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR540\r\nНет данных!")});
    letPostedEventsRun();
    EXPECT_TRUE(mDriver->calls.isEmpty());
}

// When the exchange is marked as being for a plug-in, the finished text and failures go to the
// plug-in receiver, the buffer and the report are left alone, and the mark is cleared afterwards.
TEST_F(Dispatch, ResultsForAPlugInGoToItsReceiverNotTheBuffer) {
    QByteArray received;
    QStringList receivedFailures;
    mExchange->setPluginReceivers({{}, [&](const QByteArray &text, const QStringList &failures) {
                                       received = text;
                                       receivedFailures = failures;
                                   }});
    mHost->buffer.lines = {QStringLiteral("kept")};
    mExchange->readMeter();
    mExchange->setFromPlugin(true);
    const QStringList failures = {QStringLiteral("X()~~~(ERR12")};
    // The text is 11 bytes with a NUL inside, so its length is given explicitly.
    event(EvFinished, 0, QByteArray("NUMBER(1)\0x", 11), &kReadout, &failures);
    // The receiver gets the NUL turned into byte 0x13.
    EXPECT_EQ(received, QByteArray("NUMBER(1)\x13x"));
    EXPECT_EQ(receivedFailures, failures);
    // The plug-in's data is not the program's: the data buffer keeps its lines and is not
    // marked filled by it.
    EXPECT_EQ(mHost->buffer.lines, QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(mHost->buffer.filled);
    EXPECT_FALSE(mExchange->state().fromPlugin);
    EXPECT_EQ(mHost->bufferReports, 0);
}

// With the monitor option on, the read checks the monitor menu item. Transmitted counts the 5
// bytes of "/?!\r\n" and received sums the two chunks, 5 + 11 = 16.
TEST_F(Dispatch, CountersAndMonitorFollowTheFrames) {
    mHost->options.monitor = true;
    mExchange->readMeter();
    EXPECT_TRUE(mHost->monitorMenuItem()->isChecked());
    event(EvFrameSent, 0, "/?!\r\n");
    event(EvChunkReceived, 0, "/KXM5");
    event(EvChunkReceived, 0, "kx410v6_3\r\n");
    EXPECT_EQ(mExchange->state().transmitted, 5);
    EXPECT_EQ(mExchange->state().received, 16);
    TControlForm *control = mExchange->controlForm();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->findChild<QLabel *>(QStringLiteral("TransmitLabel"))->text(), u"5");
    EXPECT_EQ(control->findChild<QLabel *>(QStringLiteral("CountLabel"))->text(), u"16");
    EXPECT_EQ(control->findChild<QLabel *>(QStringLiteral("ActionLabel"))->text(),
              QStringLiteral("Считывание всех параметров..."));
    // Below a line naming the exchange.
    const QStringList lines = mExchange->monitor()->text().split(QLatin1Char('\n'));
    // Five lines: the heading, the sent frame, an empty line, both received chunks joined on one
    // line, and the empty part after the final newline.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("---- "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Считывание всех параметров...")));
    EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')), QStringLiteral(">/?!\n\n</KXM5kx410v6_3\n"));

    // With the monitor item off the frames are not shown.
    mHost->monitorMenuItem()->setChecked(false);
    event(EvFrameSent, 0, "B0");
    EXPECT_FALSE(mExchange->monitor()->text().contains(QStringLiteral("B0")));
}

// The speed event's value is taken from the port configuration's start-speed list: value 5 shows
// as "9600 " with its trailing space, and the port label shows the configured port.
TEST_F(Dispatch, WorkingSpeedComesFromTheStartSpeedList) {
    mExchange->createPortConfig({QStringLiteral("ttyS0")});
    mExchange->readMeter();
    event(EvSpeed, 5);
    EXPECT_EQ(
        mExchange->controlForm()->findChild<QLabel *>(QStringLiteral("WorkBaudLabel"))->text(),
        QStringLiteral("9600 "));
    EXPECT_EQ(mExchange->controlForm()->findChild<QLabel *>(QStringLiteral("PortLabel"))->text(),
              QStringLiteral("ttyS0"));
}

// A raw answer with no quick read running goes to the answer view and leaves the buffer unfilled.
TEST_F(Dispatch, RawAnswerOutsideAQuickReadGoesToTheAnswerView) {
    QString shown;
    mExchange->setResultViews({{}, [&](const QString &text) { shown = text; }});
    event(EvRawAnswer, 0, "SNUMB(0123456)");
    EXPECT_EQ(shown, QStringLiteral("SNUMB(0123456)"));
    EXPECT_FALSE(mHost->buffer.filled);
}

// A meter error in the information session makes the exchange close the session it opened.
TEST_F(Dispatch, MeterErrorInTheInformationSessionEndsTheSession) {
    mExchange->information();
    event(EvProtocolError, 112);
    EXPECT_EQ(mDriver->calls,
              (QStringList{QStringLiteral("open session"), QStringLiteral("close session")}));
}

} // namespace
