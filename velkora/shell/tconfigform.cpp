/*
 * Builds the options dialog's tab pages and ties every boolean option to its check box or radio
 * button through a table of member pointers. Values move between a ProgramOptions copy and the
 * controls: show() fills the controls, edited() reads them back over the committed copy, and
 * commit() sends the differences to the sink, then replaces the committed copy and saves it.
 * apply() compares against mOptions, so it must run before mOptions is replaced. Each time the
 * dialog is shown, load() runs again and overwrites unsaved edits. The database pop-up also
 * deletes stale entries from the settings.
 */
#include "velkora/shell/tconfigform.h"

#include "common/settingskeys.h"
#include "velkora/shell/dialogbuttons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Panel indexes for setStatusText: apply() writes the RTS state to panel 2 and the check code's
// name to panel 3.
enum StatusPanel { RtsPanel = 2, CheckCodePanel = 3 };

// The box is owned by `parent` but not placed in any layout; the caller adds it to one.
QCheckBox *checkBox(QWidget *parent, const QString &caption, const char *name) {
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

TConfigForm::TConfigForm(SettingsStore store, OptionsSink sink, QWidget *parent)
    : QDialog(parent), mStore(std::move(store)), mSink(std::move(sink)) {
    setObjectName(QStringLiteral("ConfigForm"));
    setWindowTitle(QStringLiteral("Настройки программы"));
    mPages = new QTabWidget(this);
    mPages->setObjectName(QStringLiteral("PageControl"));
    mPages->addTab(generalPage(), QStringLiteral("Общие"));
    mPages->addTab(exchangePage(), QStringLiteral("Параметры обмена"));
    mPages->addTab(databasePage(), QStringLiteral("База данных"));
    // The database page is built even while hidden, because load(), show() and edited() use its
    // controls and its selectBase flag.
    mPages->setTabVisible(2, false);

    // commit() runs before accept(), so the options are applied and saved before the dialog
    // closes.
    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("ОК"), [this] {
        commit();
        accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mPages);
    layout->addWidget(buttons);

    // load() makes mOptions equal to the stored values. Without forceFont, apply() would see no
    // font difference and would never send the font to the sink.
    load();
    apply(mOptions, true);
    mPages->setCurrentIndex(0);
}

QWidget *TConfigForm::reportGroup() {
    auto *box = new QGroupBox(QStringLiteral(" Отчет параметров "));
    mNotRep = new QRadioButton(QStringLiteral("Не выводить отчет после чтения"), box);
    mYesRep = new QRadioButton(QStringLiteral("Выводить отчет после чтения"), box);
    mNotRep->setObjectName(QStringLiteral("NotRepRB"));
    mYesRep->setObjectName(QStringLiteral("YesRepRB"));
    // Only the "yes" button carries the tag property, with value 1.
    mYesRep->setProperty("tag", 1);
    mAskRep = checkBox(box, QStringLiteral("Выводить запрос на открытие"), "AskRepCB");
    // Both buttons are connected because either one toggling can change which one is checked; the
    // ask box is enabled only while "yes" is checked.
    connect(mNotRep, &QRadioButton::toggled, this, &TConfigForm::updateAskReport);
    connect(mYesRep, &QRadioButton::toggled, this, &TConfigForm::updateAskReport);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(mNotRep);
    layout->addWidget(mYesRep);
    auto *indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(mAskRep);
    layout->addLayout(indented);
    return box;
}

QWidget *TConfigForm::fontGroup() {
    auto *box = new QGroupBox(QStringLiteral(" Шрифт монитора "));
    // These two labels are the only place the chosen font lives until "ОК"; edited() reads the
    // size back from the label's text.
    mFontName = new QLabel(box);
    mFontSize = new QLabel(box);
    mFontName->setObjectName(QStringLiteral("FontMonitorLabel"));
    mFontSize->setObjectName(QStringLiteral("SizeFontMonitorLabel"));
    auto *change = new QPushButton(QStringLiteral("Изменить"), box);
    change->setObjectName(QStringLiteral("FontChangeBtn"));
    connect(change, &QPushButton::clicked, this, &TConfigForm::chooseFont);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(mFontName, 1);
    layout->addWidget(mFontSize);
    layout->addWidget(change);
    return box;
}

QWidget *TConfigForm::generalPage() {
    auto *page = new QWidget;
    auto *monitor =
        checkBox(page, QStringLiteral("Выводить монитор обмена"), "MonitorShowCheckBox");
    auto *ident = checkBox(page, QStringLiteral("Запрашивать идентификатор устройства"),
                           "InputIdentCheckBox");
    auto *bufSave =
        checkBox(page, QStringLiteral("Предупреждать о сохранении буфера"), "BuffSaveCheckBox");
    // The box stays in mFlags even though it is hidden and disabled, so its stored value is shown
    // and read back unchanged.
    bufSave->setVisible(false);
    bufSave->setEnabled(false);

    auto *passwordBox = new QGroupBox(QStringLiteral(" Ввод пароля "), page);
    auto *passwDlg =
        checkBox(passwordBox, QStringLiteral("Выводить запрос пароля "), "PasswDlgCheckBox");
    mPassword = new QLineEdit(passwordBox);
    mPassword->setObjectName(QStringLiteral("FirstPasswordEdit"));
    // The meter password opens the meter for writing: not for whoever looks at the screen.
    mPassword->setEchoMode(QLineEdit::Password);
    auto *passwordLayout = new QGridLayout(passwordBox);
    passwordLayout->addWidget(passwDlg, 0, 0, 1, 2);
    passwordLayout->addWidget(new QLabel(QStringLiteral("Пароль по умолчанию:"), passwordBox), 1,
                              0);
    passwordLayout->addWidget(mPassword, 1, 1);

    auto *windowsBox = new QGroupBox(QStringLiteral(" Открытие новых окон "), page);
    auto *closeRep = checkBox(windowsBox, QStringLiteral("Закрывать предыдущее окно отчета"),
                              "CloseRepWindowCheckBox");
    auto *closeProg = checkBox(windowsBox, QStringLiteral("Закрывать пред. окно программирования"),
                               "CloseProgWindowCheckBox");
    auto *closeWindows = checkBox(
        windowsBox, QStringLiteral("Закрывать предыдущие однотипные окна"), "CloseWindowsCheckBox");
    auto *windowsLayout = new QVBoxLayout(windowsBox);
    for (QWidget *w : {closeRep, closeProg, closeWindows})
        windowsLayout->addWidget(w);

    // reportGroup() must run first because it creates mNotRep, mYesRep and mAskRep, whose pointers
    // the table below lists.
    QWidget *report = reportGroup();
    // Assignment replaces the table, so this page must be built before databasePage(), which
    // appends to it.
    mFlags = {
        {&ProgramOptions::notRep, mNotRep},      {&ProgramOptions::yesRep, mYesRep},
        {&ProgramOptions::askRep, mAskRep},      {&ProgramOptions::passwDlg, passwDlg},
        {&ProgramOptions::monitor, monitor},     {&ProgramOptions::identDlg, ident},
        {&ProgramOptions::bufSave, bufSave},     {&ProgramOptions::closeRep, closeRep},
        {&ProgramOptions::closeProg, closeProg}, {&ProgramOptions::closeWindows, closeWindows}};

    auto *grid = new QGridLayout(page);
    grid->addWidget(report, 0, 0);
    auto *checks = new QVBoxLayout;
    checks->addWidget(monitor);
    checks->addWidget(ident);
    checks->addWidget(bufSave);
    checks->addStretch();
    grid->addLayout(checks, 0, 1);
    grid->addWidget(passwordBox, 1, 0);
    grid->addWidget(fontGroup(), 1, 1);
    grid->addWidget(windowsBox, 2, 0, 1, 2);
    return page;
}

// Ids are 0, 1, 2… in list order. The box must not already have a layout, because this call
// installs one.
QButtonGroup *TConfigForm::radioGroup(QWidget *box, std::initializer_list<Choice> choices) {
    auto *group = new QButtonGroup(box);
    auto *layout = new QHBoxLayout(box);
    int id = 0;
    for (const Choice &choice : choices) {
        auto *radio = new QRadioButton(choice.caption, box);
        radio->setObjectName(QString::fromLatin1(choice.name));
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return group;
}

QWidget *TConfigForm::exchangePage() {
    auto *page = new QWidget;
    auto *checkCode = new QGroupBox(QStringLiteral(" Тип контрольного кода "), page);
    checkCode->setObjectName(QStringLiteral("CSCodeGroup"));
    // Meters of IEC 62056-21 proper check their frames with the exclusive-or BCC.
    mCheckCode = radioGroup(checkCode, {{QStringLiteral("ВСС"), "CSCodeBCC"},
                                        {QStringLiteral("CRC"), "CSCodeCRC"},
                                        {QStringLiteral("XOR (МЭК 62056-21)"), "CSCodeXOR"}});
    auto *rts = new QGroupBox(QStringLiteral(" Управление RTS "), page);
    rts->setObjectName(QStringLiteral("RTSControlGroup"));
    // Id 0 is "прямое" (direct) and id 1 is "обратное" (inverse); show() and edited() rely on this
    // order.
    mRts = radioGroup(
        rts, {{QStringLiteral("прямое"), "RTSDirect"}, {QStringLiteral("обратное"), "RTSInverse"}});
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(checkCode);
    layout->addWidget(rts);
    layout->addStretch();
    return page;
}

QWidget *TConfigForm::databasePage() {
    auto *page = new QWidget;
    auto *useBase =
        checkBox(page, QStringLiteral("Автоматически заносить данные в базу"), "UseBDCB");
    auto *box = new QGroupBox(QStringLiteral(" Имя базы данных "), page);
    mRequestBase = checkBox(box, QStringLiteral("Запрашивать название базы"), "RequestBaseNameCB");
    mUseLabel = new QLabel(QStringLiteral("использовать "), box);
    mBaseName = new QLineEdit(box);
    mBaseName->setObjectName(QStringLiteral("BaseNamesMemo"));
    mBaseName->setReadOnly(true);
    mBaseList = new QToolButton(box);
    mBaseList->setObjectName(QStringLiteral("BaseListBtn"));
    mBaseList->setText(QStringLiteral("..."));
    connect(mRequestBase, &QCheckBox::toggled, this, &TConfigForm::updateBaseName);
    connect(mBaseList, &QToolButton::clicked, this, &TConfigForm::showDatabaseList);
    // Appended because generalPage() has already filled the table.
    mFlags.append({&ProgramOptions::selectBase, mRequestBase});

    auto *grid = new QGridLayout(box);
    grid->addWidget(mRequestBase, 0, 0, 1, 3);
    grid->addWidget(mUseLabel, 1, 0);
    grid->addWidget(mBaseName, 1, 1);
    grid->addWidget(mBaseList, 1, 2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(useBase);
    layout->addWidget(box);
    layout->addStretch();
    return page;
}

void TConfigForm::showEvent(QShowEvent *event) {
    // Reloading on every show discards edits left by "Отмена". Nothing is sent to the sink here,
    // so it keeps the committed state.
    load();
    QDialog::showEvent(event);
}

void TConfigForm::load() {
    // The stored values pass through repairChoices before they are read. The result becomes the
    // committed copy but is not applied.
    ProgramOptions::repairChoices(mStore);
    mOptions = ProgramOptions::load(mStore);
    show(mOptions);
}

void TConfigForm::show(const ProgramOptions &options) {
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive set. Turning
    // exclusivity off lets both radio buttons take their stored values.
    mNotRep->setAutoExclusive(false);
    mYesRep->setAutoExclusive(false);
    for (const Flag &flag : mFlags)
        flag.control->setChecked(options.*flag.member);
    mNotRep->setAutoExclusive(true);
    mYesRep->setAutoExclusive(true);
    // These calls are explicit because setChecked emits toggled only when the state changes, so
    // the connected slots may not have run.
    updateAskReport();
    updateBaseName();
    mPassword->setText(options.password);
    mFontName->setText(options.monitorFont);
    mFontSize->setText(QString::number(options.monitorSize));
    mBaseName->setText(options.baseName);
    // checkCodeNumber must give an id from 0 to 2; button() has nothing for any other id.
    mCheckCode->button(checkCodeNumber(options.checkCode))->setChecked(true);
    mRts->button(options.rtsDirect ? 0 : 1)->setChecked(true);
}

ProgramOptions TConfigForm::edited() const {
    // Starting from the committed copy keeps every field that has no control here.
    ProgramOptions options = mOptions;
    for (const Flag &flag : mFlags)
        options.*flag.member = flag.control->isChecked();
    options.password = mPassword->text();
    options.monitorFont = mFontName->text();
    // Text that is not a number gives 0.
    options.monitorSize = mFontSize->text().toInt();
    options.baseName = mBaseName->text();
    options.checkCode = checkCodeOfNumber(mCheckCode->checkedId());
    // Anything other than "обратное" counts as direct, including -1 when no button is checked.
    options.rtsDirect = mRts->checkedId() != 1;
    return options;
}

void TConfigForm::commit() {
    // apply() runs before mOptions is replaced so it can tell which font values changed.
    const ProgramOptions options = edited();
    apply(options, false);
    mOptions = options;
    mOptions.save(mStore);
}

void TConfigForm::apply(const ProgramOptions &options, bool forceFont) {
    // Each sink member may be empty and is checked before the call. Example: committed size 10,
    // edited size 12, same family → only setMonitorFontSize(12) is called. The status texts and
    // the two driver setters are sent every time.
    if (mSink.setMonitorFontName && (forceFont || options.monitorFont != mOptions.monitorFont))
        mSink.setMonitorFontName(options.monitorFont);
    if (mSink.setMonitorFontSize && (forceFont || options.monitorSize != mOptions.monitorSize))
        mSink.setMonitorFontSize(options.monitorSize);
    if (mSink.setStatusText) {
        mSink.setStatusText(RtsPanel,
                            options.rtsDirect ? QStringLiteral("RTS=1") : QStringLiteral("RTS=0"));
        mSink.setStatusText(CheckCodePanel, checkCodeName(options.checkCode));
    }
    if (mSink.setRtsControl)
        mSink.setRtsControl(options.rtsDirect);
    if (mSink.setCheckCode)
        mSink.setCheckCode(options.checkCode);
}

void TConfigForm::chooseFont() {
    bool ok = false;
    // The dialog starts from the labels' font. Cancelling leaves the labels as they were, and a
    // choice reaches the options only through "ОК".
    const QFont chosen =
        QFontDialog::getFont(&ok, QFont(mFontName->text(), mFontSize->text().toInt()), this,
                             QString(), QFontDialog::DontUseNativeDialog);
    if (!ok)
        return;
    mFontName->setText(chosen.family());
    mFontSize->setText(QString::number(chosen.pointSize()));
}

void TConfigForm::updateAskReport() {
    mAskRep->setEnabled(mYesRep->isChecked());
}

void TConfigForm::updateBaseName() {
    // The fixed database name, its label and the list button are usable only while the name is not
    // asked for.
    const bool free = !mRequestBase->isChecked();
    mBaseName->setEnabled(free);
    mUseLabel->setEnabled(free);
    mBaseList->setEnabled(free);
}

void TConfigForm::showDatabaseList() {
    QList<SettingsValue> entries = mStore.values(settingskeys::kDatabases);
    // Iterating backwards means removeAt never shifts an entry that has not been checked yet.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries[i].data.isEmpty() || !QFileInfo::exists(entries[i].name)) {
            mStore.remove(settingskeys::kDatabases, entries[i].name);
            entries.removeAt(i);
        }
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("BaseListMenu"));
    int widest = 0;
    const QFontMetrics metrics(font());
    for (const SettingsValue &entry : entries) {
        // The text after the tab goes to the menu's shortcut column, so the file path lines up on
        // the right.
        const QString caption =
            entry.data + QStringLiteral("\t   (") + entry.name + QLatin1Char(')');
        widest = std::max(widest, metrics.horizontalAdvance(caption));
        const QString path = entry.name;
        // The path is captured by value. Choosing an entry only fills the field; it is saved by
        // "ОК".
        menu.addAction(caption, this, [this, path] { mBaseName->setText(path); });
    }
    // This item has no slot, so choosing it does nothing. It is shown only when no entries remain.
    QAction *none = menu.addAction(QStringLiteral("--- нет файлов баз данных ---"));
    none->setVisible(entries.isEmpty());
    // The wider the menu, the further left it opens. Example: widest 300 → x 180, y 140 in dialog
    // coordinates.
    menu.exec(mapToGlobal(QPoint(480 - widest, 140)));
}
