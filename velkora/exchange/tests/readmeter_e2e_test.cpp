// The exchange of the program with the real meterlink.so against the virtual meter on a
// pseudo-terminal (this program is the driver's host; DDEDataProc hands every event to the
// exchange under test). The meter is unpaced: the exchanges take only the driver's own pauses.
#include "exchangetesting.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"
#include "meterlink/tests/enginerig.h"
#include "metersim/replaymeter.h"
#include "metersim/simulatedmeter.h"
#include "metersim/virtualmeter.h"
#include "valfmt/valfmt.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/exchange/tinfoform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tprogrepform.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

using Operation = ExchangeState::Operation;

// The meter type each test runs unless start() is given another.
const QString kType = QStringLiteral("kx410v6_3");

// The readout lines the meter holds at start, its running clock left out.
QStringList expectedReadout() {
    // Builds the simulated meter from the shipped parameter table of kType and decodes its start
    // readout from Windows-1251, the lines the buffer should hold after a full read.
    const QString folder = ParamTable::defaultFolder();
    SimulatedMeter model(*ParamTable::load(ParamTable::pathOf(folder, kType)).table, 0);
    QStringList lines;
    for (const QByteArray &line : model.readoutLines(0))
        lines.append(cp1251::decode(line));
    return lines;
}

// Drops every line beginning "TIME_(", because the meter's clock moves on between building the
// model and the read, so those lines would differ.
QStringList withoutClock(QStringList lines) {
    lines.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("TIME_(")); });
    return lines;
}

// Fixture that runs the exchange with the real ExchangeDriver against a virtual meter on a
// pseudo-terminal; start() must come first in each test, and TearDown releases the driver and
// stops the meter.
class MeterExchange : public ExchangeFixture {
protected:
    // Starts the meter with `faults` and the exchange with the stored device path of its line.
    void start(const QString &faults = {}, const QString &type = kType) {
        // Only the type is set, and faults when given; every other meter option keeps its default.
        VirtualMeterOptions options;
        options.type = type;
        // A standard meter speaks the exclusive-or BCC.
        if (type == QStringLiteral("iec-standard"))
            options.config.checkCode = iec::CheckCode::Xor;
        // faults is a fault plan text such as "silent" or "corrupt", parsed into the meter's
        // configuration.
        if (!faults.isEmpty())
            options.config.faults = *FaultPlan::parse(faults, nullptr);
        mMeter = std::make_unique<VirtualMeter>(options);
        const QString device = mMeter->start();
        ASSERT_FALSE(device.isEmpty()) << mMeter->error().toStdString();
        // The host is registered with the driver before the exchange is built; TearDown's
        // PortDestroy undoes it.
        ASSERT_EQ(PortCreate("VELKORA.exe"), MlTrue16);
        makeExchange(std::make_unique<ExchangeDriver>());
        // Without the identifier prompt a read starts at once, and the monitor records every frame
        // for the checks.
        mHost->options.identDialog = false;
        mHost->options.monitor = true;
        mHost->options.password = QStringLiteral("503218");
        ASSERT_TRUE(PortSettings::saveDevice(mStore, device));
        // An empty list leaves the stored device as the only port; the asserts confirm it opened
        // with no message, the bar enabled and the status bar naming the device.
        mExchange->createPortConfig({});
        ASSERT_TRUE(mHost->messages.isEmpty()) << mHost->messages[0].text.toStdString();
        ASSERT_TRUE(mHost->controlBar()->isEnabled());
        ASSERT_EQ(mHost->status[0], device);
    }
    // PortDestroy runs before the meter stops; mMeter is null when start() failed before creating
    // it.
    void TearDown() override {
        PortDestroy();
        if (mMeter)
            mMeter->stop();
    }
    // Starts an operation and lets the event loop run until the exchange has ended.
    bool run(const std::function<void()> &operation) {
        // The spy is made before the operation, so an end signalled while operation() is still
        // running is caught and no wait follows; otherwise the event loop runs for up to 20
        // seconds.
        QSignalSpy ended(mExchange.get(), &ExchangeWindows::exchangeEnded);
        operation();
        return !ended.isEmpty() || ended.wait(20000);
    }
    // The frames the meter received, in order, that begin with prefix; the tests count them by
    // their opening bytes.
    QList<QByteArray> received(const QByteArray &prefix) const {
        QList<QByteArray> frames;
        for (const FrameLog::Entry &entry : mMeter->frames())
            if (entry.direction == FrameLog::Direction::Received && entry.bytes.startsWith(prefix))
                frames.append(entry.bytes);
        return frames;
    }
    // An exchange that ends on an error leaves exactly this one message, no operation and no
    // control form.
    void expectEndedWithError(const QString &message) {
        EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")), QStringList{message});
        EXPECT_EQ(mExchange->state().operation, Operation::None);
        EXPECT_EQ(mExchange->controlForm(), nullptr);
    }
    // A home with the shipped description of the meter type changed by `edit`.
    void useHomeWithDescription(const std::function<void(QByteArray &)> &edit) {
        // Reads the shipped description of kType from the current home, so it must run before
        // mHome is switched below.
        QFile shipped(MeterDescription::ofType(mHome, kType).path());
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray description = shipped.readAll();
        edit(description);
        // The edited copy goes to Config/Ini/<type>.ini of a temporary home; the tests call this
        // before start(), so the exchange built there uses the new mHome.
        ASSERT_TRUE(QDir(mOwnHome.path()).mkpath(QStringLiteral("Config/Ini")));
        QFile own(
            mOwnHome.filePath(QStringLiteral("Config/Ini/") + kType + QStringLiteral(".ini")));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write(description);
        mHome = mOwnHome.path();
    }

