/*
 * Builds and runs the templates window. The left side is a list of records; its current row fills
 * five value labels and an editor that holds the row's parameter list. Toolbar and context-menu
 * commands add, edit, delete, open, save and load the records. mTemplates and the list's rows stay
 * parallel by index, so every insertion or removal touches both while the list's signals are
 * blocked. showCurrent refreshes the labels and editor from the current row, and mListLoaded stops
 * editorChanged from writing that programmatic fill back into the record. gCurrent tracks the
 * window last created or activated, and gWindows holds the windows made by open() so destroyAll
 * can free them.
 */
#include "dcu/t_dcuform.h"

#include "common/pathci.h"
#include "dcu/dcuhost.h"
#include "dcu/templates/collectordata.h"
#include "dcu/templates/dcumessages.h"
#include "dcu/templates/templatefields.h"
#include "dcu/templates/templatefile.h"
#include "dcu/tnewform.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Shared by all windows: receiveData resets it, and the split's progress callback reads it after
// processing events, so setting it while a read is parsed stops the split.
bool T_DCUForm::abortRequested = false;

namespace {

// A QPointer, so it reads null once the window is destroyed; the constructor, open() and event()
// each set it.
QPointer<T_DCUForm> gCurrent;
// Only windows made by open() are added here; a form constructed directly is not, so destroyAll
// does not free it.
QList<QPointer<T_DCUForm>> gWindows;

// The hint is split at its first '|': the part before it becomes the tooltip and the rest the
// status tip. If there is no '|', indexOf gives -1, left(-1) returns the whole hint and mid(0)
// does too, so both tips get it. An empty hint leaves both empty.
QAction *command(QObject *owner, const char *name, const QString &caption, const QString &hint) {
    auto *action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(hint.left(bar));
    action->setStatusTip(hint.mid(bar + 1));
    return action;
}

// A framed read-only field at least 150 pixels wide, for the five password-block values of the
// current record.
QLabel *valueLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(150);
    return label;
}

// The program's client area: the frame's QMdiArea, found among the top-level windows.
QMdiArea *clientArea() {
    // Returns the QMdiArea of the first top-level QMainWindow that has one, or null; with null,
    // open() shows the form as a window of its own.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<QMainWindow *>(top))
            if (auto *area = frame->findChild<QMdiArea *>())
                return area;
    return nullptr;
}

} // namespace

// Members are built in the header's declaration order, mList first. Both value labels and buttons
// are children of this widget.
T_DCUForm::T_DCUForm(QWidget *parent)
    : QWidget(parent), mList(new QListWidget(this)), mIdent(valueLabel(this, "IdentLabel")),
      mPassw(valueLabel(this, "PasswLabel")), mTime(valueLabel(this, "CTimeLabel")),
      mDate(valueLabel(this, "CDateLabel")), mCorrection(valueLabel(this, "CortiLabel")),
      mEditor(new QPlainTextEdit(this)), mLoading(new QLabel(QStringLiteral("Загрузка..."), this)),
      mClear(new QPushButton(QStringLiteral("Очистить"), this)),
      mLoad(new QPushButton(QStringLiteral("Загрузить"), this)) {
    setObjectName(QStringLiteral("DCUForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Работа с УСД4100"));
    // buildToolBar must run first: it creates the layout that buildPanels casts and extends, and
    // the Save and Open actions that buildPanels forwards to.
    buildToolBar();
    buildPanels();
    // currentRowChanged passes the new row, but showCurrent reads the row itself through
    // currentIndex.
    connect(mList, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });
    connect(mList, &QListWidget::itemChanged, this, &T_DCUForm::itemChanged);
    connect(mList, &QListWidget::itemDoubleClicked, this, [this] { editTemplate(); });
    connect(mEditor, &QPlainTextEdit::textChanged, this, &T_DCUForm::editorChanged);
    // The filter routes the editor's key presses through eventFilter, which turns lowercase input
    // into capitals.
    mEditor->installEventFilter(this);
    // clearAll ends in showCurrent and updateCommands, which enable actions, so it can only run
    // after both builders.
    clearAll();
    gCurrent = this;
}

