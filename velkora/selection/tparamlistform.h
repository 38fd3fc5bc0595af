#pragma once

#include "velkora/selection/selectiondialogs.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class QProgressBar;
class QTextEdit;
struct ParamListLine;

// The parameter list window "Список параметров <type> [<configuration>]": the answers of a
// selective or quick read in the read-only editor `Editor`, each parameter under its heading
// (address green and bold, heading text blue), values formatted by the description, then the
// failed requests and the lines of wrong construction under red headers. Its context menu
// `ParamList_PopupMenu` copies, saves the text to a file and selects all. The window frees
// itself when closed.
class TParamListForm : public QWidget {
    Q_OBJECT
public:
    // `meterType` names the description used for headings and formatting.
    TParamListForm(const QString &home, const QString &meterType, const QString &configurationName,
                   QWidget *parent = nullptr);

    // Shows `answers` (ADDR(value) lines) and `failedRequests`, the text cursor at the start.
    // `progress` (may be null) runs from 0 to the number of answer lines, one step per line,
    // and is reset to 0 at the end.
    void fill(const QStringList &answers, const QStringList &failedRequests,
              QProgressBar *progress = nullptr);
    // Shows a raw answer as it came (an answer that no read was waiting for).
    void showText(const QString &text);

    QTextEdit *editor() const { return mEditor; }
    void setDialogRunner(selectiondialogs::DialogRunner runner) { mRun = std::move(runner); }

    // The commands of ParamList_PopupMenu.
    void copy();       // "&Копировать": the selected text, as plain text
    void saveToFile(); // "Сохранить в &файл"
    void selectAll();  // "Выделить в&се"

private:
    void buildMenu();
    void append(const ParamListLine &line, bool first);

    QString mHome;
    QString mMeterType;
    selectiondialogs::DialogRunner mRun = selectiondialogs::execRunner();
    QTextEdit *mEditor = nullptr;
    QMenu *mMenu = nullptr;
    QAction *mCopyItem = nullptr;
};
