// The programming windows in the program's main window: opening for a type, the menu
// "&Редактирование" and the write command while a programming window is active, the
// close-previous rule, the error frame, program files through the dialogs, the data buffer, the
// collector hand-over and the layouts and files that are refused.
#include "programformstesting.h"

#include "common/description/cp1251file.h"
#include "elements/contract/tleelement.h"
#include "velkora/core/programming/programfile.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/programming/collectorhandover.h"
#include "velkora/programming/programwindows.h"
#include "velkora/programming/tprogramform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The top-level menu actions of the main menu bar, by object name.
QStringList menuBarNames(TMainForm &main) {
    QStringList names;
    // The names keep menu-bar order, which the adjacency check relies on.
    for (const QAction *action : main.menuBar()->actions())
        names.append(action->objectName());
    return names;
}

QAction *menuItem(TProgramForm &form, const char *name) {
    // The search stays within the form's own edit menu, so it finds that form's items even while
    // another form's menu is in the menu bar.
    return form.editMenu()->findChild<QAction *>(QString::fromLatin1(name));
}

// Answers the next file dialog with `path`.
void chooseFile(const QString &path) {
    onModal([path](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        // A failed ASSERT inside the handler leaves only the lambda, and the dialog is then never
        // accepted.
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// This empty subclass only gives these tests their own suite name.
class ProgramWindows_ : public ProgramWindowTest {};

TEST_F(ProgramWindows_, NewDataOpensTheChosenTypeWithItsMenuAndEnablesWriting) {
    startMain();
    mMain->updateActions();
    // No programming window is open yet, so the write action starts out disabled.
    EXPECT_FALSE(action("Action_WriteMeter")->isEnabled());
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Программирование счетчика KX410V6_3");
    ASSERT_EQ(form->pageControl()->count(), 5);
    EXPECT_EQ(form->pageControl()->tabText(1), "Параметры учета");
    const QStringList bar = menuBarNames(*mMain);
    // This requires the edit menu to sit directly before ReportMenu. If the edit menu were
    // missing, indexOf would give -1, and the left side would be 0.
    EXPECT_EQ(bar.indexOf("EditMenuProgram") + 1, bar.indexOf("ReportMenu"));
    mMain->updateActions();
    EXPECT_TRUE(action("Action_WriteMeter")->isEnabled());

    mMain->clientArea()->activeSubWindow()->close();
    QApplication::processEvents();
    // Closed subwindows are deleted later; only this explicit DeferredDelete dispatch removes them
    // before childCount runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(childCount(), 0);
    EXPECT_FALSE(menuBarNames(*mMain).contains("EditMenuProgram"));
    mMain->updateActions();
    EXPECT_FALSE(action("Action_WriteMeter")->isEnabled());
}

TEST_F(ProgramWindows_, ClosePreviousRuleAndSeveralWindowsEachWithItsMenu) {
    // With CloseProg at 0, opening a new window keeps the earlier ones open.
    setOption(u"CloseProg", "0");
    startMain();
    TProgramForm *first = openNew("kx410v6_3");
    TProgramForm *second = openNew("KX220Mv02");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(childCount(), 2);
    // The bar holds one edit menu at a time: the menu of whichever child is active.
    EXPECT_EQ(menuBarNames(*mMain).count("EditMenuProgram"), 1);
    EXPECT_TRUE(mMain->menuBar()->actions().contains(second->editMenu()->menuAction()));
    mMain->clientArea()->setActiveSubWindow(mMain->clientArea()->subWindowList().first());
    EXPECT_TRUE(mMain->menuBar()->actions().contains(first->editMenu()->menuAction()));
    EXPECT_FALSE(mMain->menuBar()->actions().contains(second->editMenu()->menuAction()));
    // The current program type stays the one opened last, even after the first window is
    // activated.
    EXPECT_EQ(mMain->programs().currentProgramType(), "KX220Mv02");

    setOption(u"CloseProg", "1");
    // The reload makes the form read the changed CloseProg from the store.
    mConfig->load();
    openNew("kx410v8_4");
    // The previous window's deletion is posted, so it has to be flushed before the count is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(childCount(), 1);
}

TEST_F(ProgramWindows_, RefusedValueGetsTheBlinkingErrorFrameOnItsPageAndNothingIsSent) {
    startMain();
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    tick(*form, "TAVER", "15");
    // TAVER gets a valid value and CONST the malformed "12a"; CONST's box is on the second page,
    // while the first page is showing.
    tick(*form, "CONST", "12a");
    ASSERT_EQ(form->pageControl()->currentIndex(), 0);
    mMain->updateActions();
    QString message;
    answerMessage(&message);
    item("Write_MeterMenu")->trigger();
    EXPECT_EQ(message, "Неверный формат параметра!");
    EXPECT_EQ(mMain->session().state().transmitted, 0) << "nothing sent";

    TLEElement *refused = editorOf(form->editor(), "CONST");
    QWidget *frame = form->errorShape();
    EXPECT_EQ(form->pageControl()->currentIndex(), 1);
    EXPECT_EQ(frame->parentWidget(), refused->parentWidget());
    // The frame is 5 px wider on every side: an editor at (100,40) sized 80x20 gives a frame at
    // (95,35) sized 90x30.
    EXPECT_EQ(frame->geometry(), refused->geometry().adjusted(-5, -5, 5, 5));
    EXPECT_TRUE(frame->isVisible());
    QTimer *timer = form->errorTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    // Sending timer events by hand steps the blink without waiting 500 ms per tick. The frame is
    // hidden on odd ticks and shown on even ones, and the last tick stops the timer.
    for (int tick = 1; tick <= TProgramForm::kBlinkTicks; ++tick) {
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
        if (tick < TProgramForm::kBlinkTicks) {
            EXPECT_EQ(frame->isVisible(), tick % 2 == 0) << tick;
        }
    }
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(frame->isVisible()) << "left visible until the next gathering";
}

TEST_F(ProgramWindows_, SavedProgramFileLoadsIntoANewWindowAndFillsTheBufferAfterAsking) {
    startMain();
    // The buffer starts with another type and one line, so a later replacement is visible.
    mMain->buffer().meterType = "KX220Mv02";
    mMain->buffer().lines = QStringList{"IDPAS(22000456)"};
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    tick(*form, "TAVER", "15");
    // The month line "Март" is gathered as MOSUM(03) further on.
    tick(*form, "MOSUM", "Март");
    QTemporaryDir folder;
    const QString path = folder.filePath("program.sav");
    chooseFile(path);
    menuItem(*form, "SaveEditProgram")->trigger();
    const auto saved = cp1251file::readLines(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, form->editor().programFileLines());

    // Saving over it asks first; No leaves the file as it was.
    ASSERT_TRUE(cp1251file::writeLines(path, {"kx410v6_3", "-@-"}));
    QString question;
    chooseFile(path);
    answerMessage(&question, false);
    menuItem(*form, "SaveEditProgram")->trigger();
    EXPECT_EQ(question, "Файл существует!\r\n" + path + "\r\nПереписать?");
    EXPECT_EQ(cp1251file::readLines(path), (QStringList{"kx410v6_3", "-@-"}));
    chooseFile(path);
    answerMessage(nullptr, true);
    menuItem(*form, "SaveEditProgram")->trigger();
    // Answering Yes rewrites the file with the same lines as the first save.
    EXPECT_EQ(cp1251file::readLines(path), saved);

    // The buffer holds a read not yet saved: the program file replaces it only after Yes.
    mMain->buffer().filled = mMain->buffer().modified = true;
    answerMessage(&question, false);
    item("FileProgram_MeterMenu")->trigger();
    EXPECT_EQ(question, "Буфер содержит данные! При продолжении данные будут утеряны!\r\n"
                        "Продолжить?");
    // On No, the buffer and the window count are left unchanged.
    EXPECT_EQ(mMain->buffer().lines, QStringList{"IDPAS(22000456)"});
    EXPECT_EQ(childCount(), 1);

    // The file dialog comes up only after the question, so its handler is chained in behind the
    // answer.
    answerMessage(nullptr, true, [path] { chooseFile(path); });
    item("FileProgram_MeterMenu")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // CloseProg is still at the constructor's 1 here, so the earlier window closes when the loaded
    // one opens.
    ASSERT_EQ(childCount(), 1) << "the earlier window closed";
    TProgramForm *loaded = activeForm();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->editor().tickedNames(),
              (QStringList{boxOf(loaded->editor(), "MOSUM")->objectName(),
                           boxOf(loaded->editor(), "TAVER")->objectName()}));
    EXPECT_EQ(loaded->editor().gather(false).lines, (QStringList{"MOSUM(03)", "TAVER(15)"}));
    // Its values are the data buffer now, saved already in the file.
    EXPECT_EQ(mMain->buffer().lines, loaded->editor().gather(true).lines);
    EXPECT_EQ(mMain->buffer().meterType, "kx410v6_3");
    EXPECT_TRUE(mMain->buffer().filled);
    EXPECT_FALSE(mMain->buffer().modified);
}

TEST_F(ProgramWindows_, DataBufferFillsANewWindowWithoutTicking) {
    startMain();
    mMain->buffer().meterType = "kx410v6_3";
    // The buffer's lines fill the editors without ticking anything; MOSUM(04) shows as the month
    // line "Апрель".
    mMain->buffer().lines = QStringList{"IDPAS(41000123)", "MOSUM(04)", "TAVER(30)", "FCCUR(0040)"};
    mMain->buffer().filled = true;
    mMain->updateActions();
    ASSERT_TRUE(action("Action_ProgFromBuf")->isEnabled());
    action("Action_ProgFromBuf")->trigger();
    TProgramForm *form = activeForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->editor().tickedNames().isEmpty());
    EXPECT_EQ(editorOf(form->editor(), "TAVER")->findChild<QComboBox *>()->currentText(), "30");
    EXPECT_EQ(editorOf(form->editor(), "MOSUM")->findChild<QComboBox *>()->currentText(), "Апрель");
    EXPECT_EQ(mMain->programs().currentProgramType(), "kx410v6_3");
}

struct RefusedCase {
    const char *name;
    // The first message is matched as a prefix; the second must match exactly, and value(1) is
    // empty when only one message is expected.
    QStringList file; // the lines of a program file; empty: a buffer of type "../Ini/x"
    QStringList messages;
};

const QStringList kNotAnswerLines{"ERR140\r\nОшибочный формат данных!",
                                  "ERR520\r\nОшибочный формат данных!"};

class RefusedInput : public ProgramWindowTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedInput, GivesItsCodedMessageAndNoWindow) {
    startMain();
    QString first;
    QString second;
    // The second handler is registered only once the first message is answered, and only for cases
    // that expect two messages.
    answerMessage(&first, true, [&] {
        if (GetParam().messages.size() > 1)
            answerMessage(&second);
    });
    if (GetParam().file.isEmpty()) {
        // A type carrying a path prefix is refused even though the layout name after the prefix
        // exists.
        mMain->buffer().meterType = "../Ini/kx410v6_3";
        mMain->buffer().lines = {"TAVER(30)"};
        mMain->programs().programFromBuffer();
    } else {
        QTemporaryDir folder;
        const QString path = folder.filePath("bad.sav");
        ASSERT_TRUE(cp1251file::writeLines(path, GetParam().file));
        mMain->programs().openProgramFile(path);
    }
    EXPECT_TRUE(first.startsWith(GetParam().messages.value(0))) << first.toStdString();
    EXPECT_EQ(second, GetParam().messages.value(1));
    EXPECT_EQ(childCount(), 0);
}