T_DCUForm *T_DCUForm::current() {
    return gCurrent;
}

T_DCUForm *T_DCUForm::open() {
    auto *form = new T_DCUForm;
    if (QMdiArea *area = clientArea()) {
        // The sub-window also deletes itself on close; because the form is its child, closing the
        // frame frees the form too.
        QMdiSubWindow *window = area->addSubWindow(form);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(760, 480);
        window->show();
    } else {
        form->resize(760, 480);
        form->show();
    }
    gCurrent = form;
    gWindows.append(form);
    return form;
}

void T_DCUForm::destroyAll() {
    // Entries already destroyed read null and are skipped. Deleting a form only nulls its QPointer
    // and does not change the list, so the loop stays valid.
    for (const QPointer<T_DCUForm> &form : std::as_const(gWindows)) {
        if (!form)
            continue;
        // A form inside a sub-window is freed by deleting its frame, which owns it; a standalone
        // form is deleted directly.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            delete frame;
        else
            delete form.data();
    }
    gWindows.clear();
}

void T_DCUForm::buildToolBar() {
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("DcuToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets its tooltip and status tip from command(); a member slot is connected only
    // when one is given, otherwise the caller connects the returned action.
    const auto add = [&](const char *name, const QString &caption, const QString &hint,
                         void (T_DCUForm::*slot)()) {
        QAction *action = command(this, name, caption, hint);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        bar->addAction(action);
        return action;
    };
    // addTemplate takes a bool, so it cannot be passed as a void() member; the lambda below calls
    // it with fromProgram false.
    add("AddAction", QStringLiteral("Добавить"),
        QStringLiteral("Добавить шаблон|Добавить новый шаблон"), nullptr);
    connect(findChild<QAction *>(QStringLiteral("AddAction")), &QAction::triggered, this,
            [this] { addTemplate(); });
    mDelete = add("DeleteAction", QStringLiteral("Удалить"),
                  QStringLiteral("Удалить шаблон|Удалить шаблон"), &T_DCUForm::deleteTemplate);
    connect(add("OpenAction", QStringLiteral("Открыть"),
                QStringLiteral("Загрузить шаблон|Загружает сохраненные шаблоны"), nullptr),
            &QAction::triggered, this, [this] {
                // Templates are opened from Config/Sav, limited to existing .ptn files; an empty
                // path means the dialog was cancelled.
                const QString path =
                    chooseFile(false, folderOf(QStringLiteral("Config/Sav")), true);
                if (!path.isEmpty())
                    openTemplates(path);
            });
    mSave = add("SaveAction", QStringLiteral("Сохранить"),
                QStringLiteral("Сохранить шаблон|Сохраняет шаблоны в файл"), nullptr);
    connect(mSave, &QAction::triggered, this, [this] {
        const QString path = chooseFile(true, folderOf(QStringLiteral("Save")), true);
        if (path.isEmpty())
            return;
        // The dialog is told not to confirm overwrites, so the question is asked here; a refusal
        // saves nothing.
        if (QFileInfo::exists(path) && !dcuhost::question(this, dcumessages::overwrite(path)))
            return;
        saveTemplates(path);
    });
    add("ReadAction", QStringLiteral("Считать"),
        QStringLiteral("Прочитать УСД|Прочитать данные с УСД"), &T_DCUForm::readCollector);
    mWrite = add("WriteAction", QStringLiteral("Записать"),
                 QStringLiteral("Записать УСД|Программирование УСД шаблонами"), nullptr);
    // The Write action has no slot of its own; its menu offers the password block and the template
    // block.
    auto *writeMenu = new QMenu(this);
    writeMenu->setObjectName(QStringLiteral("WriteMenu"));
    writeMenu->addAction(QStringLiteral("блок паролей"), this, &T_DCUForm::writePasswordBlock)
        ->setObjectName(QStringLiteral("PasswordBlockAction"));
    writeMenu->addAction(QStringLiteral("блок шаблонов"), this, &T_DCUForm::writeTemplateBlock)
        ->setObjectName(QStringLiteral("TemplateBlockAction"));
    mWrite->setMenu(writeMenu);
    // InstantPopup makes pressing the button open the menu at once instead of triggering the
    // action.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(mWrite)))
        button->setPopupMode(QToolButton::InstantPopup);
    QAction *help = add("HelpAction", QStringLiteral("Справка"),
                        QStringLiteral("Справка|Справка по работе с УСД4100"), nullptr);
    connect(help, &QAction::triggered, this, [this] { dcuhost::showHelp(this, {}, false); });
    // The form's top-level layout holds the toolbar first; buildPanels later appends the panels
    // row beneath it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
}

// Lays out two columns: on the left, caption and label pairs above the template list with its
// context actions; on the right, the Clear and Load buttons above the parameter editor.
void T_DCUForm::buildPanels() {
    auto *panels = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    const std::pair<const char *, QLabel *> rows[] = {{"Идентификатор", mIdent},
                                                      {"Пароль", mPassw},
                                                      {"Формат времени", mTime},
                                                      {"Формат даты", mDate},
                                                      {"Коррекция", mCorrection}};
    for (const auto &[caption, label] : rows) {
        left->addWidget(new QLabel(QString::fromUtf8(caption), this));
        left->addWidget(label);
    }
    left->addWidget(new QLabel(QStringLiteral("Список номеров"), this));
    mList->setObjectName(QStringLiteral("TemplateList"));
    mList->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction *edit = command(this, "EditItemAction", QStringLiteral("Редактировать"), {});
    connect(edit, &QAction::triggered, this, &T_DCUForm::editTemplate);
    mReport = command(this, "ReportAction", QStringLiteral("Отчет"), {});
    connect(mReport, &QAction::triggered, this, &T_DCUForm::showReport);
    mGraph = command(this, "GraphAction", QStringLiteral("Графики"), {});
    connect(mGraph, &QAction::triggered, this, &T_DCUForm::showGraph);
    QAction *remove = command(this, "DeleteItemAction", QStringLiteral("Удалить"), {});
    connect(remove, &QAction::triggered, this, &T_DCUForm::deleteTemplate);
    QAction *saveFile = command(this, "SaveItemsAction", QStringLiteral("Сохранить в файл"), {});
    // The list's Save and Load items forward to the toolbar's actions, so they use the same file
    // choice and overwrite question.
    connect(saveFile, &QAction::triggered, mSave, &QAction::trigger);
    QAction *loadFile = command(this, "LoadItemsAction", QStringLiteral("Загрузить из файла"), {});
    // OpenAction is found by object name, so this relies on buildToolBar having created it.
    connect(loadFile, &QAction::triggered, findChild<QAction *>(QStringLiteral("OpenAction")),
            &QAction::trigger);
    mList->addActions({edit, mReport, mGraph, remove, saveFile, loadFile});
    left->addWidget(mList, 1);

    auto *right = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    mClear->setObjectName(QStringLiteral("ClearBtn"));
    mClear->setToolTip(QStringLiteral("Очистить поле"));
    mClear->setStatusTip(QStringLiteral("Очищает поле ввода блока параметров"));
    connect(mClear, &QPushButton::clicked, this, &T_DCUForm::clearParameters);
    mLoad->setObjectName(QStringLiteral("LoadBtn"));
    mLoad->setToolTip(QStringLiteral("Загрузить параметры"));
    mLoad->setStatusTip(QStringLiteral("Загрузить параметры"));
    auto *loadMenu = new QMenu(this);
    // Shared by the button's menu and the editor's menu; parameter lists are chosen from
    // Config/Sav with no file-type filter.
    const auto fromFile = [this] {
        const QString path = chooseFile(false, folderOf(QStringLiteral("Config/Sav")), false);
        if (!path.isEmpty())
            loadParametersFromFile(path);
    };
    loadMenu->addAction(QStringLiteral("из файла"), this, fromFile);
    loadMenu->addAction(QStringLiteral("из буфера программы"), this,
                        &T_DCUForm::loadParametersFromBuffer);
    mLoad->setMenu(loadMenu);
    buttons->addWidget(mClear);
    buttons->addWidget(mLoad);
    buttons->addStretch();
    mLoading->setObjectName(QStringLiteral("LoadingLabel"));
    mLoading->hide();
    buttons->addWidget(mLoading);
    right->addLayout(buttons);
    mEditor->setObjectName(QStringLiteral("ParamEdit"));
    mEditor->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction *clear = command(this, "ClearEditAction", QStringLiteral("&Очистить"), {});
    connect(clear, &QAction::triggered, this, &T_DCUForm::clearParameters);
    QAction *load = command(this, "LoadEditAction", QStringLiteral("Загрузить"), {});
    auto *editLoad = new QMenu(this);
    editLoad->addAction(QStringLiteral("из файла"), this, fromFile);
    editLoad->addAction(QStringLiteral("из буфера программы"), this,
                        &T_DCUForm::loadParametersFromBuffer);
    editLoad->addAction(QStringLiteral("новыми данными из программы"))->setEnabled(false);
    load->setMenu(editLoad);
    mEditor->addActions({clear, load});
    right->addWidget(mEditor, 1);
    panels->addLayout(left, 0);
    panels->addLayout(right, 1);
    // The cast holds because buildToolBar installed a QVBoxLayout on this widget; the panels row
    // takes all the remaining height.
    static_cast<QVBoxLayout *>(layout())->addLayout(panels, 1);
}

QString T_DCUForm::folderOf(const QString &sub) const {
    return pathci::resolve(dcuhost::programFolder(), sub);
}

// Returns the first selected path, or an empty string when the dialog is cancelled or nothing was
// selected; every caller treats empty as cancel. When saving, any name is accepted, and with
// templates set a name without a suffix gets .ptn.
QString T_DCUForm::chooseFile(bool saving, const QString &folder, bool templates) {
    QFileDialog dialog(this);
    dialog.setObjectName(saving ? QStringLiteral("SaveTemplatesDialog")
                                : QStringLiteral("OpenFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(folder);
    if (templates) {
        dialog.setNameFilter(QStringLiteral("Файлы шаблонов (*.ptn)"));
        dialog.setDefaultSuffix(QStringLiteral("ptn"));
    } else {
        dialog.setNameFilter(QStringLiteral("Все файлы (*)"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool T_DCUForm::event(QEvent *event) {
    // Activating the window or focusing it makes this the form that current() returns; the event
    // is still passed on.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::FocusIn)
        gCurrent = this;
    return QWidget::event(event);
}

bool T_DCUForm::eventFilter(QObject *watched, QEvent *event) {
    // Every typed character goes into the parameter list as a capital.
    if (watched == mEditor && event->type() == QEvent::KeyPress) {
        // Only keys whose text changes when uppercased are taken over. For example 'a' inserts "A"
        // at the cursor and the original press is swallowed. Capitals, digits and keys with empty
        // text, such as arrows, pass on unchanged.
        auto *key = static_cast<QKeyEvent *>(event);
        const QString upper = key->text().toUpper();
        if (!key->text().isEmpty() && upper != key->text()) {
            mEditor->insertPlainText(upper);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The list.

QList<bool> T_DCUForm::checks() const {
    // One flag per list row, in row order, so index i matches mTemplates[i].
    QList<bool> on;
    for (int i = 0; i < mList->count(); ++i)
        on.append(mList->item(i)->checkState() == Qt::Checked);
    return on;
}

int T_DCUForm::currentIndex() const {
    return mList->currentRow();
}

void T_DCUForm::select(int index) {
    // setCurrentRow emits nothing when the row is unchanged, so showCurrent is called directly to
    // refresh the panels anyway; -1 clears the selection.
    mList->setCurrentRow(index);
    showCurrent();
}

void T_DCUForm::setChecked(int index, bool on) {
    if (QListWidgetItem *item = mList->item(index))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void T_DCUForm::appendTemplate(const T_Password &record) {
    // The record is appended before its row, keeping indexes parallel; the row starts unchecked
    // and user-checkable, captioned with the record's Number.
    mTemplates.append(record);
    auto *item = new QListWidgetItem(record.Number);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const QSignalBlocker quiet(mList);
    item->setCheckState(Qt::Unchecked);
    mList->addItem(item);
}

void T_DCUForm::clearAll() {
    mListLoaded = false;
    {
        // Blocked so the list's clear does not reach showCurrent while mTemplates still holds the
        // old records; showCurrent runs once they are gone and, with no row, blanks the fields.
        const QSignalBlocker quiet(mList);
        mList->clear();
    }
    mTemplates.clear();
    showCurrent();
}

void T_DCUForm::showCurrent() {
    // Cleared first so the editor's clear and refill below fire editorChanged without storing
    // anything into the record.
    mListLoaded = false;
    const int index = currentIndex();
    const bool have = index >= 0 && index < mTemplates.size();
    mLoading->show();
    const T_Password none;
    // With no valid row, a default record supplies the label texts.
    const T_Password &record = have ? mTemplates[index] : none;
    mIdent->setText(record.Ident);
    mPassw->setText(record.Passw);
    mTime->setText(record.CTime);
    mDate->setText(record.CDate);
    mCorrection->setText(record.Corti);
    mEditor->clear();
    if (have) {
        // A record for which mainTemplateOf finds a main template is shown read-only with the list
        // from shownList; mListLoaded stays false, so its text is never written back.
        const bool reference = dcutemplates::mainTemplateOf(mTemplates, index) >= 0;
        mEditor->setEnabled(!reference);
        mEditor->setPlainText(dcutemplates::shownList(mTemplates, index));
        mListLoaded = !reference;
    } else {
        mEditor->setEnabled(false);
    }
    mLoading->hide();
    updateCommands();
}

void T_DCUForm::editorChanged() {
    const int index = currentIndex();
    if (!mListLoaded || index < 0 || index >= mTemplates.size())
        return;
    // The editor's line breaks are stored as CRLF, so "A\nB" is kept in CList as "A\r\nB".
    QString text = mEditor->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    mTemplates[index].CList = text;
    updateCommands();
}

void T_DCUForm::updateCommands() {
    const int index = currentIndex();
    const bool have = index >= 0 && index < mTemplates.size();
    // Delete, Save and Write need a current record; Report and Graphs also need a meter type;
    // Clear and Load follow the editor, so they are off for reference records and with no
    // selection.
    mDelete->setEnabled(have);
    mSave->setEnabled(have);
    mWrite->setEnabled(have);
    const bool typed = have && !mTemplates[index].MType.isEmpty();
    mReport->setEnabled(typed);
    mGraph->setEnabled(typed);
    mClear->setEnabled(mEditor->isEnabled());
    mLoad->setEnabled(mEditor->isEnabled());
}

void T_DCUForm::itemChanged(QListWidgetItem *item) {
    // mChecking blocks re-entry: the setCheckState calls below emit itemChanged again for the same
    // or other rows.
    if (mChecking)
        return;
    const int index = mList->row(item);
    if (index < 0 || index >= mTemplates.size())
        return;
    const QString ident = mTemplates[index].Ident;
    mChecking = true;
    if (item->checkState() == Qt::Checked) {
        // A reference is written with its main template.
        const int main = dcutemplates::mainTemplateOf(mTemplates, index);
        // Ticking a reference asks to tick its main template as well; if refused, the reference's
        // own tick is undone.
        if (main >= 0 && mList->item(main)->checkState() != Qt::Checked) {
            if (dcuhost::question(this, dcumessages::checkMainToo(mTemplates[main].Number)))
                mList->item(main)->setCheckState(Qt::Checked);
            else
                item->setCheckState(Qt::Unchecked);
        }
    } else if (!mTemplates[index].CList.isEmpty()) {
        // Unticking a record that has a list collects every other row with the same Ident. For
        // example, with idents [X, Y, X], unticking row 0 finds row 2, and refusing the question
        // re-ticks row 0.
        QList<int> others;
        for (int i = 0; i < mTemplates.size(); ++i)
            if (i != index && mTemplates[i].Ident == ident)
                others.append(i);
        if (!others.isEmpty()) {
            if (dcuhost::question(this, dcumessages::kUncheckReferences)) {
                for (int i : others)
                    mList->item(i)->setCheckState(Qt::Unchecked);
            } else {
                item->setCheckState(Qt::Checked);
            }
        }
    }
    mChecking = false;
}

// Commands.

void T_DCUForm::addTemplate(bool fromProgram) {
    // mFromProgram is true only while the dialog runs and is reset whatever the result.
    mFromProgram = fromProgram;
    TNewForm dialog(TNewForm::Mode::New, mTemplates, fromProgram, this);
    T_Password proposal;
    // The dialog starts with the number proposedNumber derives from the existing records; an
    // accepted record is appended and selected as the last row.
    proposal.Number = dcutemplates::proposedNumber(mTemplates);
    dialog.setRecord(proposal);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    mFromProgram = false;
    if (!accepted)
        return;
    appendTemplate(dialog.record());
    select(int(mTemplates.size()) - 1);
}

void T_DCUForm::editTemplate() {
    const int index = currentIndex();
    if (index < 0 || index >= mTemplates.size())
        return;
    TNewForm dialog(TNewForm::Mode::Edit, mTemplates, false, this);
    dialog.setRecord(mTemplates[index]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only the six password-block fields are copied back, so the record's CList and MType stay as
    // they were.
    const T_Password edited = dialog.record();
    T_Password &record = mTemplates[index];
    record.Number = edited.Number;
    record.Ident = edited.Ident;
    record.Passw = edited.Passw;
    record.CTime = edited.CTime;
    record.CDate = edited.CDate;
    record.Corti = edited.Corti;
    const QSignalBlocker quiet(mList);
    mList->item(index)->setText(record.Number);
    showCurrent();
}

void T_DCUForm::deleteTemplate() {
    const int index = currentIndex();
    if (index < 0 || index >= mTemplates.size())
        return;
    if (!dcuhost::question(this, dcumessages::deleteTemplate(mList->item(index)->text())))
        return;
    const QString ident = mTemplates[index].Ident;
    bool referenced = false;
    // The second question is asked only when the record has a list and a later record shares its
    // Ident.
    for (int i = index + 1; i < mTemplates.size(); ++i)
        referenced = referenced || mTemplates[i].Ident == ident;
    if (!mTemplates[index].CList.isEmpty() && referenced &&
        !dcuhost::question(this, dcumessages::kDeleteReferences))
        return;
    mListLoaded = false;
    // Removes the chosen record and every other record with the same Ident, earlier ones included.
    // Walking backwards keeps the remaining indexes valid: for idents [X, Y, X], deleting row 0
    // removes row 2 and then row 0, leaving [Y].
    for (int i = int(mTemplates.size()) - 1; i >= 0; --i) {
        if (i != index && mTemplates[i].Ident != ident)
            continue;
        mTemplates.removeAt(i);
        const QSignalBlocker quiet(mList);
        delete mList->takeItem(i);
    }
    select(mTemplates.isEmpty() ? -1 : 0);
}

void T_DCUForm::openTemplates(const QString &path) {
    // The load returns either an error message or the list; on error the current records are left
    // untouched.
    auto loaded = templatefile::load(path);
    if (auto *message = std::get_if<QString>(&loaded)) {
        dcuhost::error(this, *message);
        return;
    }
    clearAll();
    for (const T_Password &record : std::get<TemplateList>(loaded))
        appendTemplate(record);
    // mSaved becomes the loaded list, so unsaved() stays false until something changes.
    mSaved = mTemplates;
    select(mTemplates.isEmpty() ? -1 : 0);
}

void T_DCUForm::saveTemplates(const QString &path) {
    if (const std::optional<QString> message = templatefile::save(path, mTemplates))
        dcuhost::error(this, *message);
    else
        mSaved = mTemplates;
}

void T_DCUForm::clearParameters() {
    // The confirmation is asked only while the editor is enabled; the record's CList is emptied
    // along with the editor.
    if (!mEditor->isEnabled() || !dcuhost::question(this, dcumessages::kClearParameters))
        return;
    mEditor->clear();
    const int index = currentIndex();
    if (index >= 0 && index < mTemplates.size())
        mTemplates[index].CList.clear();
}

void T_DCUForm::loadParametersFromFile(const QString &path) {
    const auto lines = templatefile::loadParameterList(path);
    if (const auto *message = std::get_if<QString>(&lines)) {
        dcuhost::error(this, *message);
        return;
    }
    // The lines are joined with LF; editorChanged then stores them in the current record with
    // CRLF, if that record's text is stored at all.
    mEditor->setPlainText(std::get<QStringList>(lines).join(QLatin1Char('\n')));
}

void T_DCUForm::loadParametersFromBuffer() {
    QStringList lines;
    bool missing = false;
    // The error is shown only when loading fails and missing was not set.
    if (dcuhost::loadBuffer(this, lines, missing))
        mEditor->setPlainText(lines.join(QLatin1Char('\n')));
    else if (!missing)
        dcuhost::error(this, dcumessages::kBufferEmpty);
}

void T_DCUForm::receiveData(const QString &data) {
    abortRequested = false;
    clearAll();
    dcuhost::showWaitBox(dcumessages::kProcessing);
    const int length = int(data.size());
    dcuhost::setProgress(0, length, 1, 0);
    // The callback processes events between occurrences, keeping the window responsive and letting
    // abortRequested be set; on abort the list stays empty.
    const CollectorSplit split = collectordata::split(data, [&](qsizetype position) {
        QCoreApplication::processEvents();
        if (abortRequested)
            return false;
        dcuhost::setProgress(0, length, 1, int(position));
        return true;
    });
    dcuhost::hideProgress();
    dcuhost::hideWaitBox();
    if (split.aborted)
        return;
    for (const T_Password &meter : split.meters)
        appendTemplate(meter);
    // mSaved is not updated, so read records that differ from it count as unsaved when the window
    // closes.
    select(mTemplates.isEmpty() ? -1 : 0);
}

void T_DCUForm::receiveProgramData(bool newTemplate, const QStringList &lines) {
    const int before = int(mTemplates.size());
    // A new template dialog opens when one is requested, when there are no records, or when no
    // lines came.
    if (newTemplate || mTemplates.isEmpty() || lines.isEmpty())
        addTemplate(true);
    // If a new template was asked for and the dialog was cancelled, the count is unchanged and
    // nothing is added.
    if (newTemplate && mTemplates.size() == before)
        return;
    if (!mEditor->isEnabled()) {
        dcuhost::error(this, dcumessages::kReferenceNoData);
        return;
    }
    QString text = mEditor->toPlainText();
    // The lines are appended below the editor's text; "P1" plus ["P2", "P3"] becomes "P1\nP2\nP3".
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    mEditor->setPlainText(text + lines.join(QLatin1Char('\n')));
}
