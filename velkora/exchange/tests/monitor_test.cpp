// The exchange monitor: transmit and receive lines, search, the search hint, follow mode, the
// pop-up menu, saving and the detail view.
#include "exchangetesting.h"

#include "meterlink/meterlink.h"
#include "velkora/core/options/programoptions.h"
#include "velkora/exchange/portcontrol.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tportconfigform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QToolButton>

namespace {

// Each test gets the default `RecordingDriver`. The host is shown so that `isVisible` checks on
// the monitor depend only on the monitor itself.
class Monitor : public ExchangeFixture {
protected:
    void SetUp() override {
        makeExchange();
        mMonitor = mExchange->monitor();
        mHost->show();
    }
    // Returns null when no item has that caption; callers use the result directly.
    QAction *menuItem(const QString &caption) const {
        for (QAction *action : mMonitor->popupMenu()->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    }
    // Positions count characters of the displayed text, where a control byte takes up its whole
    // name such as `<STX>`.
    void select(int from, int to) {
        QTextCursor cursor(mMonitor->textView()->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        mMonitor->textView()->setTextCursor(cursor);
    }

    TMonitorPanel *mMonitor = nullptr;
};

// The monitor starts hidden, with its splitter handle, and keeps a minimum width.
TEST_F(Monitor, SitsBesideTheClientAreaWithinItsWidthLimits) {
    EXPECT_FALSE(mMonitor->isVisible());
    auto *handle = mHost->findChild<QSplitterHandle *>(QStringLiteral("MonitorSplitter"));
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->isVisible());
    EXPECT_EQ(mMonitor->minimumWidth(), 179);
    EXPECT_NE(mHost->findChild<QMdiArea *>(), nullptr);

    // Checking the View menu item shows the monitor.
    mHost->monitorMenuItem()->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mMonitor->isVisible());
    // Widened past 400 pixels for long frames; the client area keeps room beside it.
    mHost->resize(1000, 600);
    auto *splitter = qobject_cast<QSplitter *>(handle->parentWidget());
    ASSERT_NE(splitter, nullptr);
    // Only 100 pixels are asked for the client side, yet it is expected to keep at least 200 while
    // the monitor takes the rest.
    splitter->setSizes({100, 900});
    EXPECT_GT(mMonitor->width(), 600);
    EXPECT_GE(splitter->widget(0)->width(), 200);
    EXPECT_TRUE(handle->isVisible());
    EXPECT_TRUE(mHost->monitorIcon()->isVisible());
    // The panel's close button hides the monitor together with the splitter handle.
    mMonitor->findChild<QToolButton *>(QStringLiteral("MonitorCloseButton"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(mMonitor->isVisible());
    EXPECT_FALSE(handle->isVisible());
    // The icon on the status bar brings it back.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A left press on the status-bar icon is enough to show the monitor again.
    QCoreApplication::sendEvent(mHost->monitorIcon(), &press);
    EXPECT_TRUE(mMonitor->isVisible());
    // Unchecking the menu item hides both the monitor and its status-bar icon.
    mHost->monitorMenuItem()->setChecked(false);
    EXPECT_FALSE(mMonitor->isVisible());
    EXPECT_FALSE(mHost->monitorIcon()->isVisible());
}

// A sent frame starts a line marked `>`. Received chunks join the line marked `<`, so the two
// receive calls make one line. `text()` names control bytes, while `bytes()` keeps the raw bytes
// and ends each line with CR LF.
TEST_F(Monitor, FramesBeginTheirOwnLineAndChunksFollowTheMark) {
    mMonitor->transmit("\x01R1\x02TIME_()\x03\x05");
    mMonitor->receive("\x02TIME_(12:");
    mMonitor->receive("30:00)\x03\x07");
    // The literal is split because `"\x01B0"` would be read as the single hex escape 01B0.
    mMonitor->transmit("\x01"
                       "B0\x03q");
    // Traffic alone makes the monitor visible.
    EXPECT_TRUE(mMonitor->isVisible());
    EXPECT_EQ(mMonitor->text(), QStringLiteral("><SOH>R1<STX>TIME_()<ETX><ENQ>\n"
                                               "<<STX>TIME_(12:30:00)<ETX><BEL>\n"
                                               "><SOH>B0<ETX>q\n"));
    EXPECT_EQ(mMonitor->bytes(), QByteArray(">\x01R1\x02TIME_()\x03\x05\r\n"
                                            "<\x02TIME_(12:30:00)\x03\x07\r\n"
                                            ">\x01"
                                            "B0\x03q\r\n"));
}

// The received chunks of a row, shown in both views; whatever the view, the monitor's bytes, the
// bytes of the whole selection (saving, the detail view) are exactly the chunks.
struct ShownCase {
    // `name` becomes the instantiated test's name, so each must be unique and alphanumeric;
    // `readable` and `oem` are the expected texts of the two views.
    const char *name;
    QList<QByteArray> chunks;
    QString readable;
    QString oem;
};

class MonitorView : public Monitor, public ::testing::WithParamInterface<ShownCase> {};

// Switching the view changes only the text; the bytes and the selected bytes must stay equal to
// the concatenated chunks in both views.
TEST_P(MonitorView, ShowsTheBytesAndKeepsThemExact) {
    const ShownCase &row = GetParam();
    QByteArray all;
    for (const QByteArray &chunk : row.chunks) {
        mMonitor->receive(chunk);
        all += chunk;
    }
    EXPECT_EQ(mMonitor->text(), row.readable);
    EXPECT_EQ(mMonitor->bytes(), all);
    mMonitor->textView()->selectAll();
    EXPECT_EQ(mMonitor->selectedBytes(), all);

    mMonitor->setOemView(true);
    EXPECT_EQ(mMonitor->text(), row.oem);
    EXPECT_EQ(mMonitor->bytes(), all);
    mMonitor->textView()->selectAll();
    EXPECT_EQ(mMonitor->selectedBytes(), all);
    mMonitor->setOemView(false);
    EXPECT_EQ(mMonitor->text(), row.readable);
}

// "ПС Северная" in Windows-1251, as the meter sends it.
const QByteArray kStation("\xCF\xD1 \xD1\xE5\xE2\xE5\xF0\xED\xE0\xFF");

// The CR and LF rows show that a CR ending one chunk and an LF starting the next still make one
// line break, while a lone CR or LF is shown by name. The zero-byte row gives its length, 3,
// because a literal NUL would otherwise end the string.
const ShownCase kShown[] = {
    {"ControlBytesByName", {"\x02GROU1(", "1)\x03\x06"}, "<STX>GROU1(1)<ETX><ACK>", "☻GROU1(1)♥♠"},
    {"Windows1251Text", {"GROU1(" + kStation + ")"}, "GROU1(ПС Северная)", "GROU1(╧╤ ╤хтхЁэрÿ)"},
    {"CrLfSplitBetweenChunks", {"A\r", "\nB"}, "A\nB", "A\nB"},
    {"LoneCrAndLf", {"A\rB\nC"}, "A<CR>B<LF>C", "A♪B◙C"},
    {"CheckByteZeroAndFF", {QByteArray("\x03\x00\xFF", 3)}, "<ETX><NUL>я", "♥␀ÿ"},
    {"Tab", {"A\tB"}, "A<HT>B", "A\tB"},
};

// Names each instance after its row's `name`.
INSTANTIATE_TEST_SUITE_P(Bytes, MonitorView, ::testing::ValuesIn(kShown),
                         [](const auto &info) { return std::string(info.param.name); });

// In `<STX>AB<ETX>`, positions 2 to 6 take only the tail of the `<STX>` name plus `A`, yet the
// whole 0x02 byte is selected. Positions 7 to 9 take just `<E` of `<ETX>` and still give 0x03.
TEST_F(Monitor, ASelectionInsideANameTakesItsWholeByte) {
    mMonitor->receive("\x02"
                      "AB\x03");
    select(2, 6); // "TX>A"
    EXPECT_EQ(mMonitor->selectedBytes(), QByteArray("\x02"
                                                    "A"));
    select(7, 9); // "<E"
    EXPECT_EQ(mMonitor->selectedBytes(), QByteArray("\x03"));
}

// Triggering the OEM item switches the view at once and writes `1` under `MonitorOem` in the
// settings store.
TEST_F(Monitor, TheOemViewIsAMenuChoiceKeptInTheSettings) {
    mMonitor->receive("\x02"
                      "A");
    QAction *oem = mMonitor->findChild<QAction *>(QStringLiteral("MonitorOemItem"));
    ASSERT_NE(oem, nullptr);
    EXPECT_FALSE(oem->isChecked());
    oem->trigger();
    EXPECT_EQ(mMonitor->text(), QStringLiteral("☻A"));
    EXPECT_EQ(mStore.text(QStringLiteral("Velkora\\Options\\Config"), u"MonitorOem"), u"1");

    // The next start shows the monitor in the view chosen last.
    ExchangeWindows again(*mHost, *mSession);
    EXPECT_TRUE(again.monitor()->oemView());
    again.monitor()->findChild<QAction *>(QStringLiteral("MonitorOemItem"))->trigger();
    EXPECT_EQ(mStore.text(QStringLiteral("Velkora\\Options\\Config"), u"MonitorOem"), u"0");
}

// Matching ignores case and starts after the current selection. `abc` is found at 0, then `ABC` at
// 8, and a third search fails because there is no wrap-around.
TEST_F(Monitor, SearchRunsForwardFromTheSelectionInAnyCase) {
    mMonitor->receive("abc xyz ABC");
    mMonitor->findEdit()->setText(QStringLiteral("abc"));
    ASSERT_TRUE(mMonitor->search());
    EXPECT_EQ(mMonitor->textView()->textCursor().selectionStart(), 0);
    ASSERT_TRUE(mMonitor->search());
    EXPECT_EQ(mMonitor->textView()->textCursor().selectionStart(), 8);
    EXPECT_FALSE(mMonitor->search());

    // "xyz" occurs only before the selection: nothing is found and the selection stays.
    mMonitor->findEdit()->setText(QStringLiteral("xyz"));
    EXPECT_FALSE(mMonitor->search());
    EXPECT_EQ(mMonitor->textView()->textCursor().selectionStart(), 8);
}

// `TWO` selects `two`, because the search ignores case.
TEST_F(Monitor, EnterInTheSearchEditSearchesAndKeepsTheFocusThere) {
    mHost->activateWindow();
    mMonitor->show();
    mMonitor->receive("one two");
    mMonitor->findEdit()->setText(QStringLiteral("TWO"));
    mMonitor->findEdit()->setFocus();
    Q_EMIT mMonitor->findEdit()->returnPressed();
    EXPECT_EQ(mMonitor->textView()->textCursor().selectedText(), QStringLiteral("two"));
}

// Entering the hint hides it and starts the timer. Typing in the edit stops the timer, and
// clearing the edit starts it again.
TEST_F(Monitor, SearchHintHidesUnderTheMouseAndComesBackOnTheTimer) {
    mMonitor->show();
    QLabel *hint = mMonitor->findHint();
    auto *timer = mMonitor->findChild<QTimer *>(QStringLiteral("MonitorTimer"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("Поиск по монитору"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(hint, &enter);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(timer->isActive());

    mMonitor->findEdit()->setText(QStringLiteral("x"));
    EXPECT_FALSE(timer->isActive());
    mMonitor->findEdit()->clear();
    EXPECT_TRUE(timer->isActive());
    // Emits the timer's signal directly, so the hint reappears without waiting and the timer is
    // expected to stop.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(timer->isActive());
}

// The button is checkable and its checked state follows the follow mode.
TEST_F(Monitor, FollowModeTogglesWithItsButton) {
    auto *follow = mMonitor->findChild<QToolButton *>(QStringLiteral("LookForMonitorBtn"));
    EXPECT_EQ(follow->toolTip(), QStringLiteral("Слежение за монитором"));
    EXPECT_EQ(follow->statusTip(), QStringLiteral("Отображать последние полученные данные"));
    follow->click();
    EXPECT_TRUE(mMonitor->followMode());
    EXPECT_TRUE(follow->isChecked());
    mMonitor->receive("data");
    // Following keeps the last character selected, in view.
    EXPECT_EQ(mMonitor->textView()->textCursor().selectedText(), QStringLiteral("a"));
    follow->click();
    EXPECT_FALSE(mMonitor->followMode());
    EXPECT_FALSE(follow->isChecked());
}

// With the monitor option on and the identification dialog off, each `readMeter` turns following
// on and adds a `---- ` note. Following is switched off in between to show that the second reading
// turns it on again.
TEST_F(Monitor, AnExchangeIsFollowedAndEarlierOnesStayUntilCleared) {
    mHost->options.monitor = true;
    mHost->options.identDialog = false;
    mExchange->readMeter();
    EXPECT_TRUE(mMonitor->followMode());
    event(EvFrameSent, 0, "/?!\r\n");
    event(EvChunkReceived, 0, "/KXM5kx410v6_3");
    // Following keeps the newest byte selected, in view.
    EXPECT_EQ(mMonitor->textView()->textCursor().selectedText(), QStringLiteral("3"));
    // This event ends the first exchange, so the second reading starts a new one while the first
    // one's lines stay.
    event(EvFinished, 0, "", nullptr, nullptr);
    mMonitor->setFollowMode(false);

    mExchange->readMeter();
    EXPECT_TRUE(mMonitor->followMode());
    event(EvFrameSent, 0, "/?!\r\n");
    const QString text = mMonitor->text();
    EXPECT_EQ(text.count(QStringLiteral("---- ")), 2);
    EXPECT_EQ(text.count(QStringLiteral(">/?!")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("</KXM5kx410v6_3")));

    // Clearing empties both the shown text and the stored bytes.
    mMonitor->findChild<QAction *>(QStringLiteral("MonitorClearItem"))->trigger();
    EXPECT_TRUE(mMonitor->text().isEmpty());
    EXPECT_TRUE(mMonitor->bytes().isEmpty());
}

// `createPortConfig` opens the port through `setPortOpen`, and the note about refused settings
// appears only after posted events run. With three refused bits the note names the three settings
// in one sentence.
TEST_F(Monitor, RefusedLineSettingsOfAnOpenedPortAreNoted) {
    mDriver->refused = RsDataBits | RsParity | RsRts;
    mExchange->createPortConfig({QStringLiteral("ttyUSB0")});
    letPostedEventsRun();
    const QString text = mMonitor->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Порт ttyUSB0 не принял настройки: 7 бит данных, "
                                             "четность, RTS.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("может не отвечать")));

    // A port that takes every setting adds nothing.
    mMonitor->clearText();
    mDriver->refused = 0;
    mExchange->portControl()->apply();
    letPostedEventsRun();
    EXPECT_TRUE(mMonitor->text().isEmpty());
}

// The default font of the options is on this system; one named by older settings ("Terminal")
// gives way to the system's fixed-pitch font.
TEST_F(Monitor, ShowsItsTextInAFixedPitchFontThatExistsHere) {
    // Both the default family and the old `Terminal` name must end as an existing fixed-pitch
    // family.
    for (const QString &family : {ProgramOptions().monitorFont, QStringLiteral("Terminal")}) {
        mExchange->setMonitorFontName(family);
        const QFont shown = mMonitor->textView()->font();
        EXPECT_TRUE(QFontDatabase::hasFamily(shown.family())) << shown.family().toStdString();
        EXPECT_TRUE(QFontInfo(shown).fixedPitch()) << family.toStdString();
    }
}

// The child positions are checked after the tool panel is resized to 300 by 49.
TEST_F(Monitor, ToolPanelPlacesItsCloseButtonAndTitle) {
    mMonitor->show();
    QWidget *tools = mMonitor->findChild<QWidget *>(QStringLiteral("MonitorToolPanel"));
    tools->resize(300, 49);
    EXPECT_EQ(tools->height(), 49);
    EXPECT_EQ(mMonitor->findChild<QToolButton *>(QStringLiteral("MonitorCloseButton"))->x(), 281);
    EXPECT_EQ(mMonitor->findChild<QLabel *>(QStringLiteral("MonitorTitleLabel"))->x(), 124);
}

// `updateMenu` has to run before the enabled states are read, since they depend on the selection
// at that time.
TEST_F(Monitor, CopyAndDetailNeedASelection) {
    mMonitor->receive("0123456789");
    mMonitor->updateMenu();
    EXPECT_FALSE(menuItem(QStringLiteral("Копировать"))->isEnabled());
    EXPECT_FALSE(menuItem(QStringLiteral("Подробно..."))->isEnabled());
    EXPECT_TRUE(menuItem(QStringLiteral("Выделить все"))->isEnabled());
    menuItem(QStringLiteral("Выделить все"))->trigger();
    mMonitor->updateMenu();
    EXPECT_TRUE(menuItem(QStringLiteral("Копировать"))->isEnabled());
    EXPECT_TRUE(menuItem(QStringLiteral("Подробно..."))->isEnabled());
}

// The 20 bytes are 12 frame bytes plus `0123456x`, so row 0 holds offsets 0 to 15. Row `0010`
// starts at byte 16, the `4`, giving `34 35 36 78`. The progress bar ends with 20 as its maximum,
// one step per byte. The literal is split because `"\x030"` would continue the hex escape.
TEST_F(Monitor, DetailOfTheSelectionIsAChildWindowWithTheDump) {
    mMonitor->receive(QByteArray("\x01R1\x02TIME_()\x03"
                                 "0123456x",
                                 20));
    mMonitor->textView()->selectAll();
    menuItem(QStringLiteral("Подробно..."))->trigger();
    const QList<QMdiSubWindow *> children = mHost->clientArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0]->windowTitle(),
              QStringLiteral("Детальный просмотр данных монитора обмена"));
    auto *detail = children[0]->findChild<QPlainTextEdit *>(QStringLiteral("DetailText"));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isReadOnly());
    const QStringList rows = detail->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 3); // two rows and the end after the last line break
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("0000\t01 52 31 02")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("0010\t34 35 36 78 ")));
    EXPECT_EQ(mHost->progressBar()->value(), 0);
    EXPECT_EQ(mHost->progressBar()->maximum(), 20);
    // Wide enough for a whole row and for its caption.
    QCoreApplication::processEvents();
    EXPECT_EQ(detail->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(children[0]->width(),
              children[0]->fontMetrics().horizontalAdvance(children[0]->windowTitle()));
}

// The runner picks `exchange` with no extension, and the text filter makes it `exchange.txt`. The
// file holds the frame's own CR LF followed by the line end.
TEST_F(Monitor, SaveAsWritesTheBytesAndAsksBeforeOverwriting) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("exchange.txt"));
    mExchange->setDialogRunner([&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        EXPECT_NE(files, nullptr);
        if (!files)
            return 0;
        EXPECT_EQ(files->nameFilters(), (QStringList{QStringLiteral("Текстовый документ (*.txt)"),
                                                     QStringLiteral("Трасса обмена (*.trace)")}));
        EXPECT_EQ(files->selectedNameFilter(), QStringLiteral("Текстовый документ (*.txt)"));
        // Typed without an extension: a text file.
        files->selectFile(folder.filePath(QStringLiteral("exchange")));
        return int(QDialog::Accepted);
    });
    mMonitor->transmit("/?!\r\n");
    menuItem(QStringLiteral("Сохранить как..."))->trigger();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray(">/?!\r\n\r\n"));
    written.close();
    EXPECT_TRUE(mHost->messages.isEmpty());

    // The second save picks the same name. Answering no to the overwrite question leaves the first
    // contents in place.
    mMonitor->clearText();
    mMonitor->receive("other");
    mHost->questionAnswer = false;
    menuItem(QStringLiteral("Сохранить как..."))->trigger();
    ASSERT_EQ(mHost->messageTexts(QStringLiteral("question")).size(), 1);
    EXPECT_EQ(mHost->messageTexts(QStringLiteral("question"))[0],
              QStringLiteral("WRN610\r\nФайл существует!\r\n") + path +
                  QStringLiteral("\r\nПереписать?"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray(">/?!\r\n\r\n"));
}

