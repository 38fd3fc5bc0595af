/*
 * Shows one built or loaded Report in a TReportPreview with a toolbar for page moves, zoom, print,
 * find, save, open and export. The form owns mReport and hands the preview a pointer to it;
 * attachReport must run after every change of mReport so the title, page list and preview agree.
 * File names come from mChooser, which opens a file dialog unless replaced, and an empty answer
 * always means cancel. Search state (last text, case option, wrap note) is kept between findText
 * calls so F3 and the find dialog continue from the shown match.
 */
#include "velkora/reportwindows/tpreviewform.h"

#include "common/rudatetime.h"
#include "velkora/core/report/builder/pagedecoration.h"
#include "velkora/core/report/kxrfile.h"
#include "velkora/core/report/reportexport.h"
#include "velkora/core/report/reportfilename.h"
#include "velkora/core/report/reportrenderer.h"
#include "velkora/reportwindows/reportmessages.h"
#include "velkora/reportwindows/tfinddialog.h"
#include "velkora/reportwindows/treportpreview.h"
#include "velkora/reportwindows/zoomicons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The default chooser: it returns the first selected path, or an empty string when the dialog is
// cancelled; saving accepts a new name, opening only an existing file.
QString askWithDialog(QWidget *parent, const FileQuestion &question) {
    QFileDialog dialog(parent, question.title, question.folder, question.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(question.defaultSuffix);
    // A suggested name is offered only when saving; opening starts with no file picked.
    if (question.save && !question.fileName.isEmpty())
        dialog.selectFile(question.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

const QString kReportFilter = u"Файл  отчета (*.kxr)"_s;

// The desktop theme's picture of a tool button, where the theme has one.
QString themeIcon(const char *button) {
    static const std::pair<const char *, const char *> names[] = {
        {"FirstBtn", "go-first"},         {"PreviousBtn", "go-previous"},
        {"NextBtn", "go-next"},           {"LastBtn", "go-last"},
        {"PrnBtn", "document-print"},     {"FindBtn", "edit-find"},
        {"SaveBtn", "document-save"},     {"OpenBtn", "document-open"},
        {"ExportBtn", "document-send"},   {"ZoomInBtn", "zoom-in"},
        {"ZoomOutBtn", "zoom-out"},       {"PageWidthBtn", "zoom-fit-width"},
        {"WholePageBtn", "zoom-fit-best"}};
    for (const auto &[name, theme] : names)
        if (qstrcmp(name, button) == 0)
            return QString::fromLatin1(theme);
    return {};
}

// The page titles to offer for `report`: its own, or "Страница N" when it has none for every page.
QStringList pageTitlesOf(const Report &report) {
    // Own titles are used only when there is one per page; with 3 pages and 2 titles the list is
    // "Страница 1", "Страница 2", "Страница 3".
    if (report.info.pageTitles.size() == qsizetype(report.pages.size()))
        return report.info.pageTitles;
    QStringList titles;
    for (std::size_t page = 1; page <= report.pages.size(); ++page)
        titles.append(u"Страница "_s + QString::number(page));
    return titles;
}

} // namespace

// The form deletes itself on close, and showZoom runs once at the end so the zoom label and check
// states are filled before any zoom change arrives.
TPreviewForm::TPreviewForm(QString saveFolder, QWidget *parent)
    : QWidget(parent), mSaveFolder(std::move(saveFolder)), mPreview(new TReportPreview(this)),
      mPages(new QComboBox(this)), mPageLabel(new QLabel(this)), mZoomLabel(new QLabel(this)),
      mExportMenu(new QMenu(this)), mChooser(askWithDialog) {
    setObjectName(u"PreviewForm"_s);
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    createToolBar();
    createShortcuts();
    connect(mPreview, &TReportPreview::pageChanged, this, &TPreviewForm::showPage);
    connect(mPreview, &TReportPreview::zoomChanged, this, &TPreviewForm::showZoom);
    showZoom();
}

TPreviewForm::~TPreviewForm() = default;

// The theme's picture wins where the theme has one for this button name; otherwise the given icon
// is used.
QToolButton *TPreviewForm::button(const char *name, const QString &hint, const QIcon &icon) {
    auto *tool = new QToolButton(this);
    tool->setObjectName(QString::fromLatin1(name));
    tool->setToolTip(hint);
    tool->setIcon(QIcon::fromTheme(themeIcon(name), icon));
    tool->setAutoRaise(true);
    return tool;
}

// Takes a QStyle standard pixmap as an int and turns it into that style's icon.
QToolButton *TPreviewForm::button(const char *name, const QString &hint, int icon) {
    return button(name, hint, style()->standardIcon(QStyle::StandardPixmap(icon)));
}

void TPreviewForm::createToolBar() {
    auto *bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar"_s);
    // Makes a named button, connects its click to the given slot on this form and puts it on the
    // bar, in the order of the calls below.
    const auto add = [&](const char *name, const QString &hint, int icon, auto slot) {
        QToolButton *tool = button(name, hint, icon);
        connect(tool, &QToolButton::clicked, this, slot);
        bar->addWidget(tool);
        return tool;
    };
    add("FirstBtn", u"На первую"_s, QStyle::SP_MediaSkipBackward,
        [this] { mPreview->firstPage(); });
    add("PreviousBtn", u"Предыдущая"_s, QStyle::SP_MediaSeekBackward,
        [this] { mPreview->previousPage(); });
    mPageLabel->setObjectName(u"PageLabel"_s);
    mPageLabel->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(mPageLabel);
    add("NextBtn", u"Следующая"_s, QStyle::SP_MediaSeekForward, [this] { mPreview->nextPage(); });
    add("LastBtn", u"На последнюю"_s, QStyle::SP_MediaSkipForward,
        [this] { mPreview->lastPage(); });
    mPages->setObjectName(u"PageComboBox"_s);
    mPages->setMinimumContentsLength(30);
    // activated fires only on a user choice, so showPage setting the current index does not send
    // the preview to a page again.
    connect(mPages, &QComboBox::activated, this, &TPreviewForm::choosePage);
    bar->addWidget(mPages);
    bar->addSeparator();
    addZoomButtons(bar);
    bar->addSeparator();
    add("PrnBtn", u"Печать отчета"_s, QStyle::SP_DialogYesButton, [this] { askPrint(); });
    add("FindBtn", u"Найти..."_s, QStyle::SP_FileDialogContentsView, [this] { askFind(); });
    add("SaveBtn", u"Сохранить отчет"_s, QStyle::SP_DialogSaveButton, [this] { askSave(); });
    add("OpenBtn", u"Открыть отчет"_s, QStyle::SP_DialogOpenButton, [this] { openReport(); });
    QToolButton *exportButton = button("ExportBtn", u"Экспорт"_s, QStyle::SP_ArrowDown);
    mExportMenu->setObjectName(u"ExportMenu"_s);
    connect(mExportMenu->addAction(u"Microsoft Word (формат RTF)"_s), &QAction::triggered, this,
            [this] { askExport(Export::Rtf); });
    connect(mExportMenu->addAction(u"Microsoft Exel (формат XLS)"_s), &QAction::triggered, this,
            [this] { askExport(Export::DelimitedText); });
    connect(mExportMenu->addAction(u"PDF"_s), &QAction::triggered, this,
            [this] { askExport(Export::Pdf); });
    // The menu drops down below the button as soon as the mouse goes down on it.
    exportButton->setMenu(mExportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(mPreview, 1);
}

void TPreviewForm::addZoomButtons(QToolBar *bar) {
    using zoomicons::Kind;
    // The zoom icons are drawn in the palette's button text colour so they match the theme.
    const QColor ink = palette().color(QPalette::ButtonText);
    const auto add = [&](const char *name, const QString &hint, Kind icon, auto slot) {
        QToolButton *tool = button(name, hint, zoomicons::icon(icon, ink));
        // Zoom buttons call the preview's slots directly; the form learns of the result through
        // zoomChanged.
        connect(tool, &QToolButton::clicked, mPreview, slot);
        bar->addWidget(tool);
        return tool;
    };
    add("ZoomOutBtn", u"Уменьшить"_s, Kind::ZoomOut, &TReportPreview::zoomOut);
    mZoomLabel->setObjectName(u"ZoomLabel"_s);
    mZoomLabel->setAlignment(Qt::AlignCenter);
    mZoomLabel->setMinimumWidth(fontMetrics().horizontalAdvance(u" 200% "_s));
    bar->addWidget(mZoomLabel);
    add("ZoomInBtn", u"Увеличить"_s, Kind::ZoomIn, &TReportPreview::zoomIn);
    // The two fit buttons are checkable; showZoom sets their checked state from the preview's zoom
    // mode.
    add("PageWidthBtn", u"По ширине страницы"_s, Kind::PageWidth, &TReportPreview::zoomToPageWidth)
        ->setCheckable(true);
    add("WholePageBtn", u"Страница целиком"_s, Kind::WholePage, &TReportPreview::zoomToWholePage)
        ->setCheckable(true);
}

// The keys work in the window that has the focus, also among several report windows.
void TPreviewForm::createShortcuts() {
    const auto add = [this](const QList<QKeySequence> &keys, auto slot) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        // With this context a key works only in the focused report window, so each preview handles
        // its own F3 and zoom keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    add({QKeySequence(Qt::Key_F3)}, [this] { findNext(); });
    add({QKeySequence::Find}, [this] { askFind(); });
    // Ctrl+= is added because on many layouts the standard zoom-in key needs Shift.
    add({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        [this] { mPreview->zoomIn(); });
    add({QKeySequence::ZoomOut}, [this] { mPreview->zoomOut(); });
}

bool TPreviewForm::showReport(Report report) {
    // A report with no pages is refused and the report already shown stays as it was.
    if (report.pages.empty())
        return false;
    mReport = std::move(report);
    attachReport();
    mPreview->setFocus();
    return true;
}

void TPreviewForm::attachReport() {
    setWindowTitle(captionOf(mReport));
    mPages->clear();
    mPages->addItems(pageTitlesOf(mReport));
    mPages->setEnabled(true);
    // The preview keeps a pointer to mReport, so mReport is replaced in place by move assignment
    // and never rebuilt as a new object.
    mPreview->setReport(&mReport);
    // Page list and label are brought to the preview's current page at once, without waiting for a
    // pageChanged signal.
    showPage(mPreview->currentPage());
}

// The first part is the caption with the meter type, else the title, else the bare caption; a
// trimmed identifier and a valid moment follow, joined by " — ". A blank identifier such as "  "
// and an invalid moment leave only the first part.
QString TPreviewForm::captionOf(const Report &report) {
    const ReportInfo &info = report.info;
    QStringList parts;
    if (!info.meterType.isEmpty())
        parts.append(kCaption + info.meterType);
    else
        parts.append(report.title.isEmpty() ? kCaption.trimmed() : report.title);
    if (!info.identifier.trimmed().isEmpty())
        parts.append(info.identifier.trimmed());
    if (info.moment.isValid())
        parts.append(rudatetime::shortDate(info.moment.date()) + u' ' +
                     rudatetime::shortTime(info.moment.time()));
    return parts.join(u" — "_s);
}

QString TPreviewForm::suggestedFileName(const QString &suffix) const {
    // The name also depends on today's date, so the same report suggests different names on
    // different days.
    return suggestedReportFileName(mReport.info, suffix, QDate::currentDate());
}

void TPreviewForm::choosePage(int index) {
    // Combo indexes count from 0 and preview pages from 1, so index 0 opens page 1.
    mPreview->goToPage(index + 1);
    mPreview->setFocus();
}

void TPreviewForm::showPage(int page) {
    // A page outside the list leaves the combo selection as it is; the label still shows the
    // number given.
    if (page >= 1 && page <= mPages->count())
        mPages->setCurrentIndex(page - 1);
    mPageLabel->setText(u"%1 из %2"_s.arg(page).arg(mPreview->pageCount()));
}

void TPreviewForm::showZoom() {
    const auto check = [this](const char *name, bool on) {
        if (auto *tool = findChild<QToolButton *>(QString::fromLatin1(name)))
            tool->setChecked(on);
    };
    check("PageWidthBtn", mPreview->zoomMode() == TReportPreview::ZoomMode::PageWidth);
    check("WholePageBtn", mPreview->zoomMode() == TReportPreview::ZoomMode::WholePage);
    // The percent is rounded to a whole number, so 99.6 shows as "100%".
    mZoomLabel->setText(QString::number(std::lround(mPreview->percent())) + u'%');
}

QString TPreviewForm::ask(const FileQuestion &question) {
    // Without a chooser every question counts as cancelled.
    return mChooser ? mChooser(this, question) : QString();
}

bool TPreviewForm::openFile(const QString &path) {
    std::variant<Report, kxr::Error> loaded = kxr::load(path);
    // A file that cannot be read, or one with no pages, gives an error box and leaves the report
    // already shown in place.
    if (auto *report = std::get_if<Report>(&loaded); report && !report->pages.empty()) {
        mReport = std::move(*report);
        // A file of an older program says nothing of itself; its pages' headers do.
        if (mReport.info == ReportInfo())
            mReport.info = PageDecoration::infoFromPages(mReport);
        attachReport();
        // The last search is forgotten, so the next search starts from the current page of the new
        // report rather than continuing a match in the old one.
        mLastSought.clear();
        return true;
    }
    reportmessages::error(this, reportmessages::openError(path));
    return false;
}

bool TPreviewForm::openReport() {
    const QString path =
        ask({false, u"Открытие отчета"_s, mSaveFolder, u"kxr"_s, kReportFilter, {}});
    return !path.isEmpty() && openFile(path);
}

bool TPreviewForm::loadSavedReport() {
    // Loading a saved report is the same as the toolbar's open action.
    return openReport();
}

bool TPreviewForm::saveFile(const QString &path) {
    // kxr::save gives a false-testing value when it succeeds, so only a true result leads to the
    // error box.
    if (!kxr::save(mReport, path))
        return true;
    reportWriteFailure(path);
    return false;
}

void TPreviewForm::askSave() {
    const QString path = ask({true, u"Сохранение отчета"_s, mSaveFolder, u"kxr"_s, kReportFilter,
                              suggestedFileName(u"kxr"_s)});
    if (!path.isEmpty())
        saveFile(path);
}

bool TPreviewForm::exportFile(Export kind, const QString &path) {
    // Starting from CannotWrite means a kind not handled below counts as a failure and shows the
    // error box.
    ExportResult result = ExportResult::CannotWrite;
    switch (kind) {
    case Export::Rtf:
        result = exportRtf(mReport, path, 1.3, 1.0);
        break;
    case Export::DelimitedText:
        result = exportDelimitedText(mReport, path, u';', 1.0, 1.0);
        break;
    case Export::Pdf:
        result = exportPdf(mReport, path);
        break;
    }
    if (result == ExportResult::Done)
        return true;
    reportWriteFailure(path);
    return false;
}

void TPreviewForm::askExport(Export kind) {
    // Rows are taken by the Export kind's numeric value, so their order must match the order of
    // the Export values.
    static const FileQuestion questions[] = {
        {true, {}, {}, u"rtf"_s, u"Microsoft Word (*.rtf)"_s, {}},
        {true, {}, {}, u"xls"_s, u"Microsoft Exel (*.xls)"_s, {}},
        {true, {}, {}, u"pdf"_s, u"PDF (*.pdf)"_s, {}},
    };
    FileQuestion question = questions[int(kind)];
    question.folder = mSaveFolder;
    // The folder and the suggested name are filled per call, because both depend on the form and
    // its report.
    question.fileName = suggestedFileName(question.defaultSuffix);
    const QString path = ask(question);
    if (!path.isEmpty())
        exportFile(kind, path);
}

void TPreviewForm::reportWriteFailure(const QString &path) {
    reportmessages::error(this, reportmessages::writeError(path));
}

std::optional<ReportMatch> TPreviewForm::findText(const QString &text, bool matchCase) {
    // Without match case the sought text is upper-cased before the search.
    const QString sought = matchCase ? text : text.toUpper();
    // A repeat of the same text and case while a match is shown continues after that match instead
    // of finding it again.
    const bool again =
        sought == mLastSought && matchCase == mLastMatchCase && mPreview->match().has_value();
    std::optional<ReportMatch> found =
        findInReport(mReport, sought, matchCase, mPreview->currentPage() - 1,
                     again ? mPreview->match() : std::nullopt);
    // Past the last match the search goes on from page 1, so every match can be reached from
    // any page.
    mWrapped = false;
    // When the first search starts on page 1 with no earlier match, it has already covered the
    // whole report, so no second pass is made. On page 3 with no hit from there on but one on page
    // 1, the second pass finds it and mWrapped becomes true.
    if (!found && (again || mPreview->currentPage() > 1)) {
        found = findInReport(mReport, sought, matchCase, 0, std::nullopt);
        mWrapped = found.has_value();
    }
    mFindText = text;
    mLastSought = sought;
    mLastMatchCase = matchCase;
    mPreview->showMatch(found);
    return found;
}

void TPreviewForm::findNext() {
    // With nothing searched yet, F3 opens the find dialog instead.
    if (mFindText.isEmpty()) {
        askFind();
        return;
    }
    const bool found = findText(mFindText, mLastMatchCase).has_value();
    // The note tells whether the last search went past the end and started over at page 1, and is
    // cleared otherwise.
    if (mFindDialog)
        mFindDialog->setNote(mWrapped ? u"Поиск продолжен с первой страницы."_s : QString());
    if (found)
        return;
    // The box is modal, so the user must close it before the search can go on.
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(),
                    u"«%1» — не найдено"_s.arg(mFindText), QMessageBox::Ok, this);
    box.setObjectName(u"NotFoundBox"_s);
    box.exec();
}

void TPreviewForm::askFind() {
    // The dialog is made once and kept as a child of the form; later calls show it again with the
    // last text and case option.
    if (!mFindDialog) {
        mFindDialog = new TFindDialog(this);
        connect(mFindDialog, &TFindDialog::findRequested, this, [this] {
            // An empty pattern is ignored and the dialog stays as it is.
            if (mFindDialog->text().isEmpty())
                return;
            mFindText = mFindDialog->text();
            mLastMatchCase = mFindDialog->matchCase();
            findNext();
        });
    }
    mFindDialog->setText(mFindText);
    mFindDialog->setMatchCase(mLastMatchCase);
    mFindDialog->setNote({});
    mFindDialog->show();
    mFindDialog->raise();
    mFindDialog->activateWindow();
}

bool TPreviewForm::printTo(QPrinter &printer) {
    int first = 0;
    int last = int(mReport.pages.size()) - 1;
    // A range whose start is 0 prints everything. With 5 pages and a range of 2 to 9, pages 2 to 5
    // are printed (indexes 1 to 4).
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // Current page prints only the page shown in the preview.
        first = last = mPreview->currentPage() - 1;
    }
    // Full-page mode lets the renderer place content from the paper's edge instead of inside the
    // printer's margins.
    printer.setFullPage(true);
    printer.setDocName(captionOf(mReport));
    return reportrender::paintReport(printer, mReport, first, last);
}

QString TPreviewForm::systemPrinter() {
    // The default printer is used first, then the first one installed; with none the result is
    // empty.
    const QString standard = QPrinterInfo::defaultPrinterName();
    if (!standard.isEmpty())
        return standard;
    const QStringList all = QPrinterInfo::availablePrinterNames();
    return all.isEmpty() ? QString() : all.constFirst();
}

void TPreviewForm::choosePrinter(QPrinter &printer, const QString &systemPrinter,
                                 const QString &fallbackFile) {
    // A known printer is used as a native device.
    if (!systemPrinter.isEmpty()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(systemPrinter);
        return;
    }
    // With no printer the output goes to a PDF file, the suggested name in the save folder.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fallbackFile);
}

void TPreviewForm::askPrint() {
    QPrinter printer(QPrinter::HighResolution);
    choosePrinter(printer, systemPrinter(),
                  QDir(mSaveFolder).filePath(suggestedFileName(u"pdf"_s)));
    QPrintDialog dialog(&printer, this);
    // This option lets the print dialog offer printing just the current page.
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    // The dialog's page range is limited to 1 through the report's page count.
    dialog.setMinMax(1, int(mReport.pages.size()));
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}
