// Pictures of the report after a full read of the virtual meter in the program's own main window:
// the main window with the report preview that the read opened (as after F5), the preview window
// alone, page 1 drawn by the report renderer, and the PDF export of the report (turned into
// pictures by screenshots.sh with pdftoppm).
//   velkora-report-screenshots HOME OUTPUT_FOLDER
include "velkora/core/session/exchangedriver.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/exchange/screenshots/shotsession.h"
#include "velkora/reportwindows/tpreviewform.h"
#include "velkora/reportwindows/treportpreview.h"
#include "velkora/core/report/reportexport.h"
#include "velkora/core/report/reportrenderer.h"
#include "velkora/shell/tmainform.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

namespace {

QString gOut;

QString outPath(const char *name, const char *suffix) {
    return gOut + u'/' + QString::fromLatin1(name) + QString::fromLatin1(suffix);
}

void save(const QImage &image, const char *name) {
    image.save(outPath(name, ".png"));
    std::printf("%s\n", qPrintable(outPath(name, ".png")));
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

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The report opens after every full read, without a question and without the monitor.
    ShotSession session(argc, argv, "velkora-report-screenshots HOME OUTPUT_FOLDER",
                        {{u"Monitor", u"0"},
                         {u"IdentDlg", u"0"},
                         {u"AskRep", u"0"},
                         {u"NotRep", u"0"},
                         {u"YesRep", u"1"}},
                        QSize(1100, 900));
    if (!session.ok())
        return argc == 3 ? 1 : 2;
    gOut = session.outFolder();
    TMainForm &main = session.main();
    ExchangeWindows &exchange = main.exchange();

    // F5: the full read; its end posts the report of the data buffer.
    QSignalSpy ended(&exchange, &ExchangeWindows::exchangeEnded);
    exchange.readMeter();
    if (ended.isEmpty() && !ended.wait(30000)) {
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
    preview->parentWidget()->showMaximized();
    QTest::qWait(500);
    save(main.grab().toImage(), "main-with-report");
    preview->preview()->setZoom(100);
    QTest::qWait(200);
    save(preview->grab().toImage(), "preview-page1");
    preview->preview()->lastPage();
    QTest::qWait(200);
    save(preview->grab().toImage(), "preview-last-page");
    save(renderedPage(preview->report(), 0), "rendered-page1");
    if (exportPdf(preview->report(), outPath("report", ".pdf")) == ExportResult::Done)
        std::printf("%s\n", qPrintable(outPath("report", ".pdf")));
    exportRtf(preview->report(), outPath("report", ".rtf"));
    exportDelimitedText(preview->report(), outPath("report", ".xls"));

    return 0;
}