const RefusedCase kRefused[] = {
    {"BufferOfNoPlainType", {}, kNotAnswerLines},
    {"FileWithControlCharacters", {"kx410v6_3", QString::fromLatin1("\x01\x02")}, kNotAnswerLines},
    {"FileOfATypeWithoutLayout", {"kx999", "-@-"}, {"ERR410\r\nФайл конфигурации не найден!\r\n"}},
};

// Each case's name becomes its test name, so the names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Programs, RefusedInput, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

// A program file that cannot be read at all says why, with its path, in one message.
TEST_F(ProgramWindowTest, UnreadableProgramFileSaysWhy) {
    startMain();
    QString first;
    answerMessage(&first);
    // /dev/zero is not a regular file, so the message gives the path and that reason.
    mMain->programs().openProgramFile(QStringLiteral("/dev/zero"));
    EXPECT_TRUE(
        first.startsWith(QStringLiteral("ERR520\r\nНевозможно прочитать файл!\r\n/dev/zero")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("не обычный файл"))) << first.toStdString();
    EXPECT_EQ(childCount(), 0);
}

TEST_F(ProgramWindows_, DamagedLayoutGivesErr420AndNoWindow) {
    TestHome home;
    // System and Components are linked from the staged home, so only the layout differs from a
    // working setup.
    for (const char *folder : {"System", "Components"})
        QFile::link(QDir(qEnvironmentVariable("VELKORA_HOME")).filePath(folder), home.file(folder));
    // The length is passed explicitly because the bytes hold a zero that would otherwise end the
    // literal early.
    home.writeLayoutBytes("damaged", QByteArray("TPF0\x09TLEObject\x00\x0APageCount\x02", 26));
    startMain(0, home.path());
    QString message;
    answerMessage(&message);
    EXPECT_EQ(mMain->programs().openProgram("damaged"), nullptr);
    EXPECT_EQ(message, "Err420\r\nНевозможно загрузить форму для программирования!");
    EXPECT_EQ(childCount(), 0);
}