    std::unique_ptr<VirtualMeter> mMeter;
    QTemporaryDir mOwnHome;
};

// A full read with the defaults from start(): no error, the buffer matches the model's readout
// apart from the clock, and a report follows.
TEST_F(MeterExchange, FullReadFillsTheBufferAndShowsBothDirections) {
    start();
    ASSERT_TRUE(run([&] { mExchange->readMeter(); }));
    EXPECT_TRUE(mHost->messageTexts(QStringLiteral("error")).isEmpty());
    EXPECT_EQ(withoutClock(mHost->buffer.lines), withoutClock(expectedReadout()));
    EXPECT_EQ(mHost->buffer.meterType, kType);
    EXPECT_TRUE(mHost->buffer.filled);
    // Without the identifier prompt the sign-on carries no address.
    ASSERT_FALSE(received("/?").isEmpty());
    // The first sign-on frame is exactly "/?!" with CR LF.
    EXPECT_EQ(received("/?").first(), QByteArray("/?!\r\n"));
    const QString monitor = mExchange->monitor()->text();
    // Frames sent appear after ">" and frames received after "<", each on a line of its own.
    EXPECT_TRUE(monitor.contains(QStringLiteral("\n>/?!\n\n"))) << monitor.left(400).toStdString();
    EXPECT_TRUE(monitor.contains(QStringLiteral("\n</KXM5kx410v6_3\n")));
    // Windows-1251 text, control bytes by name; the bytes themselves are kept.
    EXPECT_TRUE(monitor.contains(QStringLiteral("\n<<STX>IDPAS(41000123)")));
    EXPECT_TRUE(monitor.contains(QStringLiteral("GROU1(ПС Северная)")));
    EXPECT_TRUE(monitor.contains(QStringLiteral("<ETX>")));
    EXPECT_TRUE(mExchange->monitor()->bytes().contains(
        cp1251::encodeOrReplace(QStringLiteral("\r\nGROU1(ПС Северная)\r\n"))));
    EXPECT_TRUE(mHost->monitorMenuItem()->isChecked());
    EXPECT_EQ(mExchange->controlForm(), nullptr);
    // The report of the data buffer follows.
    EXPECT_EQ(mHost->bufferReports, 1);
    EXPECT_EQ(mExchange->state().operation, Operation::None);
}

