/*
 * Implements the selective-read window around a SelectionModel, which holds the rows, their
 * checked state, the requests and the configuration name. The grid is built once from the model's
 * rows, and each row's check box is kept in mBoxes at the row's index. User clicks reach the model
 * through boxClicked. After any model change, syncBoxes copies the checked states back to the
 * boxes and refillList rebuilds the request list. Menu commands either emit the read signals or
 * run model operations and the saving and loading of selection files, and every dialog goes
 * through mRun.
 */
#include "velkora/selection/tsomeform.h"

#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/core/selection/selectionfile.h"
#include "velkora/core/selection/selectionmessages.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Grid column indexes. MarkColumn is hidden and holds "1" for a single row and "0" otherwise.
enum Column { NumberColumn, BoxColumn, NameColumn, MarkColumn };
constexpr int kRowHeight = 17 + 2;

QTableWidgetItem *cell(const QString &text) {
    auto *item = new QTableWidgetItem(text);
    // Cells can be selected but not edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TSomeForm::TSomeForm(const QString &home, const QString &meterType, SelectionModel::Wizard wizard,
                     QWidget *parent)
    : QWidget(parent), mHome(home),
      mSelection(MeterDescription::ofType(home, meterType), meterType, std::move(wizard)) {
    setObjectName(u"SomeForm"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Выборочное чтение параметров "_s + meterType);

    mSplitter = new QSplitter(Qt::Horizontal, this);
    mSplitter->setObjectName(u"Splitter1"_s);
    // Neither pane can be dragged down to zero width.
    mSplitter->setChildrenCollapsible(false);
    mGrid = new QTableWidget(mSplitter);
    mGrid->setObjectName(u"ParamStringGrid"_s);
    mList = new QListWidget(mSplitter);
    mList->setObjectName(u"WindParamListBox"_s);
    mSplitter->addWidget(mGrid);
    mSplitter->addWidget(mList);
    mSplitter->setStretchFactor(0, 1);
    // Wide enough for a load-profile request with its settings.
    mList->setMinimumWidth(132);
    mSplitter->setSizes({300, 180});
    // The list starts hidden, which matches the unchecked "Окно параметров" item.
    mList->hide();

    auto *status = new QStatusBar(this);
    status->setObjectName(u"SomeStatusBar"_s);
    status->setSizeGripEnabled(false);
    mConfigurationPanel = new QLabel(status);
    mConfigurationPanel->setObjectName(u"StatusPanel0"_s);
    mConfigurationPanel->setFixedWidth(200);
    auto *second = new QLabel(status);
    second->setObjectName(u"StatusPanel1"_s);
    second->setFixedWidth(50);
    status->addWidget(mConfigurationPanel);
    status->addWidget(second);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mSplitter, 1);
    layout->addWidget(status);

    // All widgets exist before this point: buildGrid and buildMenu connect to mGrid and mList, and
    // showConfiguration writes to mConfigurationPanel.
    buildGrid();
    buildMenu();
    showConfiguration();
    resize(480, 420);
}

SelectionModel::Wizard TSomeForm::newParWizard(SystemModules &modules) {
    // Captures `modules` by reference. The wizard counts as done exactly when setNewParameter
    // returns non-zero.
    return [&modules](const QString &path, const QString &section, QStringList &requests) {
        return modules.setNewParameter(path, section, requests) != 0;
    };
}