// A collector hand-over of a test.
class RecordingCollector : public CollectorHandOver {
public:
    // The hand-over answers with whatever state the test sets and records each call's flag and
    // lines in order.
    Readiness readiness() const override { return state; }
    void setProgData(bool newTemplate, const QStringList &lines) override {
        calls.append({newTemplate, lines});
    }
    Readiness state = Readiness::Ready;
    QList<std::pair<bool, QStringList>> calls;
};

TEST_F(ProgramWindows_, CollectorHandOverAnswersErr440UntilAModuleTakesTheValues) {
    startMain();
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    tick(*form, "TAVER", "10");
    // No data-collector module to hand over to.
    mMain->programs().setCollectorHandOver(nullptr);
    QString message;
    answerMessage(&message);
    menuItem(*form, "DefDCU")->trigger();
    EXPECT_EQ(message, "ERR440\r\nМодуль не загружен! [DCU.dll]\r\nЗагрузите модуль и повторите "
                       "команду!");

    RecordingCollector collector;
    mMain->programs().setCollectorHandOver(&collector);
    // A module without the entry point gives ERR450 instead.
    collector.state = CollectorHandOver::Readiness::NoEntryPoint;
    answerMessage(&message);
    menuItem(*form, "NewDCU")->trigger();
    EXPECT_EQ(message, "ERR450\r\nКоманда приложением не поддерживается!");
    collector.state = CollectorHandOver::Readiness::Ready;
    menuItem(*form, "NewDCU")->trigger();
    menuItem(*form, "DefDCU")->trigger();
    ASSERT_EQ(collector.calls.size(), 2);
    // NewDCU passes true with the gathered lines, and DefDCU passes false.
    EXPECT_EQ(collector.calls[0], std::make_pair(true, QStringList{"TAVER(10)"}));
    EXPECT_FALSE(collector.calls[1].first);
    // The hand-over is reset before the local collector goes out of scope, so the programs object
    // no longer holds its address.
    mMain->programs().setCollectorHandOver(nullptr);
}

