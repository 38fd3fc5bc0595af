/*
 * Tests the report preview window on a fixed three-page report. Before each test the fixture puts
 * the form in a temporary folder, replaces its file dialogs with a chooser that records every
 * question and returns `answer`, and shows the report. Modal boxes are handled through whenModal,
 * which keeps polling with zero-delay timers until a modal widget is up, so a catcher must be
 * armed before the action that opens the box. The tests cover the tool bar, the title, paging,
 * search and F3, saving and loading kxr files of both versions, exports, printing, zoom, and the
 * page-width zoom at several window sizes.
 */
#include "velkora/core/report/builder/pagedecoration.h"
#include "velkora/core/report/kxrfile.h"
#include "velkora/reportwindows/tfinddialog.h"
#include "velkora/reportwindows/tpreviewform.h"
#include "velkora/reportwindows/treportpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A one-line text view at x 40 and the given top, 300 by 20 pixels.
ReportTextView text(int top, const QString &line) {
    ReportTextView view;
    view.rect = QRect(40, top, 300, 20);
    view.lines = {line};
    return view;
}

// Page titles in page order; the page selector is expected to list them.
const QStringList kTitles{"Служебные параметры", "Энергия", "Мощность"};
// The date in the title, the footer and the suggested file names all derive from this moment; the
// title shows it to the minute.
const QDateTime kMoment(QDate(2025, 12, 24), QTime(12, 30, 15));

// Three pages; page 2 holds the lower-case word "энергия".
Report threePages() {
    Report report;
    report.title = "Отчет параметров kx410v6_3";
    report.info = {"kx410v6_3", "41000123", kMoment, kTitles};
    // Page 2's line holds "Энергия" at position 0 and "энергия" at position 9 ("Энергия: " is 9
    // characters). The search tests expect exactly those two hits.
    for (const char *line : {"Служебные параметры", "Энергия: энергия активная", "Мощность"}) {
        ReportPage page;
        page.views.push_back(text(100, line));
        report.pages.push_back(page);
    }
    return report;
}

// Answers the next modal box or dialog with `act` as soon as it is shown.
void whenModal(std::function<void(QWidget *)> act) {
    // singleShot(0) first runs once control is back in the event loop, which is after the action
    // that opened the box. When no modal is up yet, the call rearms itself, so `act` runs on the
    // first modal found, whatever its kind.
    QTimer::singleShot(0, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModal(act);
            return;
        }
        act(modal);
    });
}

// The text of the error box the next action shows, which is then closed.
QString *catchErrorBox() {
    // The text is static so the returned pointer stays valid, and each call clears it, so only one
    // catch can be pending at a time. A first modal that is not a message box is left open, and
    // the text then stays empty.
    static QString text;
    text.clear();
    whenModal([](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            text = box->text();
            box->accept();
        }
    });
    return &text;
}

class PreviewForm : public testing::Test {
protected:
    void SetUp() override {
        form = new TPreviewForm(dir.path());
        form->resize(800, 600);
        // Every file question, whether to save, open or export, is recorded and answered with
        // `answer`. An empty answer acts as a cancelled dialog.
        form->setFileChooser([this](QWidget *, const FileQuestion &question) {
            questions.push_back(question);
            return answer;
        });
        // The report must be shown before the form appears; a failure here stops the test before
        // its body runs.
        ASSERT_TRUE(form->showReport(threePages()));
        form->show();
    }
    void TearDown() override { delete form; }
    template <class T> T *child(const char *name) {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
    void click(const char *name) { child<QToolButton>(name)->click(); }
    int page() const { return form->preview()->currentPage(); }
    QString pageLabel() { return child<QLabel>("PageLabel")->text(); }
    // The form is activated and the preview focused first, so the key event arrives at the preview
    // inside an active window.
    void pressF3() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->preview()->setFocus();
        QTest::keyClick(form->preview(), Qt::Key_F3);
    }

    QTemporaryDir dir;
    TPreviewForm *form = nullptr;
    QString answer;
    std::vector<FileQuestion> questions;
};

