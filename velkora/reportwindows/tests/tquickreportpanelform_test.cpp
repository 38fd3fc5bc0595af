/*
 * Tests for TQuickReportPanelForm, which builds a report from a layout written into a temporary
 * builder home and shows it in a TPreviewForm inside an MDI area. The Panel fixture joins the
 * panel to the test through ReportPanelHooks: the wait box callbacks record what was shown, a
 * shared cancel flag stands in for the wait box's cancel button, and a progress bar is watched so
 * a cancel can be raised while the layout is read. A fixed clock and a file chooser that returns
 * `answer` make window titles and file dialogs predictable, and catchMessage reads and closes the
 * error boxes the panel raises.
 */
#include "velkora/reportwindows/tquickreportpanelform.h"

#include "builderhome.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/report/kxrfile.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The report type every test builds, unless a test passes an unknown type to reach the error path.
const QString kType = "kxpanel";

// Closes the next message box and keeps its text.
QString *catchMessage() {
    // One string is shared by every call and cleared each time, so the returned pointer stays
    // valid and holds only the latest box's text.
    static QString text;
    text.clear();
    // A zero timer fires once the modal box has started its own event loop, so the box is already
    // the active modal widget; with no box open the text stays empty.
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    return &text;
}

// Each test gets a fresh home, module table, MDI area and panel, so windows and wait messages from
// one test never reach another.
class Panel : public testing::Test {
protected:
    void SetUp() override {
        // The layout has two pages, titled "Первая" and "Вторая", and one label tied to DATEM, so
        // a build fills a two-page report from a DATEM line.
        home.writeLayout(kType, reportLayout({"Первая", "Вторая"},
                                             "object LELabel1: TLELabel\n  Tag = 2\n  Left = 1\n"
                                             "  Top = 1\n  Width = 9\n  Height = 9\n"
                                             "  Caption = 'x'\n  SSeparator = #0\n"
                                             "  Address = 'DATEM'\nend\n"));
        // Every message the wait box would show is kept in order, and waitShown stays true until
        // hideWaitBox runs, so tests can check the box was closed on each path.
        hooks.showWaitBox = [this](const QString &message, bool cancelEnabled) {
            waitShown = true;
            waitMessages.append(message);
        };
        // The user presses the wait box's cancel button (WaitAbort) while the layout is read.
        QObject::connect(&progress, &QProgressBar::valueChanged, [this](int value) {
            // The first progress step above zero while reading sets the flag the panel polls
            // through cancelRequest, so the build stops partway.
            if (cancelWhileReading && value > 0)
                cancel = true;
        });
        hooks.hideWaitBox = [this] { waitShown = false; };
        hooks.cancelRequest = &cancel;
        hooks.progressBar = &progress;
        panel = std::make_unique<TQuickReportPanelForm>(home.path(), modules, &area, hooks);
        // A fixed clock makes the time part of the window title the same on every run.
        panel->setClock([] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)); });
        // The chooser returns whatever `answer` holds; an empty answer acts as a cancelled dialog.
        panel->setFileChooser([this](QWidget *, const FileQuestion &) { return answer; });
    }

    BuilderHome home;
    ModuleTable modules{home.path()};
    QMdiArea area;
    QProgressBar progress;
    ReportPanelHooks hooks;
    bool cancel = false;
    bool cancelWhileReading = false;
    bool waitShown = false;
    QStringList waitMessages;
    QString answer;
    std::unique_ptr<TQuickReportPanelForm> panel;
};

