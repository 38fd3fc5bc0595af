// Pictures of the report after a full read of the virtual meter in the program's own main window,
// maximised on the virtual display: the report window as the read opened it (page width, "1 из
// 9"), its last page, a zoom of 100 %, the save dialog with its suggested file name and the
// find's "не найдено"; page 1 and the last page drawn by the report renderer, and the PDF export
// (turned into pictures by screenshots.sh with pdftoppm). Each window picture is the whole
// screen, taken with ImageMagick's `import -window root` so the window manager's frames show.
//   velkora-report-screenshots HOME OUTPUT_FOLDER
#include "velkora/core/report/reportexport.h"
#include "velkora/core/report/reportrenderer.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/exchange/screenshots/shotsession.h"
#include "velkora/reportwindows/tpreviewform.h"
#include "velkora/reportwindows/treportpreview.h"
#include "velkora/shell/tmainform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <cstdio>
#include <functional>

namespace {

QString gOut;

QString outPath(const char *name, const char *suffix) {
    return gOut + u'/' + QString::fromLatin1(name) + QString::fromLatin1(suffix);
}

// The whole screen as the user sees it, window manager included.
void shoot(const char *name) {
    QTest::qWait(400);
    const QString path = outPath(name, ".png");
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0)
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "import could not take %s\n", qPrintable(path));
}

// Takes the picture `name` once a modal window is up, then closes it with `close`.
void shootModal(const char *name, std::function<void(QWidget *)> close) {
    QTimer::singleShot(200, [name, close] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            shootModal(name, close);
            return;
        }
        shoot(name);
        close(modal);
    });
}

TPreviewForm *openedPreview(TMainForm &main) {
    for (QMdiSubWindow *window : main.clientArea()->subWindowList())
        if (auto *form = qobject_cast<TPreviewForm *>(window->widget()))
            return form;
    return nullptr;
}

QImage renderedPage(const Report &report, int index) {
    const QSize units = report.pages[std::size_t(index)].sizeInUnits();
    QImage image(units * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    reportrender::paintPage(painter, report.pages[std::size_t(index)],
                            QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

void saveImage(const QImage &image, const char *name) {
    image.save(outPath(name, ".png"));
    std::printf("%s\n", qPrintable(outPath(name, ".png")));
}

// The program's standard dialogs in Russian, as the program itself shows them.
void installRussian(QApplication &app) {
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

void clickTool(TPreviewForm &form, const char *name) {
    if (auto *tool = form.findChild<QToolButton *>(QString::fromLatin1(name)))
        tool->click();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    installRussian(app);
    // The report opens after every full read, without a question and without the monitor.
    ShotSession session(argc, argv, "velkora-report-screenshots HOME OUTPUT_FOLDER",
                        {{u"Monitor", u"0"},
                         {u"IdentDlg", u"0"},
                         {u"AskRep", u"0"},
                         {u"NotRep", u"0"},
                         {u"YesRep", u"1"}},
                        QSize(1100, 800));
    if (!session.ok())
        return argc == 3 ? 1 : 2;
    gOut = session.outFolder();
    TMainForm &main = session.main();
    main.showMaximized();
    QTest::qWait(800);
    ExchangeWindows &exchange = main.exchange();

    // F5: the full read; its end posts the report of the data buffer.
    QSignalSpy ended(&exchange, &ExchangeWindows::exchangeEnded);
    exchange.readMeter();
    if (ended.isEmpty() && !ended.wait(60000)) {
        std::fprintf(stderr, "the full read did not end\n");
        return 1;
    }
    TPreviewForm *preview = nullptr;
    for (int i = 0; i < 100 && !preview; ++i) {
        QTest::qWait(100);
        preview = openedPreview(main);
    }
    if (!preview) {
        std::fprintf(stderr, "no report preview opened after the read\n");
        return 1;
    }
    shoot("report-page1");
    preview->preview()->lastPage();
    shoot("report-last-page");
    preview->preview()->setZoom(100);
    shoot("report-last-page-100");
    preview->preview()->zoomToPageWidth();
    preview->preview()->firstPage();

    shootModal("save-dialog", [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    clickTool(*preview, "SaveBtn");
    preview->findText(QStringLiteral("нет такого текста"), false);
    shootModal("find-not-found", [](QWidget *modal) { qobject_cast<QDialog *>(modal)->accept(); });
    preview->findNext();

    saveImage(renderedPage(preview->report(), 0), "rendered-page1");
    saveImage(renderedPage(preview->report(), int(preview->report().pages.size()) - 1),
              "rendered-last-page");
    if (exportPdf(preview->report(), outPath("report", ".pdf")) == ExportResult::Done)
        std::printf("%s\n", qPrintable(outPath("report", ".pdf")));
    return 0;
}