TEST_F(PreviewForm, ToolBarHasEveryButtonWithItsHint) {
    // Every tool button is looked up by object name, and its tooltip must match exactly.
    const std::pair<const char *, const char *> hints[] = {{"FirstBtn", "На первую"},
                                                           {"PreviousBtn", "Предыдущая"},
                                                           {"NextBtn", "Следующая"},
                                                           {"LastBtn", "На последнюю"},
                                                           {"PrnBtn", "Печать отчета"},
                                                           {"FindBtn", "Найти..."},
                                                           {"SaveBtn", "Сохранить отчет"},
                                                           {"OpenBtn", "Открыть отчет"},
                                                           {"ExportBtn", "Экспорт"},
                                                           {"ZoomInBtn", "Увеличить"},
                                                           {"ZoomOutBtn", "Уменьшить"},
                                                           {"PageWidthBtn", "По ширине страницы"},
                                                           {"WholePageBtn", "Страница целиком"}};
    for (const auto &[name, hint] : hints) {
        ASSERT_TRUE(child<QToolButton>(name)) << name;
        EXPECT_EQ(child<QToolButton>(name)->toolTip(), QString::fromUtf8(hint));
    }
    QStringList exports;
    for (QAction *action : form->exportMenu()->actions())
        exports << action->text();
    EXPECT_EQ(exports,
              (QStringList{"Microsoft Word (формат RTF)", "Microsoft Exel (формат XLS)", "PDF"}));
    QStringList zooms;
    for (QAction *action : form->preview()->zoomMenu()->actions())
        zooms << action->text();
    // The empty entry is the separator between the percentages and the two fitted zooms. That puts
    // 50% at index 4 and "Страница целиком" at index 7.
    EXPECT_EQ(zooms, (QStringList{"200%", "150%", "100%", "75%", "50%", "", "По ширине страницы",
                                  "Страница целиком"}));
}

TEST_F(PreviewForm, TitleNamesTheMeterTypeIdentifierAndDate) {
    // The title joins the report title, meter type, identifier and moment with em dashes; without
    // info only the report title remains.
    EXPECT_EQ(form->windowTitle(), "Отчет параметров kx410v6_3 — 41000123 — 24.12.2025 12:30");
    Report bare = threePages();
    bare.info = {};
    EXPECT_EQ(TPreviewForm::captionOf(bare), "Отчет параметров kx410v6_3");
}

// Pressing Next after Last, or Previous after First, must leave the page at that end. Emitting
// activated(2) picks the third selector entry as the user would, and the page label follows it.
TEST_F(PreviewForm, PageButtonsSelectorAndPageNumberFollowEachOther) {
    QComboBox *selector = form->pageSelector();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(pageLabel(), "1 из 3");
    EXPECT_EQ(selector->count(), 3);
    EXPECT_EQ(selector->currentIndex(), 0);
    click("NextBtn");
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(selector->currentIndex(), 1);
    EXPECT_EQ(pageLabel(), "2 из 3");
    click("LastBtn");
    click("NextBtn");
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(selector->currentText(), "Мощность");
    EXPECT_EQ(pageLabel(), "3 из 3");
    click("PreviousBtn");
    EXPECT_EQ(selector->currentIndex(), 1);
    click("FirstBtn");
    click("PreviousBtn");
    EXPECT_EQ(page(), 1);
    Q_EMIT selector->activated(2);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(pageLabel(), "3 из 3");
    // Focus is only checked when the form is the active window, because an inactive window cannot
    // hold focus.
    EXPECT_TRUE(form->preview()->hasFocus() || !form->isActiveWindow());
}

// The first search from page 1 lands on page 2 at position 0, and the second search finds the
// lower-case word at position 9. With match case on, the capitals appear nowhere in the report.
TEST_F(PreviewForm, FindWithoutMatchCaseLooksForCapitals) {
    const auto found = form->findText("энергия", false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->page, 1);
    EXPECT_EQ(found->position, 0); // "Энергия" at the start of the line, whatever its case
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(form->pageSelector()->currentIndex(), 1);
    const auto next = form->findText("энергия", false);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->position, 9);
    EXPECT_FALSE(form->findText("ЭНЕРГИЯ", true));
}

