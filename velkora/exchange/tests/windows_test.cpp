// The control window "Инспектор", the programming result window and the information window.
#include "velkora/exchange/tcontrolform.h"
#include "velkora/exchange/tinfoform.h"
#include "velkora/exchange/tprogrepform.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Returns the text of the QLabel child with this object name, or "<missing>", so a missing label
// fails the comparison with a readable value instead of dereferencing null.
QString label(QWidget &window, const char *name) {
    auto *found = window.findChild<QLabel *>(QString::fromLatin1(name));
    return found ? found->text() : QStringLiteral("<missing>");
}

TEST(ControlForm, ShowsTheOperationAndCountsSeconds) {
    QWidget main;
    main.resize(800, 600);
    // The QPointer goes null once the window is deleted, which the end of the test checks.
    QPointer<TControlForm> control = new TControlForm(&main);
    EXPECT_EQ(control->windowTitle(), QStringLiteral("Инспектор"));
    EXPECT_EQ(control->size(), QSize(400, 200));
    EXPECT_TRUE(control->windowFlags() & Qt::WindowStaysOnTopHint);
    // After open, WorkBaudLabel is still empty and the status label holds the fourth argument.
    control->open(QStringLiteral("ttyUSB0"), QStringLiteral("300 "),
                  QStringLiteral("Считывание всех параметров..."),
                  QStringLiteral("Обмен данными..."));
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(label(*control, "PortLabel"), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(label(*control, "StartBaudLabel"), QStringLiteral("300 "));
    EXPECT_EQ(label(*control, "WorkBaudLabel"), QString());
    EXPECT_EQ(label(*control, "StatusLabel"), QStringLiteral("Обмен данными..."));
    EXPECT_EQ(label(*control, "CountLabel"), QStringLiteral("0"));
    EXPECT_EQ(label(*control, "TimeLabel"), QStringLiteral("0:00:00"));
    // The one-second timer is found by its object name.
    auto *timer = control->findChild<QTimer *>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    // tick() is called directly, so the clock advances without real seconds passing.
    for (int second = 0; second < 5; ++second)
        control->tick();
    EXPECT_EQ(label(*control, "TimeLabel"), QStringLiteral("0:00:05"));
    // 3600 more ticks on top of 5 seconds give "1:00:05": the hours are unpadded, while minutes
    // and seconds are two digits.
    for (int second = 0; second < 3600; ++second)
        control->tick();
    EXPECT_EQ(label(*control, "TimeLabel"), QStringLiteral("1:00:05"));

    // Changing window flags hides a Qt window, so this also checks that the form is shown again
    // without the stay-on-top hint.
    control->setNormalStyle();
    EXPECT_FALSE(control->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(control->isVisible());
    // While the exchange runs, closing the window asks to cancel it; the window stays.
    QSignalSpy cancel(control.data(), &TControlForm::cancelRequested);
    control->close();
    EXPECT_EQ(cancel.size(), 1);
    EXPECT_TRUE(control->isVisible());
    // Once the exchange has finished, close is no longer refused and the window is deleted later.
    // Sending the posted DeferredDelete events runs that deletion now.
    control->finish();
    EXPECT_FALSE(timer->isActive());
    control->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(control.isNull());
}

// Ten parameters, two of them failed. Each failure is "value~~~reason". The form is 146 px tall
// while collapsed and 287 px with the grid open.
TEST(ProgRepForm, DetailsButtonUncoversTheGrid) {
    TProgRepForm form(10,
                      {QStringLiteral("SNUMB(1)~~~(ERR13"), QStringLiteral("MODEL(3)~~~(ERR13")});
    EXPECT_EQ(form.height(), 146);
    QTableWidget *grid = form.errorList();
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Параметр"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Ошибка"));
    auto *details = form.findChild<QPushButton *>(QStringLiteral("OpenListBtn"));
    EXPECT_EQ(details->text(), QStringLiteral("Подробно"));
    details->click();
    EXPECT_EQ(form.height(), 287);
    details->click();
    EXPECT_EQ(form.height(), 146);
    // 10 parameters minus 2 failures leave 8 written.
    EXPECT_EQ(label(form, "OkParLabel"), QStringLiteral("8"));
    EXPECT_EQ(label(form, "CancelParLabel"), QStringLiteral("2"));
}

// The meter's reason in the result grid: a meter error answer, its bracket closed or not
// ("(ERR12"), is shown with its meaning; other reasons stay as they are.
struct ReasonCase {
    const char *name;
    QString reason;
    QString shown;
};

class ProgRepReason : public ::testing::TestWithParam<ReasonCase> {};

// A single failure whose reason lands in row 0, column 1 of the grid.
TEST_P(ProgRepReason, IsShownWithItsMeaning) {
    TProgRepForm form(1, {QStringLiteral("TAVER(30)~~~") + GetParam().reason});
    EXPECT_EQ(form.errorList()->item(0, 1)->text(), GetParam().shown);
}

