#include "velkora/reportwindows/tpreviewform.h"

#include "velkora/reportwindows/reportmessages.h"
#include "velkora/reportwindows/tfinddialog.h"
#include "velkora/reportwindows/treportpreview.h"
#include "velkora/core/report/kxrfile.h"
#include "velkora/core/report/reportexport.h"
#include "velkora/core/report/reportrenderer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString askWithDialog(QWidget *parent, const FileQuestion &question) {
    QFileDialog dialog(parent, question.title, question.folder, question.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(question.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

const QString kReportFilter = u"Файл  отчета (*.kxr)"_s;

// The desktop theme's picture of a tool button, where the theme has one.
QString themeIcon(const char *button) {
    static const std::pair<const char *, const char *> names[] = {
        {"FirstBtn", "go-first"},      {"PreviousBtn", "go-previous"},
        {"NextBtn", "go-next"},        {"LastBtn", "go-last"},
        {"PrnBtn", "document-print"},  {"FindBtn", "edit-find"},
        {"SaveBtn", "document-save"},  {"OpenBtn", "document-open"},
        {"ExportBtn", "document-send"}};
    for (const auto &[name, theme] : names)
        if (qstrcmp(name, button) == 0)
            return QString::fromLatin1(theme);
    return {};
}

} // namespace

TPreviewForm::TPreviewForm(QString saveFolder, QWidget *parent)
    : QWidget(parent), mSaveFolder(std::move(saveFolder)), mPreview(new TReportPreview(this)),
      mPages(new QComboBox(this)), mExportMenu(new QMenu(this)), mChooser(askWithDialog) {
    setObjectName(u"PreviewForm"_s);
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    createToolBar();
    connect(mPreview, &TReportPreview::pageChanged, this, &TPreviewForm::showPage);
}

TPreviewForm::~TPreviewForm() = default;

QToolButton *TPreviewForm::button(const char *name, const QString &hint, int icon) {
    auto *tool = new QToolButton(this);
    tool->setObjectName(QString::fromLatin1(name));
    tool->setToolTip(hint);
    tool->setIcon(
        QIcon::fromTheme(themeIcon(name), style()->standardIcon(QStyle::StandardPixmap(icon))));
    tool->setAutoRaise(true);
    return tool;
}

void TPreviewForm::createToolBar() {
    auto *bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar"_s);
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
    add("NextBtn", u"Следующая"_s, QStyle::SP_MediaSeekForward, [this] { mPreview->nextPage(); });
    add("LastBtn", u"На последнюю"_s, QStyle::SP_MediaSkipForward,
        [this] { mPreview->lastPage(); });
    mPages->setObjectName(u"PageComboBox"_s);
    mPages->setMinimumContentsLength(30);
    connect(mPages, &QComboBox::activated, this, &TPreviewForm::choosePage);
    bar->addWidget(mPages);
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

bool TPreviewForm::showReport(Report report, const QStringList &pageTitles) {
    if (report.pages.empty())
        return false;
    mReport = std::move(report);
    mPages->clear();
    mPages->addItems(pageTitles);
    mPages->setEnabled(true);
    mPreview->setReport(&mReport);
    mPreview->setFocus();
    return true;
}

void TPreviewForm::choosePage(int index) {
    mPreview->goToPage(index + 1);
    mPreview->setFocus();
}

void TPreviewForm::showPage(int page) {
    if (page >= 1 && page <= mPages->count())
        mPages->setCurrentIndex(page - 1);
}

QString TPreviewForm::ask(const FileQuestion &question) {
    return mChooser ? mChooser(this, question) : QString();
}

bool TPreviewForm::openFile(const QString &path) {
    std::variant<Report, kxr::Error> loaded = kxr::load(path);
    if (auto *report = std::get_if<Report>(&loaded); report && !report->pages.empty()) {
        mReport = std::move(*report);
        mPreview->setReport(&mReport);
        mLastFind.clear();
        return true;
    }
    reportmessages::error(this, reportmessages::openError(path));
    return false;
}

bool TPreviewForm::openReport() {
    const QString path = ask({false, u"Открытие отчета"_s, mSaveFolder, u"kxr"_s, kReportFilter});
    return !path.isEmpty() && openFile(path);
}

bool TPreviewForm::loadSavedReport() {
    if (!openReport())
        return false;
    mPages->clear();
    mPages->setEnabled(false);
    return true;
}

bool TPreviewForm::saveFile(const QString &path) {
    if (!kxr::save(mReport, path))
        return true;
    reportWriteFailure(path);
    return false;
}

void TPreviewForm::askSave() {
    const QString path = ask({true, u"Сохранение отчета"_s, mSaveFolder, u"kxr"_s, kReportFilter});
    if (!path.isEmpty())
        saveFile(path);
}

bool TPreviewForm::exportFile(Export kind, const QString &path) {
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
    static const FileQuestion questions[] = {
        {true, {}, {}, u"rtf"_s, u"Microsoft Word (*.rtf)"_s},
        {true, {}, {}, u"xls"_s, u"Microsoft Exel (*.xls)"_s},
        {true, {}, {}, u"pdf"_s, u"PDF (*.pdf)"_s},
    };
    FileQuestion question = questions[int(kind)];
    question.folder = mSaveFolder;
    const QString path = ask(question);
    if (!path.isEmpty())
        exportFile(kind, path);
}

void TPreviewForm::reportWriteFailure(const QString &path) {
    reportmessages::error(this, reportmessages::writeError(path));
}

std::optional<ReportMatch> TPreviewForm::findText(const QString &text, bool matchCase) {
    const QString sought = matchCase ? text : text.toUpper();
    const bool again =
        sought == mLastFind && matchCase == mLastMatchCase && mPreview->match().has_value();
    const std::optional<ReportMatch> found =
        findInReport(mReport, sought, matchCase, mPreview->currentPage() - 1,
                     again ? mPreview->match() : std::nullopt);
    mLastFind = sought;
    mLastMatchCase = matchCase;
    mPreview->showMatch(found);
    return found;
}

void TPreviewForm::askFind() {
    TFindDialog dialog(this);
    dialog.setText(mLastFind);
    dialog.setMatchCase(mLastMatchCase);
    if (dialog.exec() == QDialog::Accepted)
        findText(dialog.text(), dialog.matchCase());
}

bool TPreviewForm::printTo(QPrinter &printer) {
    int first = 0;
    int last = int(mReport.pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = mPreview->currentPage() - 1;
    }
    printer.setFullPage(true);
    printer.setDocName(mReport.title);
    return reportrender::paintReport(printer, mReport, first, last);
}

void TPreviewForm::askPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, int(mReport.pages.size()));
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}