// The text and object name of the next message box (closed with OK), also one shown after a
// dialog.
std::pair<QString, QString> *catchMessage() {
    // Unlike catchErrorBox, this skips a modal that is not a message box and waits 1 ms before
    // watching again, so it also catches a box shown after a dialog. `act` is static so the lambda
    // can rearm itself by name without capturing anything.
    static std::pair<QString, QString> seen;
    seen = {};
    static std::function<void(QWidget *)> act;
    act = [](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            QTimer::singleShot(1, [] { whenModal(act); });
            return;
        }
        seen = {box->text(), box->objectName()};
        box->accept();
    };
    whenModal(act);
    return &seen;
}

// Starting from the last page, the search wraps to page 1 and finds page 2 with a note shown. The
// next hit clears the note, and a third hit wraps back to position 0, all without closing the
// dialog.
TEST_F(PreviewForm, FindDialogStaysOpenBetweenHitsAndGoesOnFromTheFirstPage) {
    click("LastBtn");
    click("FindBtn");
    TFindDialog *dialog = form->findDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_FALSE(dialog->findChild<QCheckBox *>("MatchCaseCheck")->isChecked());
    dialog->findChild<QLineEdit *>("FindEdit")->setText("энергия");
    auto *next = dialog->findChild<QPushButton *>("FindNextBtn");
    auto *note = dialog->findChild<QLabel *>("FindNoteLabel");
    // Nothing after the last page: the search goes on from page 1.
    next->click();
    ASSERT_TRUE(form->preview()->match());
    EXPECT_EQ(form->preview()->match()->position, 0);
    EXPECT_EQ(page(), 2);
    EXPECT_FALSE(note->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    next->click();
    ASSERT_TRUE(form->preview()->match());
    EXPECT_EQ(form->preview()->match()->position, 9);
    EXPECT_TRUE(note->text().isEmpty());
    next->click();
    ASSERT_TRUE(form->preview()->match());
    EXPECT_EQ(form->preview()->match()->position, 0);
    EXPECT_TRUE(dialog->isVisible());

    // A text the report does not hold anywhere is said so.
    dialog->findChild<QLineEdit *>("FindEdit")->setText("нет такого");
    const auto *message = catchMessage();
    next->click();
    // The not-found box quotes the pattern in guillemets and has the object name "NotFoundBox".
    EXPECT_EQ(message->first, "«нет такого» — не найдено");
    EXPECT_EQ(message->second, "NotFoundBox");
    EXPECT_FALSE(form->preview()->match());
    // The pattern is kept even when nothing matched, so F3 and a reopened dialog can use it.
    EXPECT_EQ(form->findPattern(), "нет такого");

    // Opened again it offers the text as it was typed, not in capitals.
    dialog->findChild<QPushButton *>("CancelBtn")->click();
    EXPECT_FALSE(dialog->isVisible());
    click("FindBtn");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("FindEdit")->text(), "нет такого");
    dialog->close();
}

// F3 repeats the last pattern: after the hit at position 9, the next one wraps back to position 0.
TEST_F(PreviewForm, F3AfterTheLastMatchGoesOnFromTheFirst) {
    ASSERT_TRUE(form->findText("энергия", false));
    EXPECT_EQ(form->preview()->match()->position, 0);
    pressF3();
    ASSERT_TRUE(form->preview()->match());
    EXPECT_EQ(form->preview()->match()->position, 9);
    pressF3();
    ASSERT_TRUE(form->preview()->match());
    EXPECT_EQ(form->preview()->match()->position, 0);
}

// With no pattern yet, F3 opens the find dialog instead of searching.
TEST_F(PreviewForm, F3WithoutAnEarlierSearchOpensTheFindDialog) {
    pressF3();
    ASSERT_TRUE(form->findDialog());
    EXPECT_TRUE(form->findDialog()->isVisible());
    EXPECT_EQ(form->findDialog()->objectName(), "FindDialog");
    form->findDialog()->close();
}

