#include "velkora/reportwindows/tfinddialog.h"
#include "velkora/reportwindows/tpreviewform.h"
#include "velkora/reportwindows/treportpreview.h"
#include "velkora/core/report/kxrfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

ReportTextView text(int top, const QString &line) {
    ReportTextView view;
    view.rect = QRect(40, top, 300, 20);
    view.lines = {line};
    return view;
}

// Three pages; page 2 holds the lower-case word "энергия".
Report threePages() {
    Report report;
    report.title = "Отчет параметров kx410v6_3";
    for (const char *line : {"Служебные параметры", "Энергия: энергия активная", "Мощность"}) {
        ReportPage page;
        page.views.push_back(text(100, line));
        report.pages.push_back(page);
    }
    return report;
}

const QStringList kTitles{"Служебные параметры", "Энергия", "Мощность"};

// Answers the next modal box or dialog with `act` as soon as it is shown.
void whenModal(std::function<void(QWidget *)> act) {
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
        form->setFileChooser([this](QWidget *, const FileQuestion &question) {
            questions.push_back(question);
            return answer;
        });
        ASSERT_TRUE(form->showReport(threePages(), kTitles));
        form->show();
    }
    void TearDown() override { delete form; }
    template <class T> T *child(const char *name) {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
    void click(const char *name) { child<QToolButton>(name)->click(); }
    int page() const { return form->preview()->currentPage(); }

    QTemporaryDir dir;
    TPreviewForm *form = nullptr;
    QString answer;
    std::vector<FileQuestion> questions;
};

TEST_F(PreviewForm, ToolBarHasEveryButtonWithItsHint) {
    EXPECT_EQ(form->windowTitle(), "Отчет параметров ");
    const std::pair<const char *, const char *> hints[] = {
        {"FirstBtn", "На первую"},      {"PreviousBtn", "Предыдущая"}, {"NextBtn", "Следующая"},
        {"LastBtn", "На последнюю"},    {"PrnBtn", "Печать отчета"},   {"FindBtn", "Найти..."},
        {"SaveBtn", "Сохранить отчет"}, {"OpenBtn", "Открыть отчет"},  {"ExportBtn", "Экспорт"}};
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
    EXPECT_EQ(zooms, (QStringList{"200%", "150%", "100%", "75%", "50%", "", "По ширине страницы",
                                  "Страница целиком"}));
}

TEST_F(PreviewForm, PageButtonsAndSelectorFollowEachOther) {
    QComboBox *selector = form->pageSelector();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(selector->count(), 3);
    EXPECT_EQ(selector->currentIndex(), 0);
    click("NextBtn");
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(selector->currentIndex(), 1);
    click("LastBtn");
    click("NextBtn");
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(selector->currentText(), "Мощность");
    click("PreviousBtn");
    EXPECT_EQ(selector->currentIndex(), 1);
    click("FirstBtn");
    click("PreviousBtn");
    EXPECT_EQ(page(), 1);
    Q_EMIT selector->activated(2);
    EXPECT_EQ(page(), 3);
    EXPECT_TRUE(form->preview()->hasFocus() || !form->isActiveWindow());
}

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

TEST_F(PreviewForm, FindDialogSearchesFromTheCurrentPage) {
    click("LastBtn");
    whenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFindDialog *>(modal);
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit *>("FindEdit")->setText("энергия");
        EXPECT_FALSE(dialog->findChild<QCheckBox *>("MatchCaseCheck")->isChecked());
        dialog->findChild<QPushButton *>("FindNextBtn")->click();
    });
    click("FindBtn");
    EXPECT_FALSE(form->preview()->match()); // nothing after the current page
    EXPECT_EQ(page(), 3);
    click("FirstBtn");
    whenModal([](QWidget *modal) {
        qobject_cast<TFindDialog *>(modal)->findChild<QPushButton *>("FindNextBtn")->click();
    });
    click("FindBtn");
    ASSERT_TRUE(form->preview()->match());
    EXPECT_EQ(page(), 2);
}

TEST_F(PreviewForm, SavedReportOpensAgainAndDamagedFileGivesERR340) {
    answer = dir.filePath("report.kxr");
    click("SaveBtn");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Сохранение отчета");
    EXPECT_EQ(questions[0].folder, dir.path());
    EXPECT_EQ(questions[0].defaultSuffix, "kxr");
    EXPECT_EQ(questions[0].filter, "Файл  отчета (*.kxr)");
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

TEST_F(PreviewForm, LoadingASavedReportEmptiesTheSelectorOrFailsWhenCancelled) {
    Report other = threePages();
    other.pages.resize(1);
    answer = dir.filePath("one.kxr");
    ASSERT_FALSE(kxr::save(other, answer));
    ASSERT_TRUE(form->loadSavedReport());
    EXPECT_EQ(form->report(), other);
    EXPECT_EQ(form->pageSelector()->count(), 0);
    EXPECT_FALSE(form->pageSelector()->isEnabled());
    answer.clear();
    EXPECT_FALSE(form->loadSavedReport());
}

TEST_F(PreviewForm, ExportsWriteTheirFilesAndAFailureIsShown) {
    for (int i = 0; i < 3; ++i) {
        answer = dir.filePath(QString("export%1").arg(i));
        form->exportMenu()->actions().at(i)->trigger();
        EXPECT_TRUE(QFile::exists(answer)) << i;
    }
    EXPECT_EQ(questions[0].filter, "Microsoft Word (*.rtf)");
    EXPECT_EQ(questions[1].filter, "Microsoft Exel (*.xls)");
    EXPECT_EQ(questions[1].defaultSuffix, "xls");
    answer = "/nonexistent/folder/report.rtf";
    QString *error = catchErrorBox();
    form->exportMenu()->actions().at(0)->trigger();
    EXPECT_EQ(*error, "ERR350\r\nОшибка при записи файла!\r\n" + answer);
}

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

TEST_F(PreviewForm, ZoomMenuSetsTheZoom) {
    const double width = form->preview()->scale();
    form->preview()->zoomMenu()->actions().at(4)->trigger(); // 50%
    EXPECT_EQ(form->preview()->zoomMode(), TReportPreview::ZoomMode::Percent);
    EXPECT_NEAR(form->preview()->scale(), 0.5 * form->preview()->logicalDpiX() / 96.0, 1e-9);
    form->preview()->zoomMenu()->actions().at(7)->trigger();
    EXPECT_EQ(form->preview()->zoomMode(), TReportPreview::ZoomMode::WholePage);
    EXPECT_LT(form->preview()->scale(), width);
}

TEST(PreviewFormEmpty, AReportWithoutPagesIsNotShown) {
    TPreviewForm form({});
    EXPECT_FALSE(form.showReport(Report{}, {}));
}

} // namespace
