#pragma once

#include "velkora/core/selection/selectionmodel.h"
#include "velkora/exchange/exchangesources.h"
#include "velkora/selection/selectiondialogs.h"

#include <QList>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QTableWidget;
class SystemModules;

// The selective-read window "Выборочное чтение параметров <type>": one per chosen meter type,
// a child window of the main window. Its grid `ParamStringGrid` lists the rows of the type's
// SOMEPARAM with a check box each; checking a wizard row runs the parameter address wizard.
// The right-hand list `WindParamListBox` (hidden at first) shows the selected requests, the
// status bar the configuration name. The context menu `PopupMenu1` carries the commands,
// selection files included. The window frees itself when closed.
class TSomeForm : public QWidget, public SelectionSource {
    Q_OBJECT
public:
    // `wizard` runs the wizard of a wizard row (newParWizard in the program).
    TSomeForm(const QString &home, const QString &meterType, SelectionModel::Wizard wizard,
              QWidget *parent = nullptr);

    // The wizard of NewPar.dll through the program's system modules, which must outlive the
    // window; a module that cannot be loaded or lacks its export (with its message) counts as a
    // cancelled wizard.
    static SelectionModel::Wizard newParWizard(SystemModules &modules);

    const QString &meterType() const { return mSelection.meterType(); }
    const SelectionModel &selection() const { return mSelection; }
    // The selection for a read: the configuration name, then the requests in selection order.
    QStringList selectedParameters() const override { return mSelection.selectedParameters(); }

    // Message boxes and file dialogs run through `runner` (tests answer them).
    void setDialogRunner(selectiondialogs::DialogRunner runner) { mRun = std::move(runner); }

    // The commands of PopupMenu1.
    void selectSingles();     // "Выделить одиночные"
    void cancelAll();         // "Отменить все"
    void toggleParamWindow(); // "Окно параметров"
    void saveConfiguration(); // "Сохранить конфигурацию"
    void loadConfiguration(); // "Загрузить конфигурацию"

Q_SIGNALS:
    void readRequested();      // "Считать": the main window's selective read
    void quickReadRequested(); // "Быстрое чтение": the main window's quick read

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrid();
    void buildMenu();
    QCheckBox *addBox(int row);
    void boxClicked(int row, bool checked);
    void showMenu(QWidget *source, const QPoint &position);
    void bringToFront();
    void syncBoxes();
    void refillList();
    void showConfiguration();
    void showMessages(const QStringList &messages);

    QString mHome;
    SelectionModel mSelection;
    selectiondialogs::DialogRunner mRun = selectiondialogs::execRunner();
    QTableWidget *mGrid = nullptr;
    QList<QCheckBox *> mBoxes; // per row
    QSplitter *mSplitter = nullptr;
    QListWidget *mList = nullptr;
    QLabel *mConfigurationPanel = nullptr;
    QMenu *mMenu = nullptr;
    QAction *mParamWindowItem = nullptr;
};