// A closed or unclosed ERR code gets its meaning, an unknown code gets the general meter error,
// and other text passes through unchanged.
const ReasonCase kReasons[] = {
    {"UnclosedMeterError", QStringLiteral("(ERR12"),
     QStringLiteral("ERR12 - счетчик не знает такого параметра")},
    {"ClosedMeterError", QStringLiteral("(ERR15)"),
     QStringLiteral(
         "ERR15 - недопустимое значение параметра (время, дата или число вне пределов)")},
    {"UnknownMeterError", QStringLiteral("(ERR77"), QStringLiteral("ERR77 - ошибка счетчика")},
    {"NoDescription", QStringLiteral("<Нет описания>"), QStringLiteral("<Нет описания>")},
    {"NotWritten", QStringLiteral("Не записан: обмен прерван"),
     QStringLiteral("Не записан: обмен прерван")},
};

// Each case is reported under its own name, not an index.
INSTANTIATE_TEST_SUITE_P(Reasons, ProgRepReason, ::testing::ValuesIn(kReasons),
                         [](const auto &info) { return std::string(info.param.name); });

// The headline says how the write ended: never "завершено!" over a refused or missing value.
TEST(ProgRepForm, HeadlineFollowsTheOutcome) {
    // With no failures the headline reads as completed. One failure on a completed write reads as
    // completed with errors. Interrupted and cancelled writes say that not everything was written.
    const struct {
        TProgRepForm::Outcome outcome;
        QStringList failures;
        QString headline;
    } cases[] = {
        {TProgRepForm::Outcome::Completed, {}, QStringLiteral("Программирование завершено!")},
        {TProgRepForm::Outcome::Completed,
         {QStringLiteral("TAVER(30)~~~(ERR15")},
         QStringLiteral("Программирование завершено с ошибками!")},
        {TProgRepForm::Outcome::Interrupted,
         {QStringLiteral("TAVER(30)~~~Не записан")},
         QStringLiteral("Программирование прервано! Записано не все.")},
        {TProgRepForm::Outcome::Cancelled,
         {QStringLiteral("TAVER(30)~~~Не записан")},
         QStringLiteral("Программирование отменено! Записано не все.")},
    };
    for (const auto &c : cases) {
        // Two parameters, with the failure list taken from the case.
        TProgRepForm form(2, c.failures);
        form.setOutcome(c.outcome);
        EXPECT_EQ(form.headline(), c.headline);
        // What did not go in is not "ignored" when the write broke off.
        EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("CancelParCaption"))->text(),
                  c.outcome == TProgRepForm::Outcome::Completed
                      ? QStringLiteral("Игнорировано параметров:")
                      : QStringLiteral("Не записано параметров:"));
    }
}

// A note gets its own label and extra height. A long value is shown whole, with a tooltip and a
// column wide enough for it. Return accepts the dialog and hides it.
TEST(ProgRepForm, EnterClosesAndNotesAndFullValuesShow) {
    const QString longValue = QStringLiteral("GROU1(Подстанция Южная, ячейка 12, фидер 4)");
    TProgRepForm form(3, {longValue + QStringLiteral("~~~(ERR15")});
    form.addNote(QStringLiteral("Время компьютера при записи: TIME_(12:29:03)"));
    auto *notes = form.findChild<QLabel *>(QStringLiteral("NotesLabel"));
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->text().contains(QStringLiteral("TIME_(12:29:03)")));
    EXPECT_GT(form.height(), 146) << "the note has its room";
    // The form must be shown for the key press and the visibility check to mean anything.
    form.show();
    form.findChild<QPushButton *>(QStringLiteral("OpenListBtn"))->click();
    QTableWidget *grid = form.errorList();
    EXPECT_EQ(grid->item(0, 0)->text(), longValue);
    EXPECT_EQ(grid->item(0, 0)->toolTip(), longValue);
    // The column is at least as wide as the text, so the value is not elided.
    EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(longValue));
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

TEST(InfoForm, HasItsNamedReadOnlyFields) {
    TInfoForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Информация о счетчике"));
    form.setMeterType(QStringLiteral("kx410v6_3"));
    form.setField(1, QStringLiteral("нет данных"));
    form.setStateLines({QStringLiteral("a"), QStringLiteral("b")});
    // iEdit5 is left out of this list because it is a QPlainTextEdit; it is checked separately
    // below.
    for (const char *name : {"iTypeEdit", "iEdit0", "iEdit1", "iEdit2", "iEdit3", "iEdit4"}) {
        auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_TRUE(edit->isReadOnly());
    }
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("iEdit1"))->text(),
              QStringLiteral("нет данных"));
    EXPECT_EQ(form.findChild<QPlainTextEdit *>(QStringLiteral("iEdit5"))->toPlainText(),
              QStringLiteral("a\nb"));
}

} // namespace