TEST_F(ProgramWindows_, ValuesGoToTheDataCollectorPluginOfThePluginHost) {
    startMain();
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    tick(*form, "TAVER", "10");
    // The collector opens its window and asks for the new template's number and identifier.
    QString dialog;
    // Rejecting the new-template dialog still leaves the collector's window among the MDI
    // children.
    onModal([&dialog](QWidget *widget) {
        dialog = QString::fromLatin1(widget->metaObject()->className());
        static_cast<QDialog *>(widget)->reject();
    });
    menuItem(*form, "NewDCU")->trigger();
    EXPECT_EQ(dialog, "TNewForm");
    QStringList children;
    for (QMdiSubWindow *window : mMain->clientArea()->subWindowList())
        children.append(QString::fromLatin1(window->widget()->metaObject()->className()));
    EXPECT_TRUE(children.contains("T_DCUForm")) << children.join(' ').toStdString();
}

TEST_F(ProgramWindows_, SelectAllAndDeselectAllFromTheMenu) {
    // At level 2, selecting all skips PASSW and FCCUR but ticks GROU6 and enables its editor.
    startMain(2);
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    menuItem(*form, "SelectEditProgram")->trigger();
    EXPECT_FALSE(form->editor().isTicked(boxOf(form->editor(), "PASSW")));
    EXPECT_FALSE(form->editor().isTicked(boxOf(form->editor(), "FCCUR"))) << "not for level 2";
    EXPECT_TRUE(form->editor().isTicked(boxOf(form->editor(), "GROU6")));
    EXPECT_TRUE(editorOf(form->editor(), "GROU6")->isEnabled());
    // Deselecting clears every tick and disables the editors again.
    menuItem(*form, "UnselectEditProgram")->trigger();
    EXPECT_TRUE(form->editor().tickedNames().isEmpty());
    EXPECT_FALSE(editorOf(form->editor(), "GROU6")->isEnabled());
}

