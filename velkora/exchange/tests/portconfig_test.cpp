// The port configuration with a recording driver: the stored port or the search at start, the
// dialog's OK, the outcome of every open on the status bar and the main control bar.
#include "exchangetesting.h"
#include "meterlink/meterlink.h"

#include "velkora/core/options/portsettings.h"
#include "velkora/exchange/portcontrol.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tportconfigform.h"

#include <cerrno>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using Operation = ExchangeState::Operation;

// The port list handed to createPortConfig in most tests; a stored port number is an index into
// it, so port 1 is ttyS1 and port 5 lies past its three entries.
const QStringList kThreePorts = {QStringLiteral("ttyS0"), QStringLiteral("ttyS1"),
                                 QStringLiteral("ttyUSB0")};

// Fixture for the port configuration: each test stores settings with store(), has createPortConfig
// read them and open a port through the recording driver, then checks the driver's recorded calls,
// the store, the status bar and the form.
class PortConfig : public ExchangeFixture {
protected:
    // makeExchange runs before every test, so store() writes into the same store that
    // createPortConfig reads afterwards.
    void SetUp() override { makeExchange(); }
    // port is an index into the list given to createPortConfig (-1 for none), baudRate an index
    // into the speed list; a non-empty device is opened in place of any list entry, as
    // StoredDevicePathIsOpenedInPlaceOfTheList shows.
    void store(int port, int baudRate, const QString &device = {}) {
        PortSettings settings;
        settings.port = port;
        settings.baudRate = baudRate;
        settings.device = device;
        settings.save(mStore);
    }
    // Keeps only the driver's "open <name>" calls in their order and drops the five characters of
    // "open ", so "open ttyS1" gives "ttyS1"; a search over three ports gives three names.
    QStringList opened() const {
        QStringList devices;
        for (const QString &call : mDriver->calls)
            if (call.startsWith(QStringLiteral("open ")))
                devices.append(call.mid(5));
        return devices;
    }
    TPortConfigForm *form() const { return mExchange->portConfigForm(); }
    // The form's OK applies the dialog's choices: it stores them and then sets up and opens the
    // port again through the driver.
    void clickOk() { form()->okButton()->click(); }
};

// Stored port 1 and speed index 5 are used as they are, with no search: one open, of ttyS1.
TEST_F(PortConfig, StoredPortOpensWithItsSettings) {
    store(1, 5);
    mHost->options.rtsDirect = false;
    mHost->options.checkCode = iec::CheckCode::Crc;
    mExchange->createPortConfig(kThreePorts);
    // The speed, RTS and check code are handed to the driver before the open, in this order; speed
    // index 5 shows as "9600 " on the status bar.
    EXPECT_EQ(mDriver->calls,
              (QStringList{QStringLiteral("speed 5"), QStringLiteral("rts 0"),
                           QStringLiteral("check CRC"), QStringLiteral("open ttyS1")}));
    EXPECT_EQ(mHost->status[0], QStringLiteral("ttyS1"));
    EXPECT_EQ(mHost->status[1], QStringLiteral("9600 "));
    EXPECT_EQ(mHost->status[2], QStringLiteral("RTS=0"));
    EXPECT_EQ(mHost->status[3], QStringLiteral("CRC"));
    EXPECT_TRUE(mHost->controlBar()->isEnabled());
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Настройка СОМ - порта"));
    // The speed list offers ten choices, so a stored speed index runs from 0 to 9.
    EXPECT_EQ(form()->speedCombo()->count(), 10);
    EXPECT_FALSE(form()->onlyStartSpeedBox()->isChecked());
}

// Port 5 is past the three entries, so the search begins at index 0; with no openResults entry the
// driver's open succeeds at once.
TEST_F(PortConfig, StoredPortBeyondTheListStartsTheSearchAtTheFirstPort) {
    store(5, 2);
    mExchange->createPortConfig(kThreePorts);
    EXPECT_EQ(opened(), QStringList{QStringLiteral("ttyS0")});
    // A search that succeeds leaves no operation running.
    EXPECT_EQ(mExchange->state().operation, Operation::None);
    // The port found is stored with the start speed.
    EXPECT_EQ(PortSettings::load(mStore).port, 0);
    // The speed index stays 2, shown as "1200 "; only the port number is replaced by the index
    // found.
    EXPECT_EQ(PortSettings::load(mStore).baudRate, 2);
    EXPECT_EQ(mHost->status[0], QStringLiteral("ttyS0"));
    EXPECT_EQ(mHost->status[1], QStringLiteral("1200 "));
    EXPECT_TRUE(mHost->messages.isEmpty());
}