// A meter of no shipped type, read as a standard meter: its identification and OBIS rows in a
// window of their own, no report asked for, and the configured check code back afterwards.
TEST_F(MeterExchange, StandardMeterShowsItsObisRowsInAWindowOfItsOwn) {
    // The standard read changes the driver's check code for the exchange; it is saved here and
    // compared at the end to show it was put back.
    start({}, QStringLiteral("iec-standard"));
    const iec::CheckCode configured = mSession->driver().configuredCheckCode();
    ASSERT_TRUE(run([&] { mExchange->readStandardMeter(); }));
    EXPECT_TRUE(mHost->messageTexts(QStringLiteral("error")).isEmpty())
        << mHost->messageTexts(QStringLiteral("error")).join("|").toStdString();
    auto *view =
        mHost->clientArea()->findChild<QPlainTextEdit *>(QStringLiteral("StandardReadoutView"));
    ASSERT_NE(view, nullptr);
    const QString text = view->toPlainText();
    // The window starts with the manufacturer, model, speed and serial number taken from the
    // meter's identification.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Изготовитель: VKS   Модель: iec-standard   "
                                               "Скорость: 9600 бод\nЗаводской номер: 12345678")))
        << text.toStdString();
    // Each OBIS row holds the code, the value and the unit separated by spaces; the multiline
    // option lets the anchors match one row.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^1\\.8\\.0 +012345\\.678 +kWh$"),
                                                 QRegularExpression::MultilineOption)))
        << text.toStdString();
    EXPECT_TRUE(view->windowTitle().endsWith(QStringLiteral("— 12345678")));
    EXPECT_EQ(mHost->bufferReports, 0);
    EXPECT_EQ(mSession->driver().configuredCheckCode(), configured);
    EXPECT_EQ(mExchange->state().operation, Operation::None);
}

// The exclusive-or BCC chosen in the options (the options dialog hands it to the driver): a
// standard meter is read with the ordinary read command and, having no report layout, shown in
// the standard meter's window after the report question; with the sum BCC its checked readout
// is refused.
TEST_F(MeterExchange, ExclusiveOrBccOfTheOptionsReadsAStandardMeter) {
    // The Xor check code is set in the driver as the options dialog would set it, so the ordinary
    // read command accepts the standard meter's checked readout.
    start({}, QStringLiteral("iec-standard"));
    mSession->driver().setCheckCode(iec::CheckCode::Xor);
    ASSERT_TRUE(run([&] { mExchange->readMeter(); }));
    EXPECT_TRUE(mHost->messageTexts(QStringLiteral("error")).isEmpty())
        << mHost->messageTexts(QStringLiteral("error")).join("|").toStdString();
    EXPECT_TRUE(mHost->buffer.lines.contains(QStringLiteral("1.8.0(012345.678*kWh)")))
        << mHost->buffer.lines.join("|").toStdString();
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("question")),
              QStringList{QStringLiteral("Вывести отчет параметров?")});
    // The report question is asked, but no layout exists for this type, so no buffer report opens
    // and the standard window is shown instead.
    EXPECT_EQ(mHost->bufferReports, 0);
    auto *view =
        mHost->clientArea()->findChild<QPlainTextEdit *>(QStringLiteral("StandardReadoutView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Изготовитель: VKS")));

    // With the sum BCC the same readout fails its check and ends with an error.
    mSession->driver().setCheckCode(iec::CheckCode::Bcc);
    mHost->messages.clear();
    ASSERT_TRUE(run([&] { mExchange->readMeter(); }));
    EXPECT_FALSE(mHost->messageTexts(QStringLiteral("error")).isEmpty());
}

// The monitor of a read saved as a trace through its dialog plays that read again: a second read
// against the replay sends the same frames and fills the buffer as the first did.
TEST_F(MeterExchange, AMonitorTraceSavedAfterAReadReplaysIt) {
    // A first read against the live meter supplies the frames and the buffer that the replay must
    // reproduce.
    start();
    ASSERT_TRUE(run([&] { mExchange->readMeter(); }));
    ASSERT_TRUE(mHost->messageTexts(QStringLiteral("error")).isEmpty());
    const QStringList firstRead = mHost->buffer.lines;
    ASSERT_FALSE(firstRead.isEmpty());

    QTemporaryDir folder;
    // Stands in for the save dialog: it chooses the trace filter and types a name without an
    // extension, so the saved file is read.trace.
    mExchange->setDialogRunner([&](QDialog &dialog) {
        auto &files = static_cast<QFileDialog &>(dialog);
        files.selectNameFilter(QStringLiteral("Трасса обмена (*.trace)"));
        // Typed without an extension: the chosen kind's is added.
        files.selectFile(folder.filePath(QStringLiteral("read")));
        return int(QDialog::Accepted);
    });
    mHost->messages.clear();
    mExchange->saveMonitor();
    ASSERT_TRUE(mHost->messages.isEmpty()) << mHost->messages[0].text.toStdString();
    const ReplayTrace::Result trace =
        ReplayTrace::load(folder.filePath(QStringLiteral("read.trace")));
    ASSERT_TRUE(trace.trace) << trace.error.toStdString();

    // The live meter stops and a replay of the saved trace takes its place on a new line.
    mMeter->stop();
    ReplayMeter replay(*trace.trace, -1, {});
    const QString device = replay.start();
    ASSERT_FALSE(device.isEmpty()) << replay.error().toStdString();
    // The user names the replay's line in the port settings.
    mExchange->setDialogRunner([&](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("DevicePathEdit"))->setText(device);
        dialog.findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
        return int(QDialog::Accepted);
    });
    mExchange->showPortConfig();
    ASSERT_EQ(mHost->status[0], device);
    // The buffer is emptied, so the equality below proves that the replay's read filled it.
    mHost->buffer = DataBuffer();

    ASSERT_TRUE(run([&] { mExchange->readMeter(); }));
    EXPECT_TRUE(mHost->messageTexts(QStringLiteral("error")).isEmpty())
        << mHost->messageTexts(QStringLiteral("error")).join("|").toStdString();
    EXPECT_TRUE(replay.matching()) << replay.mismatch().toStdString();
    // Every step of the trace was matched by a frame of the second read.
    EXPECT_EQ(replay.framesMatched(), trace.trace->steps.size());
    EXPECT_EQ(mHost->buffer.lines, firstRead);
    EXPECT_EQ(mHost->buffer.meterType, kType);
}

