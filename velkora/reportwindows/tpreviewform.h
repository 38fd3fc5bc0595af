#pragma once

#include "velkora/core/report/reportmodel.h"
#include "velkora/core/report/reportsearch.h"

#include <QWidget>

#include <functional>

class QComboBox;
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
    QString filter; // in the dialog's form: "Файл  отчета (*.kxr)"
};

// Answers a file question; an empty text when the user cancelled. The program asks through
// non-native file dialogs; tests answer themselves.
using FileChooser = std::function<QString(QWidget *parent, const FileQuestion &question)>;

// The report preview window: a tool bar (pages, page selector, print, find, save, open, export)
// over the preview control. It owns the report it shows and frees it when it closes.
class TPreviewForm : public QWidget {
    Q_OBJECT

public:
    enum class Export { Rtf, DelimitedText, Pdf };

    // `saveFolder`: the folder Save below the home folder, where the file dialogs start.
    explicit TPreviewForm(QString saveFolder, QWidget *parent = nullptr);
    ~TPreviewForm() override;

    // Takes the report, fills the page selector with the page titles (the first selected) and
    // prepares the report; false, with nothing shown, when it cannot be prepared (no pages).
    bool showReport(Report report, const QStringList &pageTitles);

    // Open: asks for a report file and loads it. The loaded pages replace the shown ones; a
    // failure shows ERR340 and keeps them. False when cancelled or failed.
    bool openReport();
    // Loads a report file in place of the shown pages; ERR340 and false when it cannot.
    bool openFile(const QString &path);
    // "&Загрузить отчет" after the empty report is shown: like Open, but the page selector is
    // emptied and disabled once a file is loaded. False when the user cancelled or the file
    // could not be loaded: the caller then closes the window.
    bool loadSavedReport();

    bool saveFile(const QString &path);
    bool exportFile(Export kind, const QString &path);
    // Searches from the current page (after the last match of the same text); without
    // `matchCase` the text is put in capitals and compared without regard to case.
    std::optional<ReportMatch> findText(const QString &text, bool matchCase);
    // Prints the pages the printer's range asks for; false when printing cannot start.
    bool printTo(QPrinter &printer);

    void setFileChooser(FileChooser chooser) { mChooser = std::move(chooser); }

    const Report &report() const { return mReport; }
    TReportPreview *preview() const { return mPreview; }
    QComboBox *pageSelector() const { return mPages; }
    QMenu *exportMenu() const { return mExportMenu; }

    static inline const QString kCaption = QStringLiteral("Отчет параметров ");

private:
    void createToolBar();
    QToolButton *button(const char *name, const QString &hint, int icon);
    void choosePage(int index);
    void showPage(int page);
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
    QMenu *mExportMenu;
    FileChooser mChooser;
    QString mLastFind;
    bool mLastMatchCase = false;
};