// A non-zero open result makes that port fail; the search tries the list in order and stores index
// 2 of the port that opened.
TEST_F(PortConfig, SearchGoesOnPastPortsThatFailWithoutAMessage) {
    mDriver->openResults.insert(QStringLiteral("ttyS0"), 16);
    mDriver->openResults.insert(QStringLiteral("ttyS1"), 13);
    mExchange->createPortConfig(kThreePorts);
    EXPECT_EQ(opened(), kThreePorts);
    EXPECT_TRUE(mHost->messages.isEmpty());
    EXPECT_EQ(PortSettings::load(mStore).port, 2);
    // Opened at last: the bar stays enabled though earlier ports failed.
    EXPECT_TRUE(mHost->controlBar()->isEnabled());
}

// When all three opens fail, one message is shown, without the system code in brackets, the bar is
// disabled and -1 is stored as the port.
TEST_F(PortConfig, SearchWhereEveryPortFailsShowsOneMessageWithoutACode) {
    for (const QString &port : kThreePorts)
        mDriver->openResults.insert(port, 16);
    mExchange->createPortConfig(kThreePorts);
    EXPECT_EQ(opened(), kThreePorts);
    EXPECT_EQ(
        mHost->messageTexts(QStringLiteral("error")),
        QStringList{QStringLiteral("ERR230\r\nОшибка настройки COM - порта либо порт занят!")});
    EXPECT_EQ(mExchange->state().operation, Operation::None);
    EXPECT_FALSE(mHost->controlBar()->isEnabled());
    EXPECT_EQ(PortSettings::load(mStore).port, -1);
}

// "printer" carries no port number, so the search stops at it with ERR220 before any open, and
// ttyS0 after it is never tried.
TEST_F(PortConfig, SearchStopsAtAPortWithoutANumber) {
    mExchange->createPortConfig({QStringLiteral("printer"), QStringLiteral("ttyS0")});
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(
        mHost->messageTexts(QStringLiteral("error")),
        QStringList{QStringLiteral("ERR220\r\nОшибка определения COM - порта!\r\nПорт - printer")});
    EXPECT_EQ(mExchange->state().operation, Operation::None);
}

// Port -1 with a device path: only the path is opened, and the form's path field and the status
// bar show it.
TEST_F(PortConfig, StoredDevicePathIsOpenedInPlaceOfTheList) {
    store(-1, 5, QStringLiteral("/dev/null"));
    mExchange->createPortConfig(kThreePorts);
    EXPECT_EQ(opened(), QStringList{QStringLiteral("/dev/null")});
    EXPECT_EQ(form()->deviceEdit()->text(), QStringLiteral("/dev/null"));
    EXPECT_EQ(mHost->status[0], QStringLiteral("/dev/null"));
    EXPECT_EQ(PortSettings::load(mStore).device, QStringLiteral("/dev/null"));
}

// Choosing "57600" stores speed index 8; the last speed call is taken because createPortConfig
// sent "speed 0" before OK sent "speed 8".
TEST_F(PortConfig, ChoosingTheSpeed57600Stores8) {
    store(0, 0);
    mExchange->createPortConfig(kThreePorts);
    form()->speedCombo()->setCurrentText(QStringLiteral("57600"));
    clickOk();
    EXPECT_EQ(PortSettings::load(mStore).baudRate, 8);
    EXPECT_EQ(mDriver->calls.filter(QStringLiteral("speed")).last(), QStringLiteral("speed 8"));
    EXPECT_EQ(mHost->status[1], QStringLiteral("57600"));
}

// The stored port 0 opens first; the chosen ttyUSB0 then fails with result 2, which, unlike a
// failed search, appears in the message as "[Ошибка: 2]".
TEST_F(PortConfig, ChosenPortThatFailsShowsTheSystemCodeAndDisablesTheBar) {
    store(0, 0);
    mExchange->createPortConfig(kThreePorts);
    ASSERT_TRUE(mHost->controlBar()->isEnabled());
    mDriver->openResults.insert(QStringLiteral("ttyUSB0"), 2);
    form()->portCombo()->setCurrentIndex(2);
    clickOk();
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR230\r\nОшибка настройки COM - порта либо порт занят!"
                                         "\r\n[Ошибка: 2]")});
    EXPECT_FALSE(mHost->controlBar()->isEnabled());
    EXPECT_EQ(mHost->status[0], QStringLiteral("ERR"));
    // The choice was stored before the open: the next start tries it again.
    EXPECT_EQ(PortSettings::load(mStore).port, 2);
}