// With no report after the read, nothing is asked or opened, and the operation stays FullRead
// instead of returning to None.
TEST_F(MeterExchange, FullReadWithoutReportOpensNothing) {
    start();
    mHost->options.reportAfterRead = false;
    ASSERT_TRUE(run([&] { mExchange->readMeter(); }));
    EXPECT_EQ(withoutClock(mHost->buffer.lines), withoutClock(expectedReadout()));
    EXPECT_TRUE(mHost->messages.isEmpty());
    EXPECT_EQ(mHost->bufferReports, 0);
    EXPECT_EQ(mExchange->state().operation, Operation::FullRead);
}

// Ten data sets are written: eight are accepted and the two read-only ones (SNUMB and MODEL) are
// refused with ERR13, so TAVER takes the new 15 while SNUMB keeps 0123456.
TEST_F(MeterExchange, ProgrammingReportsAcceptedAndRefusedDataSets) {
    start();
    const QStringList requests = {QStringLiteral("TRSUM(01)"),   QStringLiteral("MOSUM(04)"),
                                  QStringLiteral("MOWIN(11)"),   QStringLiteral("SNUMB(7654321)"),
                                  QStringLiteral("CONDI(06)"),   QStringLiteral("TAVER(15)"),
                                  QStringLiteral("FCCUR(0050)"), QStringLiteral("MODEL(4)"),
                                  QStringLiteral("FCVOL(0002)"), QStringLiteral("CPU_A(2048)")};
    QString accepted, ignored;
    QStringList details;
    // The dialog runner reads the programming report's counts and error rows in place of showing
    // it, and returns 0.
    mExchange->setDialogRunner([&](QDialog &dialog) {
        auto *report = qobject_cast<TProgRepForm *>(&dialog);
        if (!report)
            return 0;
        accepted = report->findChild<QLabel *>(QStringLiteral("OkParLabel"))->text();
        ignored = report->findChild<QLabel *>(QStringLiteral("CancelParLabel"))->text();
        for (int row = 0; row < report->errorList()->rowCount(); ++row)
            details.append(report->errorList()->item(row, 0)->text() + QLatin1Char('|') +
                           report->errorList()->item(row, 1)->text());
        return 0;
    });
    ASSERT_TRUE(run([&] { mExchange->program(requests); }));
    EXPECT_EQ(accepted, QStringLiteral("8"));
    EXPECT_EQ(ignored, QStringLiteral("2"));
    EXPECT_EQ(details,
              (QStringList{QStringLiteral("SNUMB(7654321)|ERR13 - параметр только для чтения"),
                           QStringLiteral("MODEL(4)|ERR13 - параметр только для чтения")}));
    EXPECT_EQ(mMeter->values("TAVER"), QList<QByteArray>{"15"});
    EXPECT_EQ(mMeter->values("SNUMB"), QList<QByteArray>{"0123456"});
    EXPECT_EQ(mExchange->state().operation, Operation::None);
}

