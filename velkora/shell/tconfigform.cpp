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

const QString kDefaultFont = QStringLiteral("Terminal");
const QString kDefaultSize = QStringLiteral("12");
const QString kDefaultPassword = QStringLiteral("503218");

enum StatusPanel { RtsPanel = 2, CheckCodePanel = 3 };

// A stored decimal number; nothing when the text is not one.
std::optional<int> decimal(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QCheckBox *checkBox(QWidget *parent, const QString &caption, const char *name) {
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QString boolText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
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
    mPages->setTabVisible(2, false);

    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("ОК"), [this] {
        apply();
        save();
        accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mPages);
    layout->addWidget(buttons);

    load();
    applyFontAndStatus(true);
    mPages->setCurrentIndex(0);
}

QWidget *TConfigForm::reportGroup() {
    auto *box = new QGroupBox(QStringLiteral(" Отчет параметров "));
    mNotRep = new QRadioButton(QStringLiteral("Не выводить отчет после чтения"), box);
    mYesRep = new QRadioButton(QStringLiteral("Выводить отчет после чтения"), box);
    mNotRep->setObjectName(QStringLiteral("NotRepRB"));
    mYesRep->setObjectName(QStringLiteral("YesRepRB"));
    mYesRep->setProperty("tag", 1);
    mAskRep = checkBox(box, QStringLiteral("Выводить запрос на открытие"), "AskRepCB");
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
    bufSave->setVisible(false);
    bufSave->setEnabled(false);

    auto *passwordBox = new QGroupBox(QStringLiteral(" Ввод пароля "), page);
    auto *passwDlg =
        checkBox(passwordBox, QStringLiteral("Выводить запрос пароля "), "PasswDlgCheckBox");
    mPassword = new QLineEdit(passwordBox);
    mPassword->setObjectName(QStringLiteral("FirstPasswordEdit"));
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

    QWidget *report = reportGroup();
    mFlags = {{"NotRep", false, mNotRep},     {"YesRep", true, mYesRep},
              {"AskRep", true, mAskRep},      {"PasswDlg", false, passwDlg},
              {"Monitor", false, monitor},    {"IdentDlg", true, ident},
              {"BufSave", true, bufSave},     {"CloseRep", true, closeRep},
              {"CloseProg", true, closeProg}, {"CloseWindows", true, closeWindows}};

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

QButtonGroup *TConfigForm::radioGroup(QWidget *box, const QString &first, const QString &second,
                                      const char *firstName, const char *secondName) {
    auto *group = new QButtonGroup(box);
    auto *layout = new QHBoxLayout(box);
    int id = 0;
    for (const auto &[caption, name] :
         {std::pair{first, firstName}, std::pair{second, secondName}}) {
        auto *radio = new QRadioButton(caption, box);
        radio->setObjectName(QString::fromLatin1(name));
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return group;
}

QWidget *TConfigForm::exchangePage() {
    auto *page = new QWidget;
    auto *checkCode = new QGroupBox(QStringLiteral(" Тип контрольного кода "), page);
    checkCode->setObjectName(QStringLiteral("CSCodeGroup"));
    mCheckCode = radioGroup(checkCode, QStringLiteral("ВСС"), QStringLiteral("CRC"), "CSCodeBCC",
                            "CSCodeCRC");
    auto *rts = new QGroupBox(QStringLiteral(" Управление RTS "), page);
    rts->setObjectName(QStringLiteral("RTSControlGroup"));
    mRts = radioGroup(rts, QStringLiteral("прямое"), QStringLiteral("обратное"), "RTSDirect",
                      "RTSInverse");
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
    mFlags.append({"SelectBase", true, mRequestBase});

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
    load();
    QDialog::showEvent(event);
}

int TConfigForm::loadIndex(const QString &key, const char *name, QButtonGroup *group) {
    const QString valueName = QString::fromLatin1(name);
    const auto stored = decimal(mStore.text(key, valueName, QStringLiteral("0")));
    // Only item 0 or 1 names a choice; anything else would leave the group without one while the
    // driver and the status bar took different readings of it.
    const int index = stored && (*stored == 0 || *stored == 1) ? *stored : 0;
    if (index != stored.value_or(-1))
        mStore.setValue(key, valueName, QStringLiteral("0"));
    group->button(index)->setChecked(true);
    return index;
}

void TConfigForm::load() {
    mNotRep->setAutoExclusive(false);
    mYesRep->setAutoExclusive(false);
    for (const Flag &flag : mFlags) {
        const auto stored =
            decimal(mStore.text(settingskeys::kConfig, QString::fromLatin1(flag.name)));
        flag.control->setChecked(stored ? *stored != 0 : flag.fallback);
    }
    mNotRep->setAutoExclusive(true);
    mYesRep->setAutoExclusive(true);
    updateAskReport();
    updateBaseName();
    mPassword->setText(mStore.text(settingskeys::kConfig, u"Passw", kDefaultPassword));
    mFontName->setText(mStore.text(settingskeys::kConfig, u"MonitorFont", kDefaultFont));
    const auto size = decimal(mStore.text(settingskeys::kConfig, u"MonitorSize", kDefaultSize));
    mFontSize->setText(size ? QString::number(*size) : kDefaultSize);
    mBaseName->setText(mStore.text(settingskeys::kConfig, u"BaseNameD"));
    loadIndex(settingskeys::kConfig, "CSCode", mCheckCode);
    loadIndex(settingskeys::kPort, "RTS", mRts);
}

void TConfigForm::apply() {
    applyFontAndStatus(false);
}

void TConfigForm::applyFontAndStatus(bool forceFont) {
    const QString storedFont = mStore.text(settingskeys::kConfig, u"MonitorFont", kDefaultFont);
    const QString storedSize = mStore.text(settingskeys::kConfig, u"MonitorSize", kDefaultSize);
    if (mSink.setMonitorFontName && (forceFont || mFontName->text() != storedFont))
        mSink.setMonitorFontName(mFontName->text());
    if (mSink.setMonitorFontSize && (forceFont || mFontSize->text() != storedSize))
        mSink.setMonitorFontSize(mFontSize->text().toInt());
    if (mSink.setStatusText) {
        mSink.setStatusText(RtsPanel,
                            rtsDirect() ? QStringLiteral("RTS=1") : QStringLiteral("RTS=0"));
        mSink.setStatusText(CheckCodePanel,
                            bccCheckCode() ? QStringLiteral("BCC") : QStringLiteral("CRC"));
    }
    if (mSink.setRtsControl)
        mSink.setRtsControl(rtsDirect());
    if (mSink.setControlCode)
        mSink.setControlCode(bccCheckCode());
}

void TConfigForm::save() {
    for (const Flag &flag : mFlags)
        mStore.setValue(settingskeys::kConfig, QString::fromLatin1(flag.name),
                        boolText(flag.control->isChecked()));
    mStore.setValue(settingskeys::kConfig, u"Passw", mPassword->text());
    mStore.setValue(settingskeys::kConfig, u"MonitorFont", mFontName->text());
    mStore.setValue(settingskeys::kConfig, u"MonitorSize", mFontSize->text());
    mStore.setValue(settingskeys::kConfig, u"CSCode", QString::number(mCheckCode->checkedId()));
    mStore.setValue(settingskeys::kPort, u"RTS", QString::number(mRts->checkedId()));
    mStore.setValue(settingskeys::kConfig, u"BaseNameD", mBaseName->text());
}

void TConfigForm::chooseFont() {
    bool ok = false;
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
    const bool free = !mRequestBase->isChecked();
    mBaseName->setEnabled(free);
    mUseLabel->setEnabled(free);
    mBaseList->setEnabled(free);
}

void TConfigForm::showDatabaseList() {
    QList<SettingsValue> entries = mStore.values(settingskeys::kDatabases);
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
        const QString caption =
            entry.data + QStringLiteral("\t   (") + entry.name + QLatin1Char(')');
        widest = std::max(widest, metrics.horizontalAdvance(caption));
        const QString path = entry.name;
        menu.addAction(caption, this, [this, path] { mBaseName->setText(path); });
    }
    QAction *none = menu.addAction(QStringLiteral("--- нет файлов баз данных ---"));
    none->setVisible(entries.isEmpty());
    menu.exec(mapToGlobal(QPoint(480 - widest, 140)));
}

QAbstractButton *TConfigForm::flag(const char *name) const {
    for (const Flag &f : mFlags)
        if (qstrcmp(f.name, name) == 0)
            return f.control;
    Q_UNREACHABLE();
    return nullptr;
}

bool TConfigForm::reportAfterRead() const {
    return mYesRep->isChecked();
}
bool TConfigForm::askReport() const {
    return mAskRep->isChecked();
}
bool TConfigForm::passwordDialog() const {
    return flag("PasswDlg")->isChecked();
}
QString TConfigForm::meterPassword() const {
    return mPassword->text();
}
bool TConfigForm::monitorOnExchange() const {
    return flag("Monitor")->isChecked();
}
bool TConfigForm::identDialog() const {
    return flag("IdentDlg")->isChecked();
}
void TConfigForm::setIdentDialog(bool on) {
    flag("IdentDlg")->setChecked(on);
}
bool TConfigForm::closeReports() const {
    return flag("CloseRep")->isChecked();
}
bool TConfigForm::closePrograms() const {
    return flag("CloseProg")->isChecked();
}
bool TConfigForm::closeWindows() const {
    return flag("CloseWindows")->isChecked();
}
bool TConfigForm::bccCheckCode() const {
    return mCheckCode->checkedId() != 1;
}
bool TConfigForm::rtsDirect() const {
    return mRts->checkedId() != 1;
}
bool TConfigForm::selectBase() const {
    return mRequestBase->isChecked();
}
QString TConfigForm::baseName() const {
    return mBaseName->text();
}
