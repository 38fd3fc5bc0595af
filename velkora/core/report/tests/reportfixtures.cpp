/*
 * Builds the small reports the engine's tests share. textView fills a text view with one fixed
 * font name. sampleReport assembles a two-page report whose texts, frame, ellipse and info the
 * export, search, layout and renderer tests look for.
 */
#include "reportfixtures.h"

ReportTextView textView(QRect rect, QStringList lines, double points, ReportAlignment alignment) {
    ReportTextView view;
    view.rect = rect;
    view.lines = std::move(lines);
    view.font.name = "Liberation Sans";
    view.font.size = points;
    view.alignment = alignment;
    return view;
}

Report sampleReport() {
    Report report;
    report.title = "Отчет параметров kx410v6_3";
    report.info = {"kx410v6_3",
                   "41000123",
                   QDateTime(QDate(2025, 12, 24), QTime(12, 30)),
                   {"Служебные параметры", "Параметры тарификации"}};
    ReportPage first;
    first.views.push_back(textView({28, 28, 200, 20}, {"Тип: kx410v6_3"}, 8));
    first.views.push_back(textView({212, 28, 500, 20}, {"Идентификатор: 41000123"}, 8));
    first.views.push_back(ReportLineView{{20, 75, 710, 10}});
    ReportShapeView frame;
    frame.rect = {40, 100, 245, 45};
    // The renderer test expects qRgb(0x80, 0, 0) inside this 5-unit frame, so the value is read as
    // opaque ARGB maroon.
    frame.frame = 0xFF800000;
    frame.frameWidth = 5;
    first.views.push_back(frame);
    ReportTextView energies = textView({300, 200, 200, 120}, {"12145.678", "5101.186", "энергия"});
    energies.wordWrap = true;
    first.views.push_back(energies);
    ReportPage second;
    ReportShapeView ellipse;
    ellipse.rect = {100, 100, 50, 30};
    ellipse.shape = ReportShapeView::Ellipse;
    ellipse.fill = 0xFFC0C0C0;
    second.views.push_back(ellipse);
    second.views.push_back(textView({28, 52, 705, 20}, {"Параметры тарификации"}, 12));
    report.pages = {first, second};
    return report;
}
