// The data-collector plug-in in the program's main window, this program being the driver's host
// and the plug-ins' host as Velkora is, against the virtual DCU4100 on a pseudo-terminal.
#include "common/settingskeys.h"
#include "dcu/templates/templatefile.h"
#include "metersim/virtualmeter.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/plugins/pluginhost.h"
#include "velkora/plugins/tpluginsmodule.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Answers every modal dialog: file dialogs choose `nextFile`, message boxes are kept and
// answered Yes (or OK).
class DialogAnswerer : public QObject {
public:
    DialogAnswerer() {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                texts.append(box->text());
                const bool question = box->standardButtons().testFlag(QMessageBox::Yes);
                box->done(!question  ? QMessageBox::Ok
                          : answerNo ? QMessageBox::No
                                     : QMessageBox::Yes);
            } else if (modal && modal->objectName() == QStringLiteral("NewForm")) {
                if (!nextNumber.isEmpty())
                    modal->findChild<QLineEdit *>(QStringLiteral("NumberEdit"))
                        ->setText(nextNumber);
                modal->findChild<QComboBox *>(QStringLiteral("IdentCombo"))
                    ->setCurrentText(nextIdent);
                modal->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
            } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                files->selectFile(nextFile);
                // The dialog's model fills its folder on a thread of its own: while it does, a
                // selection can be lost, so the name is typed as a user would.
                if (!files->selectedFiles().contains(nextFile))
                    if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        name->setText(nextFile);
                static_cast<QDialog *>(files)->accept(); // QFileDialog::accept is protected
            }
        });
        mTimer.start(10);
    }
    QStringList texts;
    QString nextFile;
    QString nextIdent = QStringLiteral("NEW1");
    QString nextNumber;
    bool answerNo = false; // questions are answered No instead of Yes

private:
    QTimer mTimer;
};

T_Password meter(const char *number, const char *ident, const char *list) {
    return {QString::fromLatin1(number),
            QString::fromLatin1(ident),
            QStringLiteral("PASSW(503218)"),
            QStringLiteral("TIME_(Hh:Ii:Ss)"),
            QStringLiteral("DATE_(0W.Dd.Mm.Yy)"),
            QStringLiteral("CORTI(00)"),
            {},
            QString::fromLatin1(list)};
}

class DcuInProgram : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("VELKORA_SETTINGS", mSettings.path().toLocal8Bit());
        SettingsStore store(mSettings.path());
        store.setValue(settingskeys::kConfig, u"IdentDlg", QStringLiteral("0"));
        VirtualMeterOptions options;
        options.type = QStringLiteral("DCU4100");
        mCollector = std::make_unique<VirtualMeter>(options);
        const QString device = mCollector->start();
        ASSERT_FALSE(device.isEmpty()) << mCollector->error().toStdString();
        ASSERT_TRUE(PortSettings::saveDevice(store, device));
        mMain = std::make_unique<TMainForm>(&mData,
                                            ShellSetup{qEnvironmentVariable("VELKORA_HOME"), 0,
                                                       store, std::make_shared<ExchangeDriver>()});
        ASSERT_TRUE(mMain->start());
        // The options dialog belongs to the main window, as in the program.
        mMain->setConfigForm(new TConfigForm(store, OptionsSink{}, mMain.get()));
        mMain->exchange().createPortConfig({});
        mMain->show();
    }
    void TearDown() override {
        if (mMain)
            mMain->close();
        mMain.reset();
    }

    QWidget *openWindow() {
        for (QAction *item : mData.menu(QStringLiteral("AddMenu"))->actions())
            if (item->text() == QStringLiteral("Работа с &УСД4100"))
                item->trigger();
        QWidget *form = mMain->findChild<QWidget *>(QStringLiteral("DCUForm"));
        EXPECT_NE(form, nullptr);
        return form;
    }
    QAction *action(QWidget *form, const char *name) {
        return form->findChild<QAction *>(QString::fromLatin1(name));
    }
    void runExchange(QAction *command) {
        command->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mMain->session().isBusy(); }, 30000));
        QApplication::processEvents();
    }

    QTemporaryDir mSettings;
    QTemporaryDir mFiles;
    DialogAnswerer mDialogs;
    std::unique_ptr<VirtualMeter> mCollector;
    TDataMain mData;
    std::unique_ptr<TMainForm> mMain;
};

} // namespace