// The save question names its title, folder, suffix, filter and the file name derived from type,
// identifier and date. The saved bytes must decode to the same report. Cutting the file in half
// makes it fail to load, which must show ERR340 and leave both the report and the current page 3
// unchanged.
TEST_F(PreviewForm, SavedReportOpensAgainAndDamagedFileGivesERR340) {
    answer = dir.filePath("report.kxr");
    click("SaveBtn");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Сохранение отчета");
    EXPECT_EQ(questions[0].folder, dir.path());
    EXPECT_EQ(questions[0].defaultSuffix, "kxr");
    EXPECT_EQ(questions[0].filter, "Файл  отчета (*.kxr)");
    EXPECT_EQ(questions[0].fileName, "kx410v6_3_41000123_2025-12-24.kxr");
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(std::get<Report>(kxr::decode(bytes)), threePages());
    file.resize(bytes.size() / 2);
    file.close();
    click("LastBtn");
    QString *error = catchErrorBox();
    click("OpenBtn");
    EXPECT_EQ(*error, "ERR340\r\nОшибка при открытии файла!\r\n" + answer);
    EXPECT_EQ(form->report(), threePages());
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(questions.back().title, "Открытие отчета");
}

// A report as the builder makes it: each page headed with its title, the footer with the date.
Report decorated(const QStringList &titles) {
    // Each page gets a header with its title and a footer, as built by PageDecoration.
    const PageDecoration decoration{"KX220Mv04", "00012345", kMoment};
    Report report;
    report.title = "Отчет параметров KX220Mv04";
    report.info = {"KX220Mv04", "00012345", kMoment, titles};
    for (const QString &title : titles) {
        ReportPage page = decoration.headedPage(title);
        decoration.addFooter(page);
        report.pages.push_back(std::move(page));
    }
    return report;
}

const QStringList kOtherTitles{"Служебные параметры", "Энергия за текущий месяц"};

// A kxr file version to write, with the name used for the test instance.
struct SavedVersion {
    const char *name;
    quint16 version;
};

class LoadedReport : public PreviewForm, public testing::WithParamInterface<SavedVersion> {};

// A loaded report names itself in the title and fills the page selector, also from a file of
// the first version, which holds only the pages: their headers tell.
TEST_P(LoadedReport, ShowsItsTitleAndPageTitles) {
    // The file is written in the version under test. The expected title, page count, selector
    // entries and save name are the same for both versions.
    answer = dir.filePath("loaded.kxr");
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kxr::encode(decorated(kOtherTitles), GetParam().version));
    file.close();
    ASSERT_TRUE(form->loadSavedReport());
    EXPECT_EQ(form->report().pages.size(), 2u);
    EXPECT_EQ(form->windowTitle(), "Отчет параметров KX220Mv04 — 00012345 — 24.12.2025 12:30");
    EXPECT_TRUE(form->pageSelector()->isEnabled());
    QStringList offered;
    for (int i = 0; i < form->pageSelector()->count(); ++i)
        offered << form->pageSelector()->itemText(i);
    EXPECT_EQ(offered, kOtherTitles);
    EXPECT_EQ(pageLabel(), "1 из 2");
    // The suggested name comes from the loaded report's info, not from the report shown at setup.
    answer = dir.filePath("again.kxr");
    click("SaveBtn");
    EXPECT_EQ(questions.back().fileName, "KX220Mv04_00012345_2025-12-24.kxr");
}

// Version 1 and the current version; the test runs once per entry under its name.
const SavedVersion kVersions[] = {{"FirstVersion", 1}, {"CurrentVersion", kxr::kVersion}};