TEST_F(Panel, ShowsTheBuiltReportInAPreviewWindow) {
    // A nonzero value set beforehand shows that the panel resets the progress bar to 0 when it is
    // done.
    progress.setValue(7);
    TPreviewForm *form = panel->showReport(kType, {"DATEM(15.03.05)"});
    ASSERT_TRUE(form);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(form->report().pages.size(), 2u);
    EXPECT_EQ(form->pageSelector()->count(), 2);
    EXPECT_EQ(form->pageSelector()->currentText(), "Первая");
    EXPECT_EQ(waitMessages, QStringList{ReportBuilder::kWaitMessage});
    EXPECT_FALSE(waitShown);
    EXPECT_EQ(progress.value(), 0);
    // The panel itself stays hidden; only the preview in the MDI area is shown.
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(Panel, AFailedBuildShowsItsMessageAndOpensNothing) {
    QString *message = catchMessage();
    // An unknown type has no layout file, so the build fails with ERR310 and no subwindow is
    // added.
    EXPECT_FALSE(panel->showReport("notype", {}));
    EXPECT_TRUE(message->startsWith("ERR310\r\nФайл конфигурации отчета не найден!\r\n"));
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_FALSE(waitShown);
}

TEST_F(Panel, CancelShowsNothingAndTheNextReportIsBuilt) {
    cancelWhileReading = true;
    // The cancel raised during reading gives no form and closes the wait box; once the flag is off
    // again, the same panel builds the report, so cancelling leaves no state that blocks the next
    // build.
    EXPECT_FALSE(panel->showReport(kType, {}));
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_FALSE(waitShown);
    cancelWhileReading = false;
    EXPECT_TRUE(panel->showReport(kType, {}));
}

TEST_F(Panel, SeparateReportIsBuiltFromItsOwnCopy) {
    QStringList lines{"DATEM(15.03.05)"};
    panel->setSeparateReport(kType, lines);
    // Clearing the caller's list after handing it over must not change the report, because the
    // panel keeps a copy.
    lines.clear();
    TPreviewForm *form = panel->showSeparateReport();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->report().title, "Отчет параметров kxpanel");
}

TEST_F(Panel, LoadingASavedReportOpensItOrLeavesNoWindow) {
    EXPECT_FALSE(panel->loadReport("KX220Mv02")); // the open dialog cancelled
    // Posted deferred deletes are flushed so windows that were made and then dropped are gone
    // before the subwindows are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // Content that is not a valid report makes loading fail with ERR340 followed by the path.
    home.writeFile("broken.kxr", "KXR");
    answer = home.path() + "/broken.kxr";
    QString *message = catchMessage();
    EXPECT_FALSE(panel->loadReport("KX220Mv02"));
    EXPECT_EQ(*message, "ERR340\r\nОшибка при открытии файла!\r\n" + answer);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    Report saved;
    saved.title = "Отчет параметров kx410v6_3";
    saved.pages.resize(3);
    answer = home.path() + "/saved.kxr";
    // kxr::save gives a false-testing value on success, so a false result means the file was
    // written.
    ASSERT_FALSE(kxr::save(saved, answer));
    TPreviewForm *form = panel->loadReport("KX220Mv02");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->report().pages, saved.pages);
    EXPECT_EQ(form->pageSelector()->count(), 3);
    EXPECT_EQ(area.subWindowList().size(), 1);
}

// A report window covers the client area and follows it when the main window is resized, until
// the user gives it a place of its own.
TEST_F(Panel, ReportWindowFillsTheClientAreaAndFollowsIt) {
    area.resize(900, 600);
    area.show();
    TPreviewForm *first = panel->showReport(kType, {"DATEM(15.03.05)"});
    ASSERT_TRUE(first);
    QMdiSubWindow *window = area.subWindowList().constFirst();
    EXPECT_EQ(window->geometry(), area.viewport()->rect());
    // Growing the area after the report opened must resize the window with the viewport.
    area.resize(1300, 700);
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), area.viewport()->rect());
    // The viewport is the area's width less its frame on both sides.
    EXPECT_EQ(area.viewport()->width(), 1300 - 2 * area.frameWidth());

    // Once the user places the window, further resizes leave it where it is, yet a new report
    // window still starts out covering the viewport.
    window->setGeometry(10, 10, 400, 300);
    area.resize(1000, 650);
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), QRect(10, 10, 400, 300));
    TPreviewForm *second = panel->showReport(kType, {"DATEM(15.03.05)"});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->parentWidget()->geometry(), area.viewport()->rect());
}

TEST_F(Panel, ReportWindowTitleNamesTypeIdentifierAndDate) {
    // The description names SNUMB as the identifier field, so the SNUMB line's value joins the
    // report name and the clock time in the title.
    home.writeDescription(kType, "[DATA]\r\nIDEN=SNUMB\r\n");
    TPreviewForm *form = panel->showReport(kType, {"SNUMB(41000123)", "DATEM(15.03.05)"});
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Отчет параметров kxpanel — 41000123 — 02.01.2025 03:04");
    EXPECT_EQ(form->report().info.pageTitles, (QStringList{"Первая", "Вторая"}));
}

} // namespace