// The information dialog's fields are collected by object name when the dialog would be shown.
TEST_F(MeterExchange, InformationFieldsAreFilledAndFormatted) {
    start();
    QMap<QString, QString> fields;
    mExchange->setDialogRunner([&](QDialog &dialog) {
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
            fields.insert(edit->objectName(), edit->text());
        if (auto *state = dialog.findChild<QPlainTextEdit *>(QStringLiteral("iEdit5")))
            fields.insert(state->objectName(), state->toPlainText());
        return 0;
    });
    ASSERT_TRUE(run([&] { mExchange->information(); }));
    EXPECT_TRUE(mHost->messages.isEmpty());
    // Six R1 reads, one for each field of the INFO section of the shipped description.
    EXPECT_EQ(received("\x01R1").size(), 6);
    const MeterDescription description = MeterDescription::ofType(mHome, kType);
    QString model = QStringLiteral("3");
    // The expected model, date and state are formatted through the same description calls as the
    // exchange uses, so the tests compare with its formatting.
    ReChangeStrData(nullptr, description, QStringLiteral("MODEL"), model);
    QString date = QStringLiteral("03.24.12.25");
    ReChangeStrData(nullptr, description, QStringLiteral("DATE_"), date);
    QStringList state{QStringLiteral("00000000")};
    ReChangeListData(nullptr, description, QStringLiteral("STAT_"), state);
    EXPECT_NE(date, QStringLiteral("03.24.12.25")); // the description formats it
    EXPECT_EQ(fields.value(QStringLiteral("iTypeEdit")), kType);
    EXPECT_EQ(fields.value(QStringLiteral("iEdit0")), QStringLiteral("41000123"));
    EXPECT_EQ(fields.value(QStringLiteral("iEdit1")), QStringLiteral("0123456"));
    EXPECT_EQ(fields.value(QStringLiteral("iEdit2")), QStringLiteral("(3)    ") + model);
    EXPECT_EQ(fields.value(QStringLiteral("iEdit3")), date);
    EXPECT_EQ(fields.value(QStringLiteral("iEdit5")), state.join(QLatin1Char('\n')));
    EXPECT_EQ(mExchange->state().operation, Operation::None);
    // The session is ended with a break.
    EXPECT_FALSE(received("\x01"
                          "B0")
                     .isEmpty());
}

// The description's position 2 is replaced by "$$$", so only five reads are sent and the serial
// number field shows the no-data text.
TEST_F(MeterExchange, InformationWithAnUnrequestedPositionReadsFive) {
    useHomeWithDescription([](QByteArray &text) { text.replace("2=SNUMB()", "2=$$$"); });
    start();
    QString serial;
    mExchange->setDialogRunner([&](QDialog &dialog) {
        serial = dialog.findChild<QLineEdit *>(QStringLiteral("iEdit1"))->text();
        return 0;
    });
    ASSERT_TRUE(run([&] { mExchange->information(); }));
    EXPECT_EQ(received("\x01R1").size(), 5);
    EXPECT_EQ(serial, QStringLiteral("нет данных"));
}

// Without an INFO section nothing is read: the session ends with a break first, and ERR150
// follows.
TEST_F(MeterExchange, InformationWithoutInfoSectionClosesTheSessionFirst) {
    useHomeWithDescription([](QByteArray &text) { text.replace("[INFO]", "[NOTINFO]"); });
    start();
    ASSERT_TRUE(run([&] { mExchange->information(); }));
    EXPECT_TRUE(received("\x01R1").isEmpty());
    EXPECT_FALSE(received("\x01"
                          "B0")
                     .isEmpty());
    expectEndedWithError(QStringLiteral("ERR150\r\nНет данных для чтения!"));
}

// The silent meter never answers; a 300 ms timer shortens the wait before ERR120.
TEST_F(MeterExchange, SilentMeterEndsWithNoAnswer) {
    start(QStringLiteral("silent"));
    ASSERT_EQ(SetTimerInterval(300), MlTrue16);
    ASSERT_TRUE(run([&] { mExchange->readMeter(); }));
    expectEndedWithError(QStringLiteral("ERR120\r\nНет ответа от устройства!"));
    EXPECT_FALSE(mHost->buffer.filled);
}

