// A whole tariff programme through the program's windows against the virtual meter on a
// pseudo-terminal: the program file loaded "из &файла", the two schedules of the programme chosen
// in "Выбор графиков", F7; a full read; "из &буфера" shows the same values in a new window, and
// the report of the read shows them.
#include "programformstesting.h"

#include "elements/contract/tleelement.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/programming/programwindows.h"
#include "velkora/programming/tprogramform.h"
#include "velkora/reportwindows/tpreviewform.h"
#include "velkora/shell/tmainform.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

const QString kFixture = QStringLiteral(VELKORA_TARIFF_FIXTURE);
const QStringList kProgrammeBoxes{"GRF", "SESON", "EXDAY", "CONDI"};

// The lines a form gathers for writing, of the boxes of the programme only.
QStringList programmeLines(ProgramEditor &form, const QStringList &schedules) {
    for (const ProgramEditor::Box &box : form.boxes())
        form.setTicked(box.element, false);
    for (const QString &address : kProgrammeBoxes)
        form.setTicked(boxOf(form, address), true);
    const ProgramEditor::Gathering gathering = form.gather(false);
    EXPECT_TRUE(gathering.ok);
    QStringList lines;
    for (const QString &line : gathering.lines)
        if (!line.startsWith(u"GRF") || schedules.contains(line.left(5)))
            lines.append(line);
    return lines;
}

// Only the schedules 1 and 2 go to the meter: chosen in the schedule element's dialog.
void chooseFirstTwoSchedules(TLEElement *schedules) {
    onModal([](QWidget *dialog) {
        dialog->findChild<QToolButton *>("UnselectAllBtn")->click();
        auto *list = dialog->findChild<QListWidget *>("GraphList");
        list->item(0)->setCheckState(Qt::Checked);
        list->item(1)->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton *>("OkBtn")->click();
    });
    schedules->findChild<QToolButton *>("ChoiceBtn")->click();
}

QString cell(TLEElement *element, int row, int column) {
    const QTableWidgetItem *item = element->findChild<QTableWidget *>("Grid")->item(row, column);
    return item ? item->text() : QString();
}

// Every text line of a report.
QStringList reportTexts(const Report &report) {
    QStringList texts;
    for (const ReportPage &page : report.pages)
        for (const ReportView &view : page.views)
            if (const auto *text = std::get_if<ReportTextView>(&view))
                texts += text->lines;
    return texts;
}

class TariffProgrammeWrite : public ProgramWriteTest {};

TEST_F(TariffProgrammeWrite, GoesInComesBackIntoANewWindowAndIntoTheReport) {
    TProgramForm *form = mMain->programs().openProgramFile(kFixture);
    ASSERT_NE(form, nullptr);
    chooseFirstTwoSchedules(editorOf(form->editor(), "GRF"));
    const QStringList sent = programmeLines(form->editor(), {"GRF01", "GRF02"});
    ASSERT_EQ(sent.size(), 2 * 8 + 12 + 32 + 1);

    for (const QString &address : kProgrammeBoxes)
        form->editor().setTicked(boxOf(form->editor(), address), true);
    // The write takes longer than a dialog is waited for: the result window is read as the
    // program runs it.
    ResultWindow result;
    mMain->exchange().setDialogRunner([&result](QDialog &dialog) {
        result.accepted = dialog.findChild<QLabel *>("OkParLabel")->text();
        result.ignored = dialog.findChild<QLabel *>("CancelParLabel")->text();
        return int(QDialog::Accepted);
    });
    QString confirmation;
    answerMessage(&confirmation);
    writeActive(60000);
    EXPECT_TRUE(confirmation.contains("Графики тарификации (GRF): 1-2"))
        << confirmation.toStdString();
    EXPECT_TRUE(confirmation.contains("Сезонные программы (SESON): 1-12"));
    EXPECT_TRUE(confirmation.contains("Исключительные дни (EXDAY): 1-32"));
    EXPECT_EQ(result.accepted, QString::number(sent.size()));
    EXPECT_EQ(result.ignored, "0");
    EXPECT_EQ(mMeter.values("GRF01")->at(1), "06:30:02");
    EXPECT_EQ(mMeter.values("GRF03")->at(1), "07:00:02") << "a schedule not chosen stays";
    EXPECT_EQ(mMeter.values("SESON")->at(1), "01-10-02-01-01-01-01-01-01");
    EXPECT_EQ(mMeter.values("EXDAY")->at(2), "09.05.02");
    EXPECT_EQ(mMeter.values("CONDI"), QList<QByteArray>{"07"});

    readAll();
    mMain->programs().programFromBuffer();
    TProgramForm *fromBuffer = activeForm();
    ASSERT_NE(fromBuffer, nullptr);
    ASSERT_NE(fromBuffer, form);
    ProgramEditor &shown = fromBuffer->editor();
    EXPECT_TRUE(shown.tickedNames().isEmpty());
    TLEElement *schedules = editorOf(shown, "GRF");
    EXPECT_EQ(cell(schedules, 1, 0), "06:30");
    EXPECT_EQ(cell(schedules, 1, 1), "02 п/п");
    EXPECT_EQ(editorOf(shown, "SESON")->findChild<QLineEdit *>("DateEdit")->text(), "01.04");
    EXPECT_EQ(cell(editorOf(shown, "EXDAY"), 0, 1), "08.03.02");
    auto *modes = editorOf(shown, "CONDI")->findChild<QListWidget *>("CheckList");
    for (int i = 0; i < modes->count(); ++i)
        EXPECT_EQ(modes->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_EQ(programmeLines(shown, {"GRF01", "GRF02"}), sent);

    mMain->showBufferReport();
    TPreviewForm *preview = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QMdiSubWindow *window = mMain->clientArea()->activeSubWindow();
            preview = window ? qobject_cast<TPreviewForm *>(window->widget()) : nullptr;
            return preview != nullptr;
        },
        30000));
    const QStringList texts = reportTexts(preview->report());
    for (const char *shownText :
         {"06:30 тариф 02", "16:30 тариф 03", "08:00 тариф 02",
          "01.04 графики: 02-01-01-01-01-01-02", "01.10 графики: 02-01-01-01-01-01-01",
          "08.03 гр. 02", "09.05 гр. 02"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shownText))) << shownText;
}

} // namespace