TEST_F(DcuInProgram, ProgramsReadsSplitsReportsAndCharts) {
    ASSERT_EQ(mMain->plugins()->plugins().size(), 2u); // DCU and Graph
    const QString file = mFiles.filePath(QStringLiteral("meters.ptn"));
    ASSERT_FALSE(templatefile::save(
        file, {meter("000010", "41000123", "TIME_()\r\nET0PE()\r\nTAVER()\r\nDATGR()\r\nGRAPE()"),
               meter("000020", "22000456", "ET0PE()"), meter("000030", "41000123", "")}));
    QWidget *form = openWindow();
    ASSERT_NE(form, nullptr);
    auto *list = form->findChild<QListWidget *>(QStringLiteral("TemplateList"));
    mDialogs.nextFile = file;
    action(form, "OpenAction")->trigger();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("000030"));
    for (int i = 0; i < 3; ++i)
        list->item(i)->setCheckState(Qt::Checked);

    runExchange(action(form, "PasswordBlockAction"));
    EXPECT_EQ(mCollector->passwordBlock().size(), 18);
    EXPECT_EQ(mCollector->passwordBlock().value(12), QByteArray("NUMBER(000030)"));
    runExchange(action(form, "TemplateBlockAction"));
    EXPECT_EQ(mCollector->templateBlock(),
              (QList<QByteArray>{"IDENT(41000123)", "TIME_()", "ET0PE()", "TAVER()", "DATGR()",
                                 "GRAPE()", "IDENT(22000456)", "ET0PE()", "IDENT()"}));

    // "Считать": the list goes (after the question), the collected data comes back split.
    runExchange(action(form, "ReadAction"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 3; }, 10000));
    // The question says which data goes: the window's list of three templates.
    EXPECT_TRUE(mDialogs.texts.contains(
        QStringLiteral("При продолжении список шаблонов этого окна (шаблонов: 3) будет удален и "
                       "заменен данными, считанными из УСД!\r\nНесохраненные шаблоны будут "
                       "утеряны.\r\nПродолжить?")));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("000020"));
    list->setCurrentRow(0);
    const QString block =
        form->findChild<QPlainTextEdit *>(QStringLiteral("ParamEdit"))->toPlainText();
    EXPECT_TRUE(
        block.startsWith(QStringLiteral("NUMBER(000010)\nIDENT(41000123)\nMTYPE(kx410v6_3)\n")))
        << block.toStdString();
    EXPECT_FALSE(mMain->buffer().filled); // the collector's data is the plug-in's, not the buffer

    // "Отчет": the report of meter 000010 in a preview window of the main window.
    ASSERT_TRUE(action(form, "ReportAction")->isEnabled());
    action(form, "ReportAction")->trigger();
    const auto windowOf = [&](const char *className) -> QWidget * {
        for (QMdiSubWindow *child : mMain->clientArea()->subWindowList())
            if (child->widget() &&
                qstrcmp(child->widget()->metaObject()->className(), className) == 0)
                return child->widget();
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowOf("TPreviewForm") != nullptr; }, 20000));

    // "Графики": the load profile of that block, one row per profile entry.
    list->setCurrentRow(0);
    action(form, "GraphAction")->trigger();
    QWidget *graph = windowOf("TGraphForm");
    ASSERT_NE(graph, nullptr);
    auto *table = graph->findChild<QTableWidget *>(QStringLiteral("ProfileTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 336); // a week of half hours in the virtual kx410's table
}

TEST_F(DcuInProgram, DamagedTemplateFileLeavesTheListAsItWas) {
    const QString good = mFiles.filePath(QStringLiteral("good.ptn"));
    ASSERT_FALSE(templatefile::save(good, {meter("000010", "1", "ET0PE()")}));
    const QString bad = mFiles.filePath(QStringLiteral("bad.ptn"));
    QFile text(bad);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("NUMBER(000010)\r\n");
    text.close();
    QWidget *form = openWindow();
    ASSERT_NE(form, nullptr);
    auto *list = form->findChild<QListWidget *>(QStringLiteral("TemplateList"));
    mDialogs.nextFile = good;
    action(form, "OpenAction")->trigger();
    ASSERT_EQ(list->count(), 1);
    mDialogs.nextFile = bad;
    action(form, "OpenAction")->trigger();
    EXPECT_EQ(list->count(), 1);
    ASSERT_FALSE(mDialogs.texts.isEmpty());
    EXPECT_TRUE(mDialogs.texts.last().startsWith(QStringLiteral("ERR_DCU060\r\n")));
}

TEST_F(DcuInProgram, ProgramDataGoesIntoATemplateButNotIntoAReference) {
    const TPluginsModule *dcu = nullptr;
    for (const auto &plugin : mMain->plugins()->plugins())
        if (plugin->info.ModuleName == "DCU")
            dcu = plugin.get();
    ASSERT_NE(dcu, nullptr);
    const auto setProgData = reinterpret_cast<TSetProgData>(dcu->entry("SetProgData"));
    ASSERT_NE(setProgData, nullptr);
    // No window yet: one opens with a new template (the identifier asked must be new).
    setProgData(0, {QStringLiteral("TAVER(30)"), QStringLiteral("CORTI(00)")});
    QWidget *form = mMain->findChild<QWidget *>(QStringLiteral("DCUForm"));
    ASSERT_NE(form, nullptr);
    auto *list = form->findChild<QListWidget *>(QStringLiteral("TemplateList"));
    auto *editor = form->findChild<QPlainTextEdit *>(QStringLiteral("ParamEdit"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("000010"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("TAVER(30)\nCORTI(00)"));
    setProgData(0, {QStringLiteral("ET0PE()")});
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("TAVER(30)\nCORTI(00)\nET0PE()"));

    // A reference shows its main template's list and takes no data of its own.
    const QString file = mFiles.filePath(QStringLiteral("ref.ptn"));
    ASSERT_FALSE(
        templatefile::save(file, {meter("000010", "7", "ET0PE()"), meter("000020", "7", "")}));
    mDialogs.nextFile = file;
    form->findChild<QAction *>(QStringLiteral("OpenAction"))->trigger();
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(1);
    EXPECT_FALSE(editor->isEnabled());
    setProgData(0, {QStringLiteral("TIME_()")});
    EXPECT_EQ(mDialogs.texts.last(),
              QStringLiteral(
                  "ERR_DCU120\r\nСсылка на шаблон!\r\nВ текущий шаблон данные передать нельзя!"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ET0PE()"));
}

TEST_F(DcuInProgram, ReferencesFollowTheirMainTemplateAndOversizedBlocksAreRefused) {
    QWidget *form = openWindow();
    ASSERT_NE(form, nullptr);
    auto *list = form->findChild<QListWidget *>(QStringLiteral("TemplateList"));
    auto *editor = form->findChild<QPlainTextEdit *>(QStringLiteral("ParamEdit"));
    // "Добавить": a number typed as 7 is kept in its six-digit form.
    mDialogs.nextNumber = QStringLiteral("7");
    mDialogs.nextIdent = QStringLiteral("abc");
    action(form, "AddAction")->trigger();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("000007"));
    editor->setPlainText(QStringLiteral("ET0PE()"));
    // Two references to it (the same identifier, no list of their own).
    mDialogs.nextNumber.clear();
    mDialogs.nextIdent = QStringLiteral("ABC");
    action(form, "AddAction")->trigger();
    action(form, "AddAction")->trigger();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("000020"));
    EXPECT_FALSE(editor->isEnabled());

    // Checking a reference checks its main template too (after the question).
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(mDialogs.texts.last().startsWith(
        QStringLiteral("ERR_DCU120\r\nСсылка на шаблон!\r\nЭто шаблон ссылается на 000007")));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    // Unchecking the main template asks once and unchecks every template of its identifier.
    const qsizetype asked = mDialogs.texts.size();
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(mDialogs.texts.size(), asked + 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked) << i;

    // A template block beyond 64K is refused before anything is sent.
    list->setCurrentRow(0);
    QStringList lines;
    for (int i = 0; i < 6000; ++i)
        lines.append(QStringLiteral("GRAPE(%1)").arg(i, 6, 10, QLatin1Char('0')));
    editor->setPlainText(lines.join(u'\n'));
    list->item(0)->setCheckState(Qt::Checked);
    const QList<QByteArray> before = mCollector->templateBlock();
    action(form, "TemplateBlockAction")->trigger();
    EXPECT_EQ(mDialogs.texts.last(),
              QStringLiteral("ERR_DCU080\r\nПревышен максимальный размер данных! (64K)"));
    EXPECT_FALSE(mMain->session().isBusy());
    EXPECT_EQ(mCollector->templateBlock(), before);

    // Deleting the main template takes its references with it (after two questions).
    list->setCurrentRow(0);
    action(form, "DeleteAction")->trigger();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(mDialogs.texts.last(),
              QStringLiteral("ВНИМАНИЕ!\r\nНа данный шаблон есть ссылки из других шаблонов, они "
                             "будут удалены!\r\nПродолжить?"));
}

// "Загрузить" → "из файла" takes a parameter list only: a selection file (its first line names a
// configuration) is refused with the line, and the editor keeps what it had.
TEST_F(DcuInProgram, ParameterListFromAFileIsCheckedBeforeItIsTaken) {
    const QString selection = mFiles.filePath(QStringLiteral("read.smr"));
    const QString list = mFiles.filePath(QStringLiteral("list.txt"));
    for (const auto &[path, bytes] : {std::pair{selection, QByteArray("kx410v6_3\r\nET0PE()\r\n")},
                                      std::pair{list, QByteArray("ET0PE()\r\nTAVER()\r\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QWidget *form = openWindow();
    ASSERT_NE(form, nullptr);
    action(form, "AddAction")->trigger();
    auto *editor = form->findChild<QPlainTextEdit *>(QStringLiteral("ParamEdit"));
    ASSERT_TRUE(editor->isEnabled());
    editor->setPlainText(QStringLiteral("DATE_()"));
    QAction *fromFile =
        form->findChild<QPushButton *>(QStringLiteral("LoadBtn"))->menu()->actions().value(0);
    ASSERT_NE(fromFile, nullptr);

    mDialogs.nextFile = selection;
    fromFile->trigger();
    ASSERT_FALSE(mDialogs.texts.isEmpty());
    EXPECT_TRUE(mDialogs.texts.last().startsWith(QStringLiteral("ERR_DCU060\r\n")));
    EXPECT_TRUE(mDialogs.texts.last().contains(QStringLiteral("строка 1")));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("DATE_()"));

    mDialogs.nextFile = list;
    fromFile->trigger();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ET0PE()\nTAVER()"));
}

TEST_F(DcuInProgram, WritingNothingTickedIsSaidAndUnsavedTemplatesAreNotClosedUnasked) {
    QWidget *form = openWindow();
    ASSERT_NE(form, nullptr);
    auto *list = form->findChild<QListWidget *>(QStringLiteral("TemplateList"));
    action(form, "AddAction")->trigger();
    ASSERT_EQ(list->count(), 1);
    const QList<QByteArray> passwords = mCollector->passwordBlock();
    const QList<QByteArray> templates = mCollector->templateBlock();
    for (const char *block : {"PasswordBlockAction", "TemplateBlockAction"}) {
        action(form, block)->trigger();
        EXPECT_EQ(mDialogs.texts.last(),
                  QStringLiteral("ERR_DCU020\r\nНе заданы необходимые данные!\r\n(Не отмечен ни "
                                 "один шаблон: отметьте шаблоны, которые нужно записать в УСД)"));
        EXPECT_FALSE(mMain->session().isBusy());
    }
    // Nothing reached the collector.
    EXPECT_EQ(mCollector->passwordBlock(), passwords);
    EXPECT_EQ(mCollector->templateBlock(), templates);

    // "Закрыть все" over the unsaved template asks; No keeps the window and its template.
    mDialogs.answerNo = true;
    mData.item(QStringLiteral("Close_WindowsMenu"))->trigger();
    EXPECT_EQ(mDialogs.texts.last(), QStringLiteral("Шаблоны не сохранены! При закрытии окна "
                                                    "изменения будут утеряны.\r\nЗакрыть окно?"));
    ASSERT_EQ(mMain->clientArea()->subWindowList().size(), 1);
    EXPECT_EQ(list->count(), 1);
    // Saved, it closes without a question.
    mDialogs.answerNo = false;
    const qsizetype asked = mDialogs.texts.size();
    mDialogs.nextFile = mFiles.filePath(QStringLiteral("one.ptn"));
    action(form, "SaveAction")->trigger();
    mData.item(QStringLiteral("Close_WindowsMenu"))->trigger();
    EXPECT_TRUE(mMain->clientArea()->subWindowList().isEmpty());
    EXPECT_EQ(mDialogs.texts.size(), asked);
}
