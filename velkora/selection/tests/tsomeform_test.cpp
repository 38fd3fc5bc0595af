/*
 * Tests the selective-read window. It lists one row per selectable parameter of a meter type's
 * description, keeps the ticked rows as a selection in click order, and saves and loads that
 * selection as a file. Each test copies two staged type descriptions into a temporary home with
 * its own Save folder, then opens a form there whose dialogs ScriptedDialogs answers. It drives
 * the form through check boxes, key clicks and menu actions. Wizard rows call a Wizard callback,
 * either the NewPar wizard built from system modules or a lambda, and the requests it adds become
 * the row's entries.
 */
#include "windowtesting.h"

#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/selection/tsomeform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Grid rows counted from 0; the comment beside each gives the description line behind the row.
constexpr int kIdentifier = 0;   // Идентификатор=IDPAS()
constexpr int kTime = 5;         // Текущее время=TIME_()
constexpr int kMonthEnergy = 13; // Энергия за месяц=~~EMY#
constexpr int kCurrent = 18;     // Ток=CURRE()

// A selective-read window of a meter type. The home is a copy of the staged descriptions with a
// Save folder of its own, so that selection files stay in the test.
class SomeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the two meter types used here are copied; a test needing another type writes its
        // own description into Config/Ini.
        QDir(mHome.path()).mkpath("Config/Ini");
        QDir(mHome.path()).mkpath("Save");
        for (const char *type : {"kx410v6_3", "KX220Mv03"})
            QFile::copy(stagedHome() + "/Config/Ini/" + type + ".ini",
                        mHome.filePath(QString("Config/Ini/") + type + ".ini"));
    }

    TSomeForm &open(const QString &type, SelectionModel::Wizard wizard = {}) {
        // An empty wizard means no callback for wizard rows. The unique_ptr owns the form, so
        // delete-on-close is turned off.
        mForm = std::make_unique<TSomeForm>(mHome.path(), type, std::move(wizard));
        mForm->setAttribute(Qt::WA_DeleteOnClose, false);
        mForm->setDialogRunner(mDialogs.runner());
        mForm->show();
        return *mForm;
    }

    template <typename T> T *control(const QString &name) const {
        // EXPECT rather than ASSERT because googletest's ASSERT macros only compile in functions
        // returning void; a missing control is reported and null returned.
        T *found = mForm->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QCheckBox *box(int row) const {
        return control<QCheckBox>("ParamCheckBox" + QString::number(row));
    }
    QAction *item(const char *name) const {
        return control<QMenu>("PopupMenu1")->findChild<QAction *>(QString::fromLatin1(name));
    }
    QStringList listed() const {
        QStringList items;
        auto *list = control<QListWidget>("WindParamListBox");
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }
    QString status() const { return control<QLabel>("StatusPanel0")->text(); }
    int checkedCount() const {
        int count = 0;
        for (QCheckBox *box : mForm->findChildren<QCheckBox *>())
            count += box->isChecked();
        return count;
    }
    QString savePath(const char *name) const { return mHome.filePath(QString("Save/") + name); }

    QTemporaryDir mHome;
    ScriptedDialogs mDialogs;
    std::unique_ptr<TSomeForm> mForm;
};

// kx410v6_3 yields 46 rows. Column 0 numbers them from 1, column 3 is hidden, and each box's tag
// property holds its row. The status shows an empty configuration name until a save or load.
TEST_F(SomeWindow, ShowsOneRowPerSelectableParameter) {
    open("kx410v6_3");
    EXPECT_EQ(mForm->windowTitle(), "Выборочное чтение параметров kx410v6_3");
    auto *grid = control<QTableWidget>("ParamStringGrid");
    ASSERT_EQ(grid->rowCount(), 46);
    EXPECT_EQ(grid->item(0, 0)->text(), "1");
    EXPECT_EQ(grid->item(0, 2)->text(), "Идентификатор");
    EXPECT_EQ(grid->item(kMonthEnergy, 2)->text(), "Энергия за месяц");
    EXPECT_EQ(grid->item(kIdentifier, 3)->text(), "1");
    EXPECT_EQ(grid->item(kMonthEnergy, 3)->text(), "0");
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "№ п/п");
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Наименования параметров");
    EXPECT_EQ(box(45)->property("tag").toInt(), 45);
    EXPECT_FALSE(control<QListWidget>("WindParamListBox")->isVisible());
    EXPECT_EQ(status(), "Конфигурация:  ");
    EXPECT_EQ(checkedCount(), 0);
}