INSTANTIATE_TEST_SUITE_P(Files, LoadedReport, testing::ValuesIn(kVersions),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PreviewForm, ReportWithoutTitlesOffersPageNumbersAndCancelledLoadFails) {
    Report bare = threePages();
    bare.info = {};
    answer = dir.filePath("bare.kxr");
    // The test only goes on when kxr::save returns false.
    ASSERT_FALSE(kxr::save(bare, answer));
    ASSERT_TRUE(form->loadSavedReport());
    // Without page titles in the info, the selector offers "Страница n", with n counted from 1.
    EXPECT_EQ(form->pageSelector()->itemText(2), "Страница 3");
    EXPECT_EQ(form->windowTitle(), "Отчет параметров kx410v6_3");
    // An empty answer acts as a cancelled open, and loadSavedReport must then return false.
    answer.clear();
    EXPECT_FALSE(form->loadSavedReport());
}

// The export actions come in menu order RTF, XLS, PDF. Each writes to the path it is answered
// with, even when that path has no suffix. A path in a folder that does not exist must show ERR350
// with that path.
TEST_F(PreviewForm, ExportsWriteTheirFilesAndAFailureIsShown) {
    for (int i = 0; i < 3; ++i) {
        answer = dir.filePath(QString("export%1").arg(i));
        form->exportMenu()->actions().at(i)->trigger();
        EXPECT_TRUE(QFile::exists(answer)) << i;
    }
    EXPECT_EQ(questions[0].filter, "Microsoft Word (*.rtf)");
    EXPECT_EQ(questions[1].filter, "Microsoft Exel (*.xls)");
    EXPECT_EQ(questions[1].defaultSuffix, "xls");
    EXPECT_EQ(questions[0].fileName, "kx410v6_3_41000123_2025-12-24.rtf");
    EXPECT_EQ(questions[1].fileName, "kx410v6_3_41000123_2025-12-24.xls");
    EXPECT_EQ(questions[2].fileName, "kx410v6_3_41000123_2025-12-24.pdf");
    answer = "/nonexistent/folder/report.rtf";
    QString *error = catchErrorBox();
    form->exportMenu()->actions().at(0)->trigger();
    EXPECT_EQ(*error, "ERR350\r\nОшибка при записи файла!\r\n" + answer);
}