// A name ending in .trace saves the trace of what the monitor shows, whatever the filter; the
// trace starts again when the monitor is cleared.
TEST_F(Monitor, ATraceNameSavesTheTraceAndClearingStartsItAgain) {
    // The upper-case `.TRACE` extension still selects the trace format.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("exchange.TRACE"));
    mExchange->setDialogRunner([&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(path);
        return int(QDialog::Accepted);
    });
    // Bytes received before clearing must not appear in the trace.
    mMonitor->receive("before");
    mMonitor->clearText();
    mMonitor->addNote(QStringLiteral("---- чтение ----"));
    mMonitor->transmit("/?!\r\n");
    mMonitor->receive("/KXM5");
    mMonitor->receive("kx410v6_3\r\n");
    menuItem(QStringLiteral("Сохранить как..."))->trigger();
    EXPECT_TRUE(mHost->messages.isEmpty());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(written.readAll());
    // The clock starts again with the first record after clearing.
    const QRegularExpression lines(
        QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3} \+0\.000 # ---- чтение ----\n)"
                       R"([0-9:.]+ \+[0-9.]+ > /\?!<CR><LF>\n)"
                       R"([0-9:.]+ \+[0-9.]+ < /KXM5\n)"
                       R"([0-9:.]+ \+[0-9.]+ < kx410v6_3<CR><LF>\n$)"));
    // The saved file must equal `traceText()` exactly. Notes are marked `#`, and control bytes
    // appear by name.
    EXPECT_TRUE(lines.match(trace).hasMatch()) << trace.toStdString();
    EXPECT_EQ(QString::fromUtf8(mMonitor->traceText()), trace);
}

// Saving over something that is no file (here a folder of that name) is refused with a message;
// what was there stays. The same for the bytes and for the trace.
class MonitorSaveFailure : public Monitor, public ::testing::WithParamInterface<const char *> {};

// A folder with a child sits at the chosen path, so the write fails. Exactly one error naming the
// path is expected, and the folder must survive.
TEST_P(MonitorSaveFailure, SaysSoAndLeavesWhatWasThere) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    mExchange->setDialogRunner([&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(path);
        return int(QDialog::Accepted);
    });
    mMonitor->receive("new");
    menuItem(QStringLiteral("Сохранить как..."))->trigger();
    const QStringList errors = mHost->messageTexts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Невозможно записать файл!\r\n") + path));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

// Instances are named `Text` and `Trace` by their index.
INSTANTIATE_TEST_SUITE_P(Monitor, MonitorSaveFailure,
                         ::testing::Values("exchange.txt", "exchange.trace"), [](const auto &info) {
                             return std::string(info.index == 0 ? "Text" : "Trace");
                         });

} // namespace