// The corrupt meter answers with a wrong check code, so the read ends with ERR130 and protocol
// code 30.
TEST_F(MeterExchange, WrongCheckCodeEndsWithProtocolError30) {
    start(QStringLiteral("corrupt"));
    ASSERT_TRUE(run([&] { mExchange->readMeter(); }));
    expectEndedWithError(QStringLiteral(
        "ERR130\r\nОшибка протокола обмена!\r\nКод: 30 (Ошибка контрольной суммы!)"));
}

// Each request is sent as a frame of its own beginning with the sign-on, so two requests give two
// frames, and no control form remains.
TEST_F(MeterExchange, QuickReadSendsSelfContainedFrames) {
    start();
    QStringList answers;
    mExchange->setResultViews(
        {[&](const QStringList &lines, const QString &, const QStringList &) { answers = lines; },
         {}});
    ASSERT_TRUE(run([&] {
        mExchange->quickRead({kType, QStringLiteral("SNUMB()"), QStringLiteral("MODEL()")});
    }));
    EXPECT_EQ(answers, (QStringList{QStringLiteral("SNUMB(0123456)"), QStringLiteral("MODEL(3)")}));
    EXPECT_EQ(received("/?!\x01R1").size(), 2);
    EXPECT_EQ(mExchange->controlForm(), nullptr);
}

// A selective read and a quick read of the same selection give the same lines; POWEP's answer
// takes four lines, the named first one followed by three values in brackets.
TEST_F(MeterExchange, QuickReadGivesTheLinesOfASelectiveReadOfTheSameRequests) {
    start();
    QStringList answers;
    mExchange->setResultViews(
        {[&](const QStringList &lines, const QString &, const QStringList &) { answers = lines; },
         {}});
    const QStringList selection{kType, QStringLiteral("POWEP()"), QStringLiteral("SNUMB()")};
    ASSERT_TRUE(run([&] { mExchange->selectiveRead(selection); }));
    const QStringList inSession = answers;
    ASSERT_TRUE(run([&] { mExchange->quickRead(selection); }));
    EXPECT_EQ(answers, inSession);
    EXPECT_EQ(answers.mid(0, 4),
              (QStringList{QStringLiteral("POWEP(4.215)"), QStringLiteral("(3.876)"),
                           QStringLiteral("(4.530)"), QStringLiteral("(12.621)")}));
}

// The unknown ABCDE is listed among the failures with its ERR12 code, and the answers hold only
// the SNUMB line.
TEST_F(MeterExchange, SelectiveReadListsAnswersAndFailures) {
    start();
    QStringList answers, failures;
    mExchange->setResultViews(
        {[&](const QStringList &lines, const QString &, const QStringList &failed) {
             answers = lines;
             failures = failed;
         },
         {}});
    ASSERT_TRUE(run([&] {
        mExchange->selectiveRead({kType, QStringLiteral("SNUMB()"), QStringLiteral("ABCDE()")});
    }));
    EXPECT_EQ(answers, QStringList{QStringLiteral("SNUMB(0123456)")});
    EXPECT_EQ(failures, QStringList{QStringLiteral("ABCDE()~~~(ERR12")});
}

// Line errors come from a real adapter only; the driver's engine on a scripted port raises them.
TEST_F(ExchangeFixture, LineErrorEndsTheReadWithItsTextsInOrder) {
    makeExchange();
    mHost->options.identDialog = false;
    std::vector<std::string> log;
    ScriptedPort port(log);
    ManualClock clock;
    // The engine runs on a scripted port and a manual clock, and hands each event it raises to the
    // fixture's event() as the driver would.
    SessionEngine engine(port, clock,
                         [this](int code, int value, QByteArray &text, QStringList *first,
                                QStringList *second) { event(code, value, text, first, second); });
    engine.openPort(QStringLiteral("ttyS0"));
    mExchange->readMeter();
    ASSERT_TRUE(engine.startReadout(QByteArray(), true));
    // The line error 0x0014 appears in the message as decimal 20, followed by the texts of its
    // conditions in order.
    port.lineError(0x0014);
    // Deferred work is run by hand, so the error reaches the exchange only here.
    clock.runDeferred();
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR140\r\nОшибка приема данных! (Код 20)\r\n"
                                         "Аппаратные cредства обнаруживали условие прерывания!\r\n"
                                         "Аппаратные средства обнаруживали ошибку четности!\r\n")});
    EXPECT_EQ(mExchange->state().operation, Operation::None);
    EXPECT_EQ(mExchange->controlForm(), nullptr);
}

} // namespace
