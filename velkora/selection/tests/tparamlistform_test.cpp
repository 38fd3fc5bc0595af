/*
 * Tests the parameter list window, which turns a selective read's answer lines into a headed,
 * coloured, read-only text and saves it. Each test opens a form on the staged home with its
 * dialogs routed to ScriptedDialogs. It then calls fill with answers and failures, or showText
 * with raw text. Finally it checks the editor's lines and character formats, the menu actions, a
 * progress bar or the saved file's bytes.
 */
#include "windowtesting.h"

#include "velkora/selection/tparamlistform.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

namespace {

// Answers of the virtual kx410v6_3 meter to a selective read, one line of wrong construction
// among them, and a refused request.
const QStringList kAnswers{"SPEED(05)",     "CURRE(19.215)",   "(17.640)",        "(20.418)",
                           "VOLTA(221.35)", "GRF01(00:00:01)", "GRF02(00:00:01)", "XXXXX(1)",
                           "ERROR",         "YYYYY(2)"};
// A failure as the list shows it: the request, then '~~~', then the reason. fill places it in its
// own section after the answers.
const QStringList kFailures{"EM9PE()~~~<Нет описания>"};

class ParamListWindow : public ::testing::Test {
protected:
    TParamListForm &open(const QString &configuration = "monthly") {
        // WA_DeleteOnClose is turned off because the unique_ptr owns the form.
        mForm = std::make_unique<TParamListForm>(stagedHome(), "kx410v6_3", configuration);
        mForm->setAttribute(Qt::WA_DeleteOnClose, false);
        mForm->setDialogRunner(mDialogs.runner());
        mForm->show();
        return *mForm;
    }
    QTextEdit *editor() const { return mForm->findChild<QTextEdit *>("Editor"); }
    QMenu *menu() const { return mForm->findChild<QMenu *>("ParamList_PopupMenu"); }
    QAction *item(const char *name) const {
        return menu()->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Splitting on '\n' keeps empty lines, so expected lists include the blank line before each
    // section.
    QStringList lines() const { return editor()->toPlainText().split('\n'); }

    // The format of the character at `column` of line `line`.
    QTextCharFormat formatAt(int line, int column) const {
        // Blocks are numbered from 0, and a cursor's charFormat belongs to the character before
        // its position. Hence the +1: for column 0 the cursor sits after the first character.
        const QTextBlock block = editor()->document()->findBlockByNumber(line);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + column + 1);
        return cursor.charFormat();
    }