// The second click on kCurrent unticks it, so the selection keeps the other two in first-click
// order. selectedParameters puts the configuration name first, empty here. entryLines pairs each
// request with its row as row@request, e.g. 0@IDPAS(). The current row follows the last clicked
// box.
TEST_F(SomeWindow, ClickedBoxesMakeTheSelectionInClickOrder) {
    open("kx410v6_3");
    box(kCurrent)->click();
    box(kIdentifier)->click();
    box(kTime)->click();
    box(kCurrent)->click();
    EXPECT_EQ(listed(), (QStringList{"IDPAS()", "TIME_()"}));
    EXPECT_EQ(mForm->selectedParameters(), (QStringList{"", "IDPAS()", "TIME_()"}));
    EXPECT_EQ(mForm->selection().entryLines(), (QStringList{"0@IDPAS()", "5@TIME_()"}));
    EXPECT_EQ(control<QTableWidget>("ParamStringGrid")->currentRow(), kCurrent);
}

// Space toggles the current row's box. Down moves to row 6, whose DATE_() is appended, and Space
// on row 5 again removes TIME_() from the list.
TEST_F(SomeWindow, SpaceTicksAndUnticksTheCurrentRow) {
    open("kx410v6_3");
    auto *grid = control<QTableWidget>("ParamStringGrid");
    grid->setFocus();
    grid->setCurrentCell(kTime, 2);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(box(kTime)->isChecked());
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(listed(), (QStringList{"TIME_()", "DATE_()"}));
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(box(kTime)->isChecked());
    EXPECT_EQ(listed(), QStringList{"DATE_()"});
}

TEST_F(SomeWindow, MenuHoldsEveryCommandInOrder) {
    open("kx410v6_3");
    QStringList texts;
    for (QAction *action : control<QMenu>("PopupMenu1")->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    EXPECT_EQ(texts,
              (QStringList{"Считать", "Быстрое чтение", "Выделить одиночные", "Отменить все",
                           "Окно параметров", "Сохранить конфигурацию", "Загрузить конфигурацию"}));
}

// The form reads nothing itself; each trigger only emits its signal once, counted by the spies.
TEST_F(SomeWindow, ReadCommandsAreHandedToTheMainWindow) {
    open("kx410v6_3");
    QSignalSpy read(mForm.get(), &TSomeForm::readRequested);
    QSignalSpy quick(mForm.get(), &TSomeForm::quickReadRequested);
    item("ReadItem")->trigger();
    item("QuickReadItem")->trigger();
    item("QuickReadItem")->trigger();
    EXPECT_EQ(read.count(), 1);
    EXPECT_EQ(quick.count(), 2);
}

TEST_F(SomeWindow, SelectSinglesAndCancelAll) {
    // The lambda acts as the wizard: it adds EM0PE() and accepts. Select singles then ticks 39
    // rows on top of the ticked wizard row without ticking any other wizard row, and the wizard's
    // request stays first. Cancel all clears ticks and list and leaves only the empty
    // configuration name.
    open("kx410v6_3", [](const QString &, const QString &, QStringList &requests) {
        requests << "EM0PE()";
        return true;
    });
    box(kMonthEnergy)->click();
    item("SelectSinglesItem")->trigger();
    EXPECT_EQ(checkedCount(), 39 + 1);
    EXPECT_TRUE(box(kMonthEnergy)->isChecked());
    EXPECT_FALSE(box(kMonthEnergy - 1)->isChecked()); // another wizard row
    EXPECT_EQ(listed().size(), 40);
    EXPECT_EQ(listed().constFirst(), "EM0PE()");
    item("CancelAllItem")->trigger();
    EXPECT_EQ(checkedCount(), 0);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(mForm->selectedParameters(), QStringList{""});
}

// The action toggles both the list's visibility and its own checked state.
TEST_F(SomeWindow, ParamWindowItemTogglesTheList) {
    open("kx410v6_3");
    auto *list = control<QListWidget>("WindParamListBox");
    item("ParamWindowItem")->trigger();
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(item("ParamWindowItem")->isChecked());
    item("ParamWindowItem")->trigger();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(item("ParamWindowItem")->isChecked());
}

TEST_F(SomeWindow, WizardRowRunsNewParAndUncheckingRemovesAllItBuilt) {
    SystemModules modules(stagedHome(), [](const QString &) {});
    open("kx410v6_3", TSomeForm::newParWizard(modules));
    bool uncheckedWhileRunning = false;
    // The timer fires inside the wizard's modal loop, which the click on kMonthEnergy starts, so
    // the box is checked while the wizard runs. The script picks months 0 to 1 with reactive
    // consumed, giving EM0QE() and EM1QE(). Unticking the row removes both and leaves IDPAS().
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        uncheckedWhileRunning = !box(kMonthEnergy)->isChecked();
        dialog->findChild<QSpinBox *>("FromEdit")->setValue(0);
        dialog->findChild<QSpinBox *>("ToEdit")->setValue(1);
        dialog->findChild<QPushButton *>("NextBtn")->click();
        dialog->findChild<QCheckBox *>("ReactiveConsumedCheckBox")->click();
        dialog->findChild<QPushButton *>("NextBtn")->click();
    });
    box(kIdentifier)->click();
    box(kMonthEnergy)->click();
    EXPECT_TRUE(uncheckedWhileRunning);
    EXPECT_TRUE(box(kMonthEnergy)->isChecked());
    EXPECT_EQ(listed(), (QStringList{"IDPAS()", "EM0QE()", "EM1QE()"}));
    box(kMonthEnergy)->click();
    EXPECT_EQ(listed(), QStringList{"IDPAS()"});
}