// The calls are cleared after the start, so the empty list proves that OK refused the typed path
// before any driver call.
TEST_F(PortConfig, TypedPathThatIsNoPortIsRefused) {
    store(0, 0);
    mExchange->createPortConfig(kThreePorts);
    mDriver->calls.clear();
    form()->deviceEdit()->setText(QStringLiteral("/dev/velkora-missing"));
    clickOk();
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR220\r\nОшибка определения порта!\r\nПорт - "
                                         "/dev/velkora-missing")});
    EXPECT_TRUE(mDriver->calls.isEmpty());
}

// With the start speed refused, ERR240 is shown and the speed field of the status bar stays empty.
TEST_F(PortConfig, RefusedStartSpeedIsNotStored) {
    mDriver->acceptSpeed = false;
    store(1, 3);
    mExchange->createPortConfig(kThreePorts);
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR240\r\nОшибка записи начальной скорости!")});
    EXPECT_TRUE(mHost->status[1].isEmpty());
    // The port is opened all the same.
    EXPECT_EQ(opened(), QStringList{QStringLiteral("ttyS1")});
}

// An empty list gives the search nothing to open, and one error follows; OK then needs both a
// typed path and a speed, and index -1 clears the speed.
TEST_F(PortConfig, OkNeedsAPortAndASpeed) {
    mExchange->createPortConfig({});
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")).size(), 1);
    form()->show();
    EXPECT_FALSE(form()->okButton()->isEnabled());
    form()->deviceEdit()->setText(QStringLiteral("/dev/pts/9"));
    EXPECT_TRUE(form()->okButton()->isEnabled());
    form()->speedCombo()->setCurrentIndex(-1);
    EXPECT_FALSE(form()->okButton()->isEnabled());
    form()->hide();
}

// The first read sends "readout  1"; EvNoAnswer ends it so that a second read can start, and after
// the only-start-speed box is checked that read sends "readout  0".
TEST_F(PortConfig, OnlyTheStartSpeedTurnsTheSpeedChangeOff) {
    store(0, 0);
    mExchange->createPortConfig(kThreePorts);
    mHost->options.identDialog = false;
    mExchange->readMeter();
    event(EvNoAnswer);
    form()->onlyStartSpeedBox()->setChecked(true);
    mExchange->readMeter();
    const QStringList readouts = mDriver->calls.filter(QStringLiteral("readout"));
    EXPECT_EQ(readouts, (QStringList{QStringLiteral("readout  1"), QStringLiteral("readout  0")}));
}

// The line beyond the cable: timing, optical preset and software parity are stored with the
// port; a device that refused 7E1 gets the note that suggests the software parity.
using PortConfigLine = PortConfig;

// Timing and software parity come from the store into the form; the optical button sets the first
// two timing values to 0 and keeps the last two, and OK stores what the form then holds.
TEST_F(PortConfigLine, TimingAndSoftParityAreLoadedAndStoredWithThePort) {
    PortSettings stored;
    stored.port = 0;
    stored.timing = {50, 10, 30, 200};
    stored.softParity = true;
    stored.save(mStore);
    mExchange->createPortConfig(kThreePorts);
    EXPECT_EQ(form()->lineTiming(), (LineTiming{50, 10, 30, 200}));
    EXPECT_TRUE(form()->softParityBox()->isChecked());
    form()->opticalButton()->click();
    EXPECT_EQ(form()->lineTiming(), (LineTiming{0, 0, 30, 200}));
    form()->softParityBox()->setChecked(false);
    form()->show();
    clickOk();
    const PortSettings saved = PortSettings::load(mStore);
    EXPECT_EQ(saved.timing, (LineTiming{0, 0, 30, 200}));
    EXPECT_FALSE(saved.softParity);
}

// Every field is edited and then Cancel is clicked: the form returns to the loaded values (speed
// index 5, ttyS1, the stored timing, both boxes off), so the OK that follows stores these.
TEST_F(PortConfigLine, CancelUndoesEveryEditSoThatTheNextOkStoresNone) {
    PortSettings stored;
    stored.port = 1;
    stored.baudRate = 5;
    stored.timing = {50, 10, 30, 200};
    stored.save(mStore);
    mExchange->createPortConfig(kThreePorts);
    form()->show();
    form()->opticalButton()->click();
    form()->findChild<QSpinBox *>(QStringLiteral("ReactionSpinBox"))->setValue(99);
    form()->speedCombo()->setCurrentIndex(2);
    form()->portCombo()->setCurrentIndex(2);
    form()->softParityBox()->setChecked(true);
    form()->onlyStartSpeedBox()->setChecked(true);
    form()->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
    EXPECT_FALSE(form()->isVisible());
    EXPECT_EQ(form()->lineTiming(), (LineTiming{50, 10, 30, 200}));
    EXPECT_EQ(form()->speedCombo()->currentIndex(), 5);
    EXPECT_EQ(form()->portCombo()->currentText(), QStringLiteral("ttyS1"));
    EXPECT_FALSE(form()->softParityBox()->isChecked());
    EXPECT_FALSE(form()->onlyStartSpeedBox()->isChecked());

    // Opened again, nothing of the cancelled edits comes back, and OK stores what was there.
    form()->show();
    clickOk();
    const PortSettings saved = PortSettings::load(mStore);
    EXPECT_EQ(saved.timing, (LineTiming{50, 10, 30, 200}));
    EXPECT_EQ(saved.baudRate, 5);
    EXPECT_EQ(saved.port, 1);
}

