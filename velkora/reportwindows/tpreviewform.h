#pragma once

#include "velkora/core/report/reportmodel.h"
#include "velkora/core/report/reportsearch.h"

#include <QWidget>

#include <functional>

class TFindDialog;
class QComboBox;
class QIcon;
class QLabel;
class QMenu;
class QPrinter;
class QToolButton;
class TReportPreview;

// A file dialog's question: which file to save to or to open.
struct FileQuestion {
    bool save = false;
    QString title;
    QString folder;
    QString defaultSuffix;
    QString filter;   // in the dialog's form: "Файл  отчета (*.kxr)"
    QString fileName; // the name suggested in `folder` (saving only)
};

// Answers a file question; an empty text when the user cancelled. The program asks through
// non-native file dialogs; tests answer themselves.
using FileChooser = std::function<QString(QWidget *parent, const FileQuestion &question)>;

// The report preview window: a tool bar (pages with "N из M", page selector, zooms, print, find,
// save, open, export) over the preview control. Its title names the report's meter type,
// identifier and date. It owns the report it shows and frees it when it closes.
class TPreviewForm : public QWidget {
    Q_OBJECT

public:
    enum class Export { Rtf, DelimitedText, Pdf };

    // `saveFolder`: the folder Save below the home folder, where the file dialogs start.
    explicit TPreviewForm(QString saveFolder, QWidget *parent = nullptr);
    ~TPreviewForm() override;

    // Takes the report, fills the page selector with its page titles (the first selected) and
    // prepares the report; false, with nothing shown, when it cannot be prepared (no pages).
    bool showReport(Report report);

    // Open: asks for a report file and loads it. The loaded pages replace the shown ones; a
    // failure shows ERR340 and keeps them. False when cancelled or failed.
    bool openReport();
    // Loads a report file in place of the shown pages, with its title and page titles (read from
    // its pages' headers for a file that has none); ERR340 and false when it cannot.
    bool openFile(const QString &path);
    // "&Загрузить отчет" after the empty report is shown: Open. False when the user cancelled or
    // the file could not be loaded: the caller then closes the window.
    bool loadSavedReport();

    bool saveFile(const QString &path);
    bool exportFile(Export kind, const QString &path);
    // Searches from the current page (after the last match of the same text); without
    // `matchCase` the text is put in capitals and compared without regard to case. The text is
    // kept as typed for the next search.
    std::optional<ReportMatch> findText(const QString &text, bool matchCase);
    // "Найти далее" (F3): the last text searched again, or the find dialog when there is none;
    // "не найдено" in a message box (object name "NotFoundBox") when there is no further match.
    void findNext();
    // Prints the pages the printer's range asks for; false when printing cannot start.
    bool printTo(QPrinter &printer);
    // Where printing goes first: `systemPrinter` (the system's default printer, else its first
    // one), or when the system has none a PDF file `fallbackFile`.
    static void choosePrinter(QPrinter &printer, const QString &systemPrinter,
                              const QString &fallbackFile);
    // The system's default printer, else its first one; empty when it has none.
    static QString systemPrinter();

    void setFileChooser(FileChooser chooser) { mChooser = std::move(chooser); }

    const Report &report() const { return mReport; }
    TReportPreview *preview() const { return mPreview; }
    QComboBox *pageSelector() const { return mPages; }
    QMenu *exportMenu() const { return mExportMenu; }
    // The text typed for the last search.
    const QString &findPattern() const { return mFindText; }
    // The find dialog once it was opened ("Найти..."), else null.
    TFindDialog *findDialog() const { return mFindDialog; }

    static inline const QString kCaption = QStringLiteral("Отчет параметров ");
    // "Отчет параметров kx410v6_3 — 41000123 — 24.12.2025 12:30": the meter type, identifier
    // and date the report is of, as far as it says; the report's own title when it says nothing.
    static QString captionOf(const Report &report);
    // A suggested file name for the shown report with `suffix`.
    QString suggestedFileName(const QString &suffix) const;

private:
    void createToolBar();
    void addZoomButtons(class QToolBar *bar);
    void createShortcuts();
    // A tool button with the theme's picture for `name`, else `icon` (or the style's `icon`).
    QToolButton *button(const char *name, const QString &hint, const QIcon &icon);
    QToolButton *button(const char *name, const QString &hint, int icon);
    void attachReport();
    void choosePage(int index);
    void showPage(int page);
    void showZoom();
    void askFind();
    void askPrint();
    void askSave();
    void askExport(Export kind);
    QString ask(const FileQuestion &question);
    void reportWriteFailure(const QString &path);

    QString mSaveFolder;
    Report mReport;
    TReportPreview *mPreview;
    QComboBox *mPages;
    QLabel *mPageLabel;
    QLabel *mZoomLabel; // the zoom in use, "87%"
    QMenu *mExportMenu;
    FileChooser mChooser;
    QString mFindText;   // as typed
    QString mLastSought; // as searched: in capitals without match-case
    bool mLastMatchCase = false;
    bool mWrapped = false; // the last search went on from the first page
    TFindDialog *mFindDialog = nullptr;
};