// Printing pages 2 to 3 into a PDF file must succeed; the test checks only that the output starts
// with the PDF header.
TEST_F(PreviewForm, PrintsThePrintersRangeToPdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ASSERT_TRUE(form->printTo(printer));
    QFile pdf(dir.filePath("printed.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

// Without a system printer (as on this machine) printing goes to a PDF file in the Save folder
// under the suggested name, not to a file in the home folder.
TEST_F(PreviewForm, PrintingGoesToTheSystemPrinterOrElseAFileInTheSaveFolder) {
    // With an empty printer name, choosePrinter sends output to a PDF file at the given path. The
    // native-printer branch is checked only when the system reports a printer.
    QPrinter printer(QPrinter::HighResolution);
    const QString file = dir.filePath(form->suggestedFileName("pdf"));
    TPreviewForm::choosePrinter(printer, {}, file);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), file);
    const QString system = TPreviewForm::systemPrinter();
    if (system.isEmpty())
        return;
    QPrinter toSystem(QPrinter::HighResolution);
    TPreviewForm::choosePrinter(toSystem, system, file);
    EXPECT_EQ(toSystem.outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(toSystem.printerName(), system);
}

// The buttons step through the menu's percentages 200, 150, 100, 75 and 50. From 100, one step in
// gives 150, and two more stop at 200. Three steps out then give 150, 100 and 75. Setting a zoom
// percentage unchecks the page-width button, which is checked after setup.
TEST_F(PreviewForm, ZoomButtonsStepThroughTheMenusPercentages) {
    TReportPreview *preview = form->preview();
    EXPECT_TRUE(child<QToolButton>("PageWidthBtn")->isChecked());
    preview->setZoom(100);
    EXPECT_FALSE(child<QToolButton>("PageWidthBtn")->isChecked());
    click("ZoomInBtn");
    EXPECT_NEAR(preview->percent(), 150, 0.01);
    EXPECT_EQ(child<QLabel>("ZoomLabel")->text(), "150%");
    click("ZoomInBtn");
    click("ZoomInBtn");
    EXPECT_NEAR(preview->percent(), 200, 0.01); // the largest stays
    click("ZoomOutBtn");
    click("ZoomOutBtn");
    click("ZoomOutBtn");
    EXPECT_NEAR(preview->percent(), 75, 0.01);
    click("WholePageBtn");
    EXPECT_EQ(preview->zoomMode(), TReportPreview::ZoomMode::WholePage);
    EXPECT_TRUE(child<QToolButton>("WholePageBtn")->isChecked());
    // From a zoom between two percentages the next one up or down.
    const double whole = preview->percent();
    click("ZoomInBtn");
    EXPECT_GT(preview->percent(), whole);
    click("PageWidthBtn");
    EXPECT_EQ(preview->zoomMode(), TReportPreview::ZoomMode::PageWidth);
}

TEST_F(PreviewForm, ZoomMenuSetsTheZoom) {
    // The page-width scale is taken first, to compare with the whole-page scale at the end.
    const double width = form->preview()->scale();
    form->preview()->zoomMenu()->actions().at(4)->trigger(); // 50%
    EXPECT_EQ(form->preview()->zoomMode(), TReportPreview::ZoomMode::Percent);
    // scale is measured against 96 dpi, so 50% on a 96-dpi screen gives 0.5, and on a 192-dpi
    // screen 1.0.
    EXPECT_NEAR(form->preview()->scale(), 0.5 * form->preview()->logicalDpiX() / 96.0, 1e-9);
    form->preview()->zoomMenu()->actions().at(7)->trigger();
    EXPECT_EQ(form->preview()->zoomMode(), TReportPreview::ZoomMode::WholePage);
    // In an 800 × 600 window the whole page must fit at a smaller scale than the page width.
    EXPECT_LT(form->preview()->scale(), width);
}

TEST(PreviewFormEmpty, AReportWithoutPagesIsNotShown) {
    TPreviewForm form({});
    // A report with no pages is refused, and showReport returns false.
    EXPECT_FALSE(form.showReport(Report{}));
}

struct WindowSize {
    const char *name;
    QSize size;
};

class PageWidth : public testing::TestWithParam<WindowSize> {};

// The first zoom shows the whole width of the page in the window, whatever its size: the sheet
// spans the control and nothing scrolls sideways.
TEST_P(PageWidth, IsTheFirstZoomAtAnyWindowSize) {
    TPreviewForm form({});
    ASSERT_TRUE(form.showReport(threePages()));
    form.resize(GetParam().size);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TReportPreview *preview = form.preview();
    EXPECT_EQ(preview->zoomMode(), TReportPreview::ZoomMode::PageWidth);
    EXPECT_FALSE(preview->horizontalScrollBar()->isVisible());
    // room is the viewport's width. The sheet must be no wider than that and lose at most 8 pixels
    // of it.
    const int room = preview->viewport()->width();
    EXPECT_LE(preview->widget()->width(), room);
    EXPECT_GE(preview->widget()->width(), room - 8);
    // The expected scale is (room − 24) / 794, within one step of 1/794; a room of 776 gives 752 /
    // 794 ≈ 0.947, so the label reads "95%".
    EXPECT_NEAR(preview->scale(), (room - 24.0) / 794.0, 1.0 / 794.0);
    EXPECT_EQ(form.findChild<QLabel *>("ZoomLabel")->text(),
              QString::number(std::lround(preview->percent())) + '%');
    // Halving the window must keep the page-width fit, again with no sideways scroll bar.
    form.resize(GetParam().size / 2);
    QApplication::processEvents();
    EXPECT_LE(preview->widget()->width(), preview->viewport()->width());
    EXPECT_FALSE(preview->horizontalScrollBar()->isVisible());
}

// Window sizes from small to tall; the page-width test runs once for each under its name.
const WindowSize kSizes[] = {{"Small", {520, 400}},
                             {"Laptop", {1366, 700}},
                             {"FullHd", {1920, 1000}},
                             {"Tall", {700, 1400}}};

INSTANTIATE_TEST_SUITE_P(Windows, PageWidth, testing::ValuesIn(kSizes),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