void TSomeForm::buildGrid() {
    const QList<SelectionRow> &rows = mSelection.rows();
    mGrid->setColumnCount(4);
    mGrid->setRowCount(int(rows.size()));
    mGrid->setHorizontalHeaderLabels({u"№ п/п"_s, QString(), u"Наименования параметров"_s, {}});
    mGrid->setColumnHidden(MarkColumn, true);
    mGrid->verticalHeader()->hide();
    // Rows have a fixed height of kRowHeight and cannot be resized.
    mGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *header = mGrid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    // Only the name column stretches. The number and box columns keep fixed widths of 42 and 26,
    // and horizontal scrolling is off.
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setHighlightSections(false);
    mGrid->setColumnWidth(NumberColumn, 42);
    mGrid->setColumnWidth(BoxColumn, 26);
    mGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mGrid->setWordWrap(false);
    mGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < int(rows.size()); ++row) {
        mGrid->setItem(row, NumberColumn, cell(QString::number(row + 1)));
        mGrid->setItem(row, BoxColumn, cell({}));
        mGrid->setItem(row, NameColumn, cell(rows.at(row).name));
        mGrid->setItem(row, MarkColumn, cell(rows.at(row).single ? u"1"_s : u"0"_s));
        // Boxes are appended in row order, so mBoxes.at(row) is always that row's box.
        mBoxes.append(addBox(row));
    }
    // Space ticks or unticks the current row, as a click on its box does.
    mGrid->installEventFilter(this);
    mGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { showMenu(mGrid->viewport(), position); });
}