// A program file cannot give a user of level 2 what the form keeps for the administrators: the
// box stays unticked and disabled, and the message names it.
TEST_F(ProgramWindows_, ProgramFileLeavesAdministratorsBoxesUntickedForAUser) {
    startMain(2);
    // The names of the boxes, from a window of the program's own (its modules).
    TProgramForm *names = openNew("kx410v6_3");
    ASSERT_NE(names, nullptr);
    QTemporaryDir folder;
    const QString path = folder.filePath("ratio.sav");
    // The file layout is the type line, the ticked box names, "-@-", and then the value lines.
    ASSERT_TRUE(cp1251file::writeLines(
        path, {"kx410v6_3", boxOf(names->editor(), "FCCUR")->objectName(),
               boxOf(names->editor(), "TAVER")->objectName(), "-@-", "FCCUR(0025)", "TAVER(15)"}));
    QString message;
    answerMessage(&message);
    TProgramForm *form = mMain->programs().openProgramFile(path);
    ASSERT_NE(form, nullptr) << message.toStdString();
    // The window still opens; the message only names the box that was kept back.
    EXPECT_TRUE(message.startsWith("ERR460")) << message.toStdString();
    EXPECT_TRUE(message.contains("FCCUR")) << message.toStdString();
    TLEElement *ratio = boxOf(form->editor(), "FCCUR");
    EXPECT_FALSE(form->editor().isTicked(ratio));
    EXPECT_FALSE(ratio->isEnabled());
    EXPECT_EQ(form->editor().gather(false).lines, QStringList{"TAVER(15)"});
}

// A ticked box the file gives no values for is refused with the box named: no window.
TEST_F(ProgramWindows_, ProgramFileWithATickedBoxWithoutValuesOpensNoWindow) {
    startMain();
    TProgramForm *names = openNew("kx410v6_3");
    ASSERT_NE(names, nullptr);
    QTemporaryDir folder;
    const QString path = folder.filePath("speed.sav");
    ASSERT_TRUE(cp1251file::writeLines(
        path, {"kx410v6_3", boxOf(names->editor(), "SPEED")->objectName(), "-@-", "TAVER(15)"}));
    // The names window is closed first, so the final count checks only what the refused file
    // opened.
    names->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QString message;
    answerMessage(&message);
    EXPECT_EQ(mMain->programs().openProgramFile(path), nullptr);
    EXPECT_TRUE(message.startsWith("ERR520")) << message.toStdString();
    EXPECT_TRUE(message.contains("(SPEED)")) << message.toStdString();
    EXPECT_EQ(childCount(), 0);
}

// The save dialog starts from a name: the meter type and today's date.
TEST_F(ProgramWindows_, SaveDialogOffersAName) {
    startMain();
    TProgramForm *form = openNew("kx410v6_3");
    ASSERT_NE(form, nullptr);
    QString offered;
    onModal([&offered](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        ASSERT_NE(dialog, nullptr);
        // fileNameEdit exists only in Qt's own dialog; without it, offered stays empty and the
        // check below fails.
        if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
            offered = name->text();
        dialog->reject();
    });
    menuItem(*form, "SaveEditProgram")->trigger();
    // The offered name is the meter type, a hyphen, today's date as yyyy-MM-dd, and ".sav".
    EXPECT_EQ(offered, "kx410v6_3-" + QDate::currentDate().toString("yyyy-MM-dd") + ".sav");
}

} // namespace
