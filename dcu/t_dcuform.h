#pragma once

#include "dcu/templates/passwordtemplate.h"

#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// The module window "Работа с УСД4100": the template list with its check marks, the current
// template's password-block data, its parameter list in the editor, and the commands that load,
// save, read and write the collector's templates. A child window of the program's frame.
class T_DCUForm : public QWidget {
    Q_OBJECT
public:
    explicit T_DCUForm(QWidget *parent = nullptr);

    // The window that was activated or created last (the exports act on it), or null.
    static T_DCUForm *current();
    // Opens a new window in the program's client area (or on its own without one).
    static T_DCUForm *open();
    // Frees every window of the module (before its library is unloaded).
    static void destroyAll();

    const TemplateList &templates() const { return mTemplates; }
    QList<bool> checks() const;
    int currentIndex() const;
    void select(int index);
    void setChecked(int index, bool on);

    // The commands.
    void addTemplate(bool fromProgram = false); // "Добавить"
    void editTemplate();                        // "Редактировать"
    void deleteTemplate();                      // "Удалить"
    void openTemplates(const QString &path);    // "Открыть" with the file chosen
    void saveTemplates(const QString &path); // "Сохранить" with the file chosen (confirmed)
    void readCollector();                    // "Считать"
    void writePasswordBlock();               // "Записать" → "блок паролей"
    void writeTemplateBlock();               // "Записать" → "блок шаблонов"
    void showReport();                       // "Отчет"
    void showGraph();                        // "Графики"
    void clearParameters();                  // "Очистить"
    void loadParametersFromFile(const QString &path);
    void loadParametersFromBuffer();

    // The collector's data after "Считать" (SetDataBuffer).
    void receiveData(const QString &data);
    // SetProgData: parameter lines from the program's programming window.
    void receiveProgramData(bool newTemplate, const QStringList &lines);

    // The templates differ from the file they were last saved to or opened from (or none was).
    bool unsaved() const;

    static bool abortRequested;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildPanels();
    QString folderOf(const QString &sub) const;
    QString chooseFile(bool saving, const QString &folder, bool templates);
    void appendTemplate(const T_Password &record);
    void clearAll();
    void showCurrent();
    void editorChanged();
    void itemChanged(QListWidgetItem *item);
    void updateCommands();
    void writeBlock(const QStringList &lines);

    TemplateList mTemplates;
    TemplateList mSaved; // as last saved or opened
    QListWidget *mList;
    QLabel *mIdent;
    QLabel *mPassw;
    QLabel *mTime;
    QLabel *mDate;
    QLabel *mCorrection;
    QPlainTextEdit *mEditor;
    QLabel *mLoading;
    QPushButton *mClear;
    QPushButton *mLoad;
    QAction *mDelete = nullptr;
    QAction *mSave = nullptr;
    QAction *mWrite = nullptr;
    QAction *mReport = nullptr;
    QAction *mGraph = nullptr;
    bool mListLoaded = false;
    bool mFromProgram = false;
    bool mChecking = false;
};