// With accept false the driver takes no frame; the message names the port, and the monitor holds
// the same text with its line breaks as spaces.
TEST_F(PortConfig, AFrameThatCannotBeSentNamesThePortAndEveryFailureStaysInTheMonitor) {
    store(1, 5);
    mHost->options.identDialog = false;
    mExchange->createPortConfig(kThreePorts);
    mDriver->accept = false;
    mExchange->readMeter();
    const QString message =
        QStringLiteral("ERR110\r\nНевозможно передать данные в порт!\r\nПорт - ttyS1");
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")), QStringList{message});
    EXPECT_TRUE(mExchange->monitor()->text().contains(
        QStringLiteral("ERR110 Невозможно передать данные в порт! Порт - ttyS1")));

    // A read the meter leaves unanswered is noted below its frames too.
    mDriver->accept = true;
    // The driver accepts again, so this read is sent, and EvNoAnswer ends it with ERR120, which is
    // noted in the monitor too.
    mExchange->readMeter();
    event(EvNoAnswer);
    EXPECT_TRUE(
        mExchange->monitor()->text().contains(QStringLiteral("ERR120 Нет ответа от устройства!")))
        << mExchange->monitor()->text().toStdString();
}

// Typing a path empties and disables the port list, and portName returns the path; clearing the
// path enables the list again at the stored port 0.
TEST_F(PortConfig, ATypedDeviceIsTheOnlyPortTheDialogNames) {
    store(0, 5);
    mExchange->createPortConfig(kThreePorts);
    form()->show();
    form()->deviceEdit()->setText(QStringLiteral("/dev/pts/3"));
    EXPECT_TRUE(form()->portCombo()->currentText().isEmpty());
    EXPECT_FALSE(form()->portCombo()->isEnabled());
    EXPECT_EQ(form()->portName(), QStringLiteral("/dev/pts/3"));
    // Cleared again, the list offers its port as before.
    form()->deviceEdit()->clear();
    EXPECT_TRUE(form()->portCombo()->isEnabled());
    EXPECT_EQ(form()->portCombo()->currentText(), QStringLiteral("ttyS0"));
    form()->hide();
}

// A driver that refuses the data bits and parity makes the form show a note that suggests the
// software parity, and checking that box hides the note.
TEST_F(PortConfigLine, RefusedParityIsNotedUntilTheSoftwareParityIsOn) {
    store(0, 0);
    mDriver->refused = RsDataBits | RsParity | RsRts;
    mExchange->createPortConfig(kThreePorts);
    EXPECT_FALSE(form()->refusedParityLabel()->isHidden());
    EXPECT_TRUE(
        form()->refusedParityLabel()->text().contains(QStringLiteral("чётность программно")));
    form()->softParityBox()->setChecked(true);
    EXPECT_TRUE(form()->refusedParityLabel()->isHidden());
    // A device that takes 7E1 (RTS alone refused) gets no note.
    mDriver->refused = RsRts;
    form()->softParityBox()->setChecked(false);
    form()->show();
    clickOk();
    EXPECT_TRUE(form()->refusedParityLabel()->isHidden());
    EXPECT_TRUE(mHost->messages.isEmpty());
}

// A refused network address gives ERR110 with the address and the refusal's text, and the bar is
// disabled.
TEST_F(PortConfigLine, NetworkLineThatRefusesIsErr110WithTheAddress) {
    store(0, 0);
    mExchange->createPortConfig(kThreePorts);
    mDriver->openResults.insert(QStringLiteral("tcp://127.0.0.1:1"), ECONNREFUSED);
    form()->deviceEdit()->setText(QStringLiteral("tcp://127.0.0.1:1"));
    form()->show();
    clickOk();
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("error")),
              QStringList{QStringLiteral("ERR110\r\nНевозможно передать данные в порт!\r\n"
                                         "Адрес - tcp://127.0.0.1:1\r\nСоединение отклонено")});
    EXPECT_FALSE(mHost->controlBar()->isEnabled());
}

} // namespace