bool TSomeForm::eventFilter(QObject *watched, QEvent *event) {
    // Only Space without modifiers is handled, and it is consumed even when no row is current.
    // click() emits clicked, so the box toggles and boxClicked runs exactly as for a mouse click.
    if (watched == mGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        const int row = mGrid->currentRow();
        if (row >= 0 && row < mBoxes.size())
            mBoxes.at(row)->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCheckBox *TSomeForm::addBox(int row) {
    auto *holder = new QWidget(mGrid);
    auto *box = new QCheckBox(holder);
    box->setObjectName(u"ParamCheckBox"_s + QString::number(row));
    box->setProperty("tag", row);
    auto *place = new QHBoxLayout(holder);
    // The holder widget with an 8-pixel left margin places the box at the left, vertically centred
    // in the cell. The grid owns the holder.
    place->setContentsMargins(8, 0, 0, 0);
    place->addWidget(box, 0, Qt::AlignLeft | Qt::AlignVCenter);
    mGrid->setCellWidget(row, BoxColumn, holder);
    // Only a user's click runs the checking steps; the window's own changes are silent.
    connect(box, &QCheckBox::clicked, this,
            [this, row](bool checked) { boxClicked(row, checked); });
    return box;
}

void TSomeForm::buildMenu() {
    mMenu = new QMenu(this);
    mMenu->setObjectName(u"PopupMenu1"_s);
    // A generic lambda, so the two signals and the member commands can all be wired the same way.
    // triggered(bool) may connect to slots that take no arguments.
    const auto item = [this](const QString &text, const char *name, auto slot) {
        QAction *action = mMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item(u"Считать"_s, "ReadItem", &TSomeForm::readRequested);
    item(u"Быстрое чтение"_s, "QuickReadItem", &TSomeForm::quickReadRequested);
    mMenu->addSeparator();
    item(u"Выделить одиночные"_s, "SelectSinglesItem", &TSomeForm::selectSingles);
    item(u"Отменить все"_s, "CancelAllItem", &TSomeForm::cancelAll);
    mMenu->addSeparator();
    // The item is kept so toggleParamWindow can set its check mark.
    mParamWindowItem = item(u"Окно параметров"_s, "ParamWindowItem", &TSomeForm::toggleParamWindow);
    mParamWindowItem->setCheckable(true);
    mMenu->addSeparator();
    item(u"Сохранить конфигурацию"_s, "SaveConfigItem", &TSomeForm::saveConfiguration);
    item(u"Загрузить конфигурацию"_s, "LoadConfigItem", &TSomeForm::loadConfiguration);
    // The list opens the same menu as the grid.
    mList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { showMenu(mList->viewport(), position); });
}

void TSomeForm::showMenu(QWidget *source, const QPoint &position) {
    bringToFront();
    mMenu->popup(source->mapToGlobal(position));
}

void TSomeForm::bringToFront() {
    // Inside an MDI area the window is activated through the area. Otherwise it is raised as a
    // top-level window.
    auto *child = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (child && child->mdiArea()) {
        child->mdiArea()->setActiveSubWindow(child);
        return;
    }
    raise();
    activateWindow();
}

void TSomeForm::boxClicked(int row, bool checked) {
    // The grid follows the clicked row, but the view stays where the user had scrolled it.
    QScrollBar *scroll = mGrid->verticalScrollBar();
    // setCurrentCell would scroll to the row, so the scroll position is saved here and restored at
    // the end.
    const int position = scroll->value();
    mGrid->setCurrentCell(row, NameColumn);
    if (checked) {
        // A wizard row stays unchecked while its wizard runs.
        mBoxes.at(row)->setChecked(false);
        const QString message = mSelection.check(row);
        mBoxes.at(row)->setChecked(mSelection.rows().at(row).checked);
        if (!message.isEmpty())
            selectiondialogs::error(mRun, this, message);
    } else {
        mSelection.uncheck(row);
    }
    refillList();
    // Focus returns to the grid so that Space keeps working.
    mGrid->setFocus();
    scroll->setValue(position);
}

void TSomeForm::selectSingles() {
    // The model returns its messages. They are shown one error box each, after the boxes and the
    // list are updated.
    const QStringList messages = mSelection.selectSingles();
    syncBoxes();
    refillList();
    showMessages(messages);
}

void TSomeForm::cancelAll() {
    mSelection.clear();
    syncBoxes();
    refillList();
}

void TSomeForm::toggleParamWindow() {
    const bool show = mList->isHidden();
    mList->setVisible(show);
    mParamWindowItem->setChecked(show);
}

void TSomeForm::saveConfiguration() {
    const QString path = selectiondialogs::chooseFile(mRun, this, mHome, "SaveSomeDialog",
                                                      u"Сохранение конфигурации"_s, true, u"smr"_s,
                                                      u"Файл выборочного чтения (*.smr)"_s);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        !selectiondialogs::question(mRun, this, selectionmessages::overwriteQuestion(path)))
        return;
    // If the write fails, the configuration name and the status bar stay as they were.
    if (!writeSelectionFile(path, mSelection.fileLines())) {
        selectiondialogs::error(mRun, this, selectionmessages::writeError(path));
        return;
    }
    mSelection.setConfigurationName(configurationNameOf(path));
    showConfiguration();
}

void TSomeForm::loadConfiguration() {
    // Cancel in the type-mismatch warning lets the user choose another file.
    for (;;) {
        const QString path = selectiondialogs::chooseFile(
            mRun, this, mHome, "OpenSomeDialog", u"Загрузка конфигурации"_s, false, u"smr"_s,
            u"Файл выборочного чтения (*.smr)"_s);
        if (path.isEmpty())
            return;
        const SelectionFile file = readSelectionFile(path);
        if (file.error != SelectionFile::Error::None) {
            selectiondialogs::error(mRun, this, selectionmessages::fileError(file, path));
            return;
        }
        const bool otherType = file.meterType != mSelection.meterType();
        if (otherType && !selectiondialogs::okCancel(mRun, this,
                                                     selectionmessages::typeMismatch(
                                                         mSelection.meterType(), file.meterType)))
            continue;
        if (!mSelection.load(file.lines, otherType)) {
            // The load error message is followed by CR LF and the quoted path.
            selectiondialogs::error(mRun, this,
                                    selectionmessages::fileLoadError() + u"\r\n\""_s + path + u'"');
            return;
        }
        // Only a successful load updates the name, the boxes, the list and the status bar.
        mSelection.setConfigurationName(configurationNameOf(path));
        syncBoxes();
        refillList();
        showConfiguration();
        return;
    }
}

void TSomeForm::syncBoxes() {
    const QList<SelectionRow> &rows = mSelection.rows();
    // The model must still have the row count that buildGrid saw, because mBoxes is indexed by
    // row.
    for (qsizetype row = 0; row < rows.size(); ++row)
        mBoxes.at(row)->setChecked(rows.at(row).checked);
    mGrid->viewport()->update();
}

void TSomeForm::refillList() {
    // The list is rebuilt from scratch, in the model's request order.
    mList->clear();
    mList->addItems(mSelection.requests());
}

void TSomeForm::showConfiguration() {
    mConfigurationPanel->setText(
        selectionmessages::configurationStatus(mSelection.configurationName()));
}

void TSomeForm::showMessages(const QStringList &messages) {
    for (const QString &message : messages)
        selectiondialogs::error(mRun, this, message);
}
