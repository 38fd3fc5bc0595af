#include "programformstesting.h"

#include "common/settingskeys.h"
#include "elements/contract/tleelement.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/programming/tprogramform.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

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

void ProgramWindowTest::setOption(const char16_t *name, const QString &value) {
    mStore.setValue(settingskeys::kConfig, QStringView(name), value);
}

void ProgramWindowTest::startMain(int level, const QString &home) {
    mData = std::make_unique<TDataMain>();
    const QString folder = home.isEmpty() ? qEnvironmentVariable("VELKORA_HOME") : home;
    mMain = std::make_unique<TMainForm>(
        mData.get(), ShellSetup{folder, level, mStore, std::make_shared<ExchangeDriver>()});
    ASSERT_TRUE(mMain->start());
    mConfig = new TConfigForm(mStore, OptionsSink{}, mMain.get());
    mMain->setConfigForm(mConfig);
    mMain->resize(1366, 768);
    mMain->show();
    QApplication::setActiveWindow(mMain.get());
}

QAction *ProgramWindowTest::item(const char *name) const {
    return mData->item(QString::fromLatin1(name));
}

QAction *ProgramWindowTest::action(const char *name) const {
    return mData->action(QString::fromLatin1(name));
}

void ProgramWindowTest::chooseType(const QString &type) {
    onModal([type](QWidget *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("TypeCombo"));
        if (!types) {
            ADD_FAILURE() << "no identification dialog";
            static_cast<QDialog *>(dialog)->reject();
            return;
        }
        types->setCurrentIndex(types->findText(type));
        EXPECT_EQ(types->currentText(), type);
        dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
    });
}

TProgramForm *ProgramWindowTest::openNew(const QString &type) {
    chooseType(type);
    item("NewProgram_MeterMenu")->trigger();
    QApplication::processEvents();
    return activeForm();
}

TProgramForm *ProgramWindowTest::activeForm() const {
    QMdiSubWindow *active = mMain->clientArea()->activeSubWindow();
    return active ? qobject_cast<TProgramForm *>(active->widget()) : nullptr;
}

int ProgramWindowTest::childCount() const {
    return int(mMain->clientArea()->subWindowList().size());
}

void ProgramWindowTest::tick(TProgramForm &form, const QString &address, const QString &text) {
    TLEElement *box = boxOf(form.editor(), address);
    ASSERT_NE(box, nullptr);
    form.editor().setTicked(box, true);
    if (!text.isEmpty())
        setEditorText(editorOf(form.editor(), address), text);
}
