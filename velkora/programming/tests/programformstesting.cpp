/*
 * Gives the programming tests a main window built on one settings store. The constructor writes
 * options into mStore before any test body runs, so startMain builds TDataMain and TMainForm from
 * values that are already in place. The helpers find menu actions through the data module, answer
 * the next modal dialog through onModal, and read the active MDI child as a TProgramForm.
 * ProgramWriteTest starts a virtual meter and saves its device into the store before startMain.
 * Its write and read helpers then block until ExchangeWindows emits exchangeEnded.
 */
#include "programformstesting.h"

#include "common/settingskeys.h"
#include "elements/contract/tleelement.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/programming/tprogramform.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

// These run before the test body, so a test can still override any of them with setOption as long
// as it does so before startMain builds the window from mStore.
ProgramWindowTest::ProgramWindowTest() {
    setOption(u"IdentDlg", QStringLiteral("0"));
    setOption(u"PasswDlg", QStringLiteral("0"));
    setOption(u"Passw", QStringLiteral("503218"));
    setOption(u"AskRep", QStringLiteral("0"));
    setOption(u"NotRep", QStringLiteral("1"));
    setOption(u"YesRep", QStringLiteral("0"));
    setOption(u"CloseProg", QStringLiteral("1"));
}

ProgramWindowTest::~ProgramWindowTest() {
    if (mMain)
        mMain->close();
    mMain.reset();
}

// Every option goes under settingskeys::kConfig; the u"..." literal reaches the store as a
// QStringView with no conversion.
void ProgramWindowTest::setOption(const char16_t *name, const QString &value) {
    mStore.setValue(settingskeys::kConfig, QStringView(name), value);
}

void ProgramWindowTest::startMain(int level, const QString &home) {
    mData = std::make_unique<TDataMain>();
    // An empty home falls back to VELKORA_HOME; qEnvironmentVariable returns an empty string when
    // that variable is unset.
    const QString folder = home.isEmpty() ? qEnvironmentVariable("VELKORA_HOME") : home;
    mMain = std::make_unique<TMainForm>(
        mData.get(), ShellSetup{folder, level, mStore, std::make_shared<ExchangeDriver>()});
    // A fatal assertion here returns only from startMain, and the calling test keeps running
    // afterwards.
    ASSERT_TRUE(mMain->start());
    // The config form gets mMain as its Qt parent, so the main window deletes it; mConfig is a
    // non-owning pointer.
    mConfig = new TConfigForm(mStore, OptionsSink{}, mMain.get());
    mMain->setConfigForm(mConfig);
    mMain->resize(1366, 768);
    mMain->show();
    QApplication::setActiveWindow(mMain.get());
}

// Both item and action look up through mData, so neither may be called before startMain creates
// it.
QAction *ProgramWindowTest::item(const char *name) const {
    return mData->item(QString::fromLatin1(name));
}

QAction *ProgramWindowTest::action(const char *name) const {
    return mData->action(QString::fromLatin1(name));
}

void ProgramWindowTest::chooseType(const QString &type) {
    // The lambda captures type by value because it runs later, when the identification dialog
    // opens.
    onModal([type](QWidget *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("TypeCombo"));
        if (!types) {
            // Without the combo, the dialog is rejected so its modal loop still ends; the test
            // then fails instead of hanging.
            ADD_FAILURE() << "no identification dialog";
            static_cast<QDialog *>(dialog)->reject();
            return;
        }
        // findText returns -1 for an unknown type, which clears the combo, and the EXPECT_EQ below
        // then reports the mismatch.
        types->setCurrentIndex(types->findText(type));
        EXPECT_EQ(types->currentText(), type);
        dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
    });
}

TProgramForm *ProgramWindowTest::openNew(const QString &type) {
    // The handler is registered before the trigger because the trigger opens the identification
    // dialog while it runs.
    chooseType(type);
    item("NewProgram_MeterMenu")->trigger();
    // Processing events lets the new subwindow become active before activeForm reads it.
    QApplication::processEvents();
    return activeForm();
}

TProgramForm *ProgramWindowTest::activeForm() const {
    QMdiSubWindow *active = mMain->clientArea()->activeSubWindow();
    // qobject_cast gives null for any child that is not a programming form.
    return active ? qobject_cast<TProgramForm *>(active->widget()) : nullptr;
}

int ProgramWindowTest::childCount() const {
    // This counts every MDI subwindow, not only programming forms.
    return int(mMain->clientArea()->subWindowList().size());
}

void ProgramWindowTest::tick(TProgramForm &form, const QString &address, const QString &text) {
    TLEElement *box = boxOf(form.editor(), address);
    ASSERT_NE(box, nullptr);
    form.editor().setTicked(box, true);
    // With empty text the editor keeps its current value, so the box is only ticked.
    if (!text.isEmpty())
        setEditorText(editorOf(form.editor(), address), text);
}

void readResultWindow(ResultWindow *result) {
    onModal([result](QWidget *dialog) {
        // Any other dialog is recorded as a failure and rejected, so the test does not wait on it.
        if (dialog->objectName() != "ProgRepForm") {
            ADD_FAILURE() << "expected the result window, got "
                          << dialog->objectName().toStdString();
            static_cast<QDialog *>(dialog)->reject();
            return;
        }
        result->accepted = dialog->findChild<QLabel *>("OkParLabel")->text();
        result->ignored = dialog->findChild<QLabel *>("CancelParLabel")->text();
        result->headline = dialog->findChild<QLabel *>("TitleLabel")->text();
        result->notes = dialog->findChild<QLabel *>("NotesLabel")->text();
        auto *list = dialog->findChild<QTableWidget *>("ErrorList");
        for (int row = 0; row < list->rowCount(); ++row)
            result->rows.append(list->item(row, 0)->text() + " | " + list->item(row, 1)->text());
        dialog->findChild<QPushButton *>("OkBtn")->click();
    });
}

void ProgramWriteTest::SetUp() {
    // An empty device path means the meter did not start, and its error text is printed.
    mDevice = mMeter.start();
    ASSERT_FALSE(mDevice.isEmpty()) << mMeter.error().toStdString();
    // The device goes into mStore before startMain, so the main window is built from a store that
    // already names it.
    ASSERT_TRUE(PortSettings::saveDevice(mStore, mDevice));
    startMain();
    mMain->exchange().createPortConfig({});
}

void ProgramWriteTest::TearDown() {
    // gtest runs TearDown before the fixture destructor, so the meter stops while the main window
    // is still open.
    mMeter.stop();
}

void ProgramWriteTest::writeActive(int timeoutMs) {
    // The spy is created before the trigger so that the end of this exchange is the signal it
    // counts.
    QSignalSpy ended(&mMain->exchange(), &ExchangeWindows::exchangeEnded);
    // The actions are refreshed first so that isEnabled reflects the active programming window.
    mMain->updateActions();
    ASSERT_TRUE(action("Action_WriteMeter")->isEnabled());
    item("Write_MeterMenu")->trigger();
    ASSERT_TRUE(ended.wait(timeoutMs));
}

void ProgramWriteTest::readAll() {
    QSignalSpy ended(&mMain->exchange(), &ExchangeWindows::exchangeEnded);
    mMain->updateActions();
    ASSERT_TRUE(item("AllRead_MeterMenu")->isEnabled());
    item("AllRead_MeterMenu")->trigger();
    ASSERT_TRUE(ended.wait(30000));
}