    QTemporaryDir mSave;
    ScriptedDialogs mDialogs;
    std::unique_ptr<TParamListForm> mForm;
};

// A continuation answer such as (17.640) stays under the CURRE heading, and unknown addresses
// still get a heading. ERROR, which has no parenthesised value, ends up in the last section after
// the failures, and the cursor is left at the start.
TEST_F(ParamListWindow, ShowsHeadedFormattedLinesThenFailuresAndLinesOfWrongConstruction) {
    open().fill(kAnswers, kFailures);
    EXPECT_EQ(mForm->windowTitle(), "Список параметров kx410v6_3 [monthly]");
    EXPECT_EQ(lines(), (QStringList{"SPEED - Скорость обмена",
                                    "\t\t\t9600 бод",
                                    "CURRE - Ток по фазам, А",
                                    "\t\t\t19.215",
                                    "\t\t\t17.640",
                                    "\t\t\t20.418",
                                    "VOLTA - Напряжение по фазам, В",
                                    "\t\t\t221.35",
                                    "GRF01 - График тарификации № 1",
                                    "\t\t\t00:00 тариф 01",
                                    "GRF02 - График тарификации № 2",
                                    "\t\t\t00:00 тариф 01",
                                    "XXXXX - Неизвестный параметр",
                                    "\t\t\t1",
                                    "YYYYY - Неизвестный параметр",
                                    "\t\t\t2",
                                    "",
                                    "ОШИБОЧНЫЕ ЗАПРОСЫ",
                                    "\t\t\tEM9PE()~~~<Нет описания>",
                                    "",
                                    "ПАРАМЕТРЫ НЕВЕРНОЙ КОНСТРУКЦИИ",
                                    "\t\t\tERROR"}));
    EXPECT_EQ(editor()->textCursor().position(), 0);
    EXPECT_TRUE(editor()->isReadOnly());
}

TEST_F(ParamListWindow, ColoursHeadingsAndSectionHeaders) {
    open().fill(kAnswers, kFailures);
    const QTextCharFormat address = formatAt(0, 0);
    EXPECT_EQ(address.foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(address.fontWeight(), QFont::Bold);
    const QTextCharFormat lastOfAddress = formatAt(0, 4);
    EXPECT_EQ(lastOfAddress.foreground().color(), QColor(0, 128, 0));
    const QTextCharFormat dash = formatAt(0, 6);
    EXPECT_EQ(dash.foreground().color(), QColor(0, 0, 255));
    EXPECT_NE(dash.fontWeight(), QFont::Bold);
    const QTextCharFormat heading = formatAt(0, 10);
    EXPECT_EQ(heading.foreground().color(), QColor(0, 0, 255));
    const QTextCharFormat value = formatAt(1, 4);
    EXPECT_EQ(value.foreground().color(), QColor(0, 0, 0));
    EXPECT_NE(value.fontWeight(), QFont::Bold);
    for (int line : {17, 20}) {
        const QTextCharFormat section = formatAt(line, 2);
        EXPECT_EQ(section.foreground().color(), QColor(255, 0, 0)) << line;
        EXPECT_EQ(section.fontWeight(), QFont::Bold) << line;
    }
    EXPECT_EQ(formatAt(18, 5).foreground().color(), QColor(0, 0, 0));
}

TEST_F(ParamListWindow, EditorFontIsCourierNewSixteenPixels) {
    open();
    EXPECT_EQ(editor()->font().family(), "Courier New");
    EXPECT_EQ(editor()->font().pixelSize(), 16);
}

// The expected values are 0, then one step per answer line up to the ten answers, then 0 again
// once fill is done. The maximum equals the answer count.
TEST_F(ParamListWindow, ProgressBarStepsOncePerAnswerLine) {
    QProgressBar progress;
    QList<int> values;
    QObject::connect(&progress, &QProgressBar::valueChanged,
                     [&](int value) { values.append(value); });
    open().fill(kAnswers, {}, &progress);
    EXPECT_EQ(progress.maximum(), kAnswers.size());
    QList<int> expected{0};
    for (int step = 1; step <= kAnswers.size(); ++step)
        expected.append(step);
    expected.append(0);
    EXPECT_EQ(values, expected);
}

TEST_F(ParamListWindow, CopyNeedsASelectionAndCopiesIt) {
    open().fill(kAnswers, {});
    // aboutToShow is emitted by hand because the menu's enabled states are checked there. Copy
    // needs a non-empty selection, and positions 0 to 5 select the address SPEED.
    Q_EMIT menu()->aboutToShow();
    EXPECT_FALSE(item("CopyItem")->isEnabled());
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
    Q_EMIT menu()->aboutToShow();
    EXPECT_TRUE(item("CopyItem")->isEnabled());
    item("CopyItem")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "SPEED");
    item("SelectAllItem")->trigger();
    EXPECT_EQ(editor()->textCursor().selectedText().size(), editor()->toPlainText().size());
}

TEST_F(ParamListWindow, SaveWritesCaptionEmptyLineAndTheText) {
    open().fill({"SPEED(05)", "ERROR"}, {});
    const QString path = mSave.filePath("list.txt");
    mDialogs.file(path);
    item("SaveItem")->trigger();
    // Each recorded file dialog is a list whose entries 1 and 2 are the default suffix and the
    // filter.
    EXPECT_EQ(mDialogs.fileDialogs.value(0).mid(1, 2),
              (QStringList{"txt", "Текстовый документ (*.txt)"}));
    // Saved in the 1251 code page with CRLF line ends: the window title, an empty line, then the
    // text with no line end after its last line.
    EXPECT_EQ(fileBytes(path),
              cp1251::encodeOrReplace(u"Список параметров kx410v6_3 [monthly]\r\n\r\n"
                                      u"SPEED - Скорость обмена\r\n\t\t\t9600 бод\r\n\r\n"
                                      u"ПАРАМЕТРЫ НЕВЕРНОЙ КОНСТРУКЦИИ\r\n\t\t\tERROR"));
}

// The first save, answered No, keeps the old bytes; the second, answered Yes, replaces the file.
// The question text starts with its code WRN610.
TEST_F(ParamListWindow, SavingOverAFileAsksWrn610AndNoKeepsIt) {
    open().fill({"SPEED(05)"}, {});
    const QString path = mSave.filePath("list.txt");
    writeCp1251(path, "old");
    mDialogs.file(path).box(QMessageBox::No);
    item("SaveItem")->trigger();
    EXPECT_EQ(mDialogs.texts,
              QStringList{"WRN610\r\nФайл существует!\r\n" + path + "\r\nПереписать?"});
    EXPECT_EQ(fileBytes(path), "old");
    mDialogs.file(path).box(QMessageBox::Yes);
    item("SaveItem")->trigger();
    EXPECT_TRUE(fileBytes(path).startsWith(cp1251::encodeOrReplace(u"Список параметров")));
}

// showText puts raw text in line for line without headings, and an empty configuration name leaves
// empty brackets in the title.
TEST_F(ParamListWindow, RawAnswerShownAsItCame) {
    open("");
    mForm->showText("TIME_(12:30:00)\nDATE_(03.24.12.25)");
    EXPECT_EQ(mForm->windowTitle(), "Список параметров kx410v6_3 []");
    EXPECT_EQ(lines(), (QStringList{"TIME_(12:30:00)", "DATE_(03.24.12.25)"}));
}

} // namespace