TEST_F(SomeWindow, CancelledWizardLeavesTheRowUnchecked) {
    SystemModules modules(stagedHome(), [](const QString &) {});
    open("kx410v6_3", TSomeForm::newParWizard(modules));
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton *>("CancelBtn")->click();
    });
    // Cancel leaves the box unticked and adds nothing to the list.
    box(kMonthEnergy)->click();
    EXPECT_FALSE(box(kMonthEnergy)->isChecked());
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(SomeWindow, MissingWizardModuleIsSaidAndLeavesTheRowUnchecked) {
    QStringList errors;
    // The modules are loaded from the test's home, which holds only copied descriptions. The
    // wizard's module is not found there, so the error reaches the modules' callback and the row
    // stays unticked.
    SystemModules modules(mHome.path(), [&](const QString &text) { errors.append(text); });
    open("kx410v6_3", TSomeForm::newParWizard(modules));
    box(kMonthEnergy)->click();
    EXPECT_EQ(errors, QStringList{"SYSERR_010\r\nСистемная ошибка!\r\n[NewPar.dll]"});
    EXPECT_FALSE(box(kMonthEnergy)->isChecked());
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(SomeWindow, RowWhoseRequestIsGoneIsSaidAndStaysUnchecked) {
    // The description is rewritten after the form has read it, so row 1 still shows but its
    // request is no longer in the file. The click then reports ERR300 with the row's name and
    // leaves the box unticked.
    writeCp1251(mHome.filePath("Config/Ini/kxtest.ini"),
                "[SOMEPARAM]\nВремя=TIME_()\nДата=DATE_()\n");
    open("kxtest");
    writeCp1251(mHome.filePath("Config/Ini/kxtest.ini"), "[SOMEPARAM]\nВремя=TIME_()\n");
    mDialogs.box(QMessageBox::Ok);
    box(1)->click();
    EXPECT_EQ(mDialogs.shown, QStringList{"ErrorBox"});
    EXPECT_EQ(mDialogs.texts, QStringList{"ERR300\r\nОшибка определения параметра!\r\nДата"});
    EXPECT_FALSE(box(1)->isChecked());
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(SomeWindow, SaveWritesTheSelectionAndNamesTheConfiguration) {
    open("kx410v6_3");
    box(kCurrent)->click();
    box(kIdentifier)->click();
    mDialogs.file(savePath("monthly.smr"));
    item("SaveConfigItem")->trigger();
    // Each file dialog is recorded as title, default suffix, filter and starting folder.
    EXPECT_EQ(mDialogs.fileDialogs,
              (QList<QStringList>{{"Сохранение конфигурации", "smr",
                                   "Файл выборочного чтения (*.smr)", mHome.filePath("Save")}}));
    // The file holds the type, then name@request per selected row in selection order, CRLF-ended
    // and 1251-encoded. The file's base name becomes the configuration name in the status and at
    // the head of selectedParameters.
    EXPECT_EQ(fileBytes(savePath("monthly.smr")),
              cp1251::encodeOrReplace(u"kx410v6_3\r\nТок@CURRE()\r\nИдентификатор@IDPAS()\r\n"));
    EXPECT_EQ(status(), "Конфигурация:  monthly");
    EXPECT_EQ(mForm->selectedParameters(), (QStringList{"monthly", "CURRE()", "IDPAS()"}));
}

// No to the overwrite question keeps the old bytes and the empty configuration name. Yes writes
// the current selection over the file and takes its name.
TEST_F(SomeWindow, SavingOverAFileAsksAndNoKeepsFileAndName) {
    open("kx410v6_3");
    box(kTime)->click();
    writeCp1251(savePath("monthly.smr"), "kx410v6_3\nТок@CURRE()\n");
    const QByteArray before = fileBytes(savePath("monthly.smr"));
    mDialogs.file(savePath("monthly.smr")).box(QMessageBox::No);
    item("SaveConfigItem")->trigger();
    EXPECT_EQ(mDialogs.shown, (QStringList{"SaveSomeDialog", "QuestionBox"}));
    EXPECT_EQ(mDialogs.texts,
              QStringList{"Файл существует!\r\n" + savePath("monthly.smr") + "\r\nПереписать?"});
    EXPECT_EQ(fileBytes(savePath("monthly.smr")), before);
    EXPECT_EQ(status(), "Конфигурация:  ");

    mDialogs.file(savePath("monthly.smr")).box(QMessageBox::Yes);
    item("SaveConfigItem")->trigger();
    EXPECT_EQ(fileBytes(savePath("monthly.smr")),
              cp1251::encodeOrReplace(u"kx410v6_3\r\nТекущее время@TIME_()\r\n"));
    EXPECT_EQ(status(), "Конфигурация:  monthly");
}

TEST_F(SomeWindow, SaveThatCannotBeWrittenIsSaid) {
    open("kx410v6_3");
    box(kTime)->click();
    // A folder of the chosen name: nothing can replace it.
    const QString path = savePath("monthly.smr");
    // A directory at that path cannot be replaced, so after Yes the ERR350 box comes second. The
    // directory survives and the name stays empty.
    QDir().mkpath(path);
    mDialogs.file(path).box(QMessageBox::Yes).box(QMessageBox::Ok);
    item("SaveConfigItem")->trigger();
    EXPECT_EQ(mDialogs.texts.value(1), "ERR350\r\nОшибка при записи файла!\r\n" + path);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(status(), "Конфигурация:  ");
}

// Loading replaces the selection, so the ticked kTime row is cleared. Both month-energy entries
// belong to wizard row 13, so three requests tick only two boxes.
TEST_F(SomeWindow, LoadChecksTheRowsOfTheFile) {
    open("kx410v6_3");
    box(kTime)->click();
    writeCp1251(savePath("monthly.smr"), "kx410v6_3\nЭнергия за месяц@EM0PE()\n"
                                         "Энергия за месяц@EM1PE()\nИдентификатор@IDPAS()\n");
    mDialogs.file(savePath("monthly.smr"));
    item("LoadConfigItem")->trigger();
    EXPECT_EQ(mDialogs.fileDialogs,
              (QList<QStringList>{{"Загрузка конфигурации", "smr",
                                   "Файл выборочного чтения (*.smr)", mHome.filePath("Save")}}));
    EXPECT_EQ(listed(), (QStringList{"EM0PE()", "EM1PE()", "IDPAS()"}));
    EXPECT_TRUE(box(kMonthEnergy)->isChecked());
    EXPECT_TRUE(box(kIdentifier)->isChecked());
    EXPECT_FALSE(box(kTime)->isChecked());
    EXPECT_EQ(checkedCount(), 2);
    EXPECT_EQ(status(), "Конфигурация:  monthly");
}

TEST_F(SomeWindow, FileOfAnotherTypeWarnsCancelChoosesAgainOkLoadsEqualNames) {
    open("KX220Mv03");
    writeCp1251(savePath("kx410.smr"), "kx410v6_3\nСуточная коррекция хода часов@LENTM()\n"
                                       "Ток@CURRE()\n");
    // A file of another type brings an OK/Cancel warning. Cancel reopens the file dialog, here
    // answered with an empty path, which ends the load with nothing ticked.
    mDialogs.file(savePath("kx410.smr")).box(QMessageBox::Cancel).file({});
    item("LoadConfigItem")->trigger();
    EXPECT_EQ(mDialogs.shown, (QStringList{"OpenSomeDialog", "WarningBox", "OpenSomeDialog"}));
    EXPECT_EQ(mDialogs.texts,
              QStringList{"Выбранная конфигурация не совпадает с загруженным типом счетчика!\r\n"
                          "(текущий тип: KX220Mv03 / загружаемый тип: kx410v6_3)\r\n"
                          "Для продолжения загрузки нажмите - ОК\r\n"
                          "Для выбора другой конфигурации   - Cancel"});
    EXPECT_EQ(checkedCount(), 0);

    // On OK, entries are matched to rows by name in the current type, so only CURRE() is taken,
    // and the file's base name becomes the configuration.
    mDialogs.file(savePath("kx410.smr")).box(QMessageBox::Ok);
    item("LoadConfigItem")->trigger();
    EXPECT_EQ(listed(), QStringList{"CURRE()"});
    EXPECT_EQ(checkedCount(), 1);
    EXPECT_EQ(status(), "Конфигурация:  kx410");
}

struct DamagedCase {
    const char *name;
    // name becomes the parameter's part of the test name; text is written to the file as given.
    const char *text; // nullptr: an empty file
};

// Lets googletest print a failing parameter by its name instead of raw bytes.
void PrintTo(const DamagedCase &c, std::ostream *os) {
    *os << c.name;
}

class DamagedSelectionFile : public SomeWindow,
                             public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSelectionFile, GivesErr320AndChangesNothing) {
    // A save first fixes a known state: TIME_() ticked and configuration "before". Loading the
    // damaged file must show exactly one ERR320 box, answered OK, leave that state untouched and
    // use every scripted answer.
    open("kx410v6_3");
    box(kTime)->click();
    mDialogs.file(savePath("before.smr"));
    item("SaveConfigItem")->trigger();
    const QString path = savePath("damaged.smr");
    writeCp1251(path, GetParam().text ? QString::fromUtf8(GetParam().text) : QString());
    mDialogs.file(path).box(QMessageBox::Ok);
    item("LoadConfigItem")->trigger();
    // The coded message, then what is wrong with the file, when that is known.
    ASSERT_EQ(mDialogs.texts.size(), 1);
    EXPECT_TRUE(mDialogs.texts.first().startsWith(
        "ERR320\r\nОшибка загрузки файла конфигурации!\r\nНе все данные могли быть загружены!"))
        << mDialogs.texts.first().toStdString();
    EXPECT_EQ(listed(), QStringList{"TIME_()"});
    EXPECT_TRUE(box(kTime)->isChecked());
    EXPECT_EQ(checkedCount(), 1);
    EXPECT_EQ(status(), "Конфигурация:  before");
    EXPECT_TRUE(mDialogs.allAnswered());
}

// Each case breaks the file differently: empty, a line without '@', a request without '(', a name
// no row has, and a request followed by control bytes and more text.
const DamagedCase kDamaged[] = {
    {"Empty", nullptr},
    {"LineWithoutAt", "kx410v6_3\nТок@CURRE()\nИдентификатор IDPAS()\n"},
    {"RequestWithoutParenthesis", "kx410v6_3\nТок@CURRE\n"},
    {"UnknownRow", "kx410v6_3\nТок@CURRE()\nНет такой строки@XXXXX()\n"},
    {"RequestEndingItsReadFrame", "kx410v6_3\nТок@CURRE()\x03\x01W1\x02TAVER(30)\n"},
};

// The name generator makes each case's name part of the test name, e.g.
// Files/DamagedSelectionFile.GivesErr320AndChangesNothing/Empty.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSelectionFile, ::testing::ValuesIn(kDamaged),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
