/*
 * Builds the wizard pages that collect the install choices. Each constructor passes an object
 * name, a caption and the exit confirmation to TWizardPage, then fills content() with labels or
 * editors. TFolderPage and TGroupPage write into the shared SetupChoices, and TSummaryPage reads
 * it back each time it is shown. TFolderPage also records in createdFolders the folders it
 * creates. Pages refuse "Далее >" through acceptNext, or by disabling the next button as
 * TGroupPage does. The first and last pages disable the back button.
 */
#include "setup/windows/tpages.h"

#include "setup/core/installconstants.h"
#include "setup/core/installer.h"
#include "setup/core/installmessages.h"
#include "setup/windows/setuptexts.h"
#include "setup/windows/tfolderform.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using installconstants::kVersion;

TWelcomePage::TWelcomePage(std::function<bool()> confirmExit, QWidget *parent)
    : TWizardPage(QStringLiteral("WelcomePage"), QStringLiteral("Добро пожаловать"),
                  std::move(confirmExit), parent) {
    // The version constant is appended after a single space with a closing "!". The heading font
    // is the label's own font made bold and two points larger.
    QLabel *welcome =
        pageLabel(QStringLiteral("Добро пожаловать в программу установки Velkora \r\nверсии") +
                      QLatin1Char(' ') + kVersion + QLatin1Char('!'),
                  QStringLiteral("WelcomeLabel"), this);
    QFont bold = welcome->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    welcome->setFont(bold);
    content()->addWidget(welcome);
    content()->addSpacing(12);
    content()->addWidget(pageLabel(
        QStringLiteral("Эта программа установит Velkora (\"Программа обслуживания "
                       "многофункциональных счетчиков электроэнергии\") на Ваш компьютер."),
        QStringLiteral("AboutLabel"), this));
    content()->addSpacing(12);
    content()->addWidget(pageLabel(QStringLiteral("Для продолжения установки нажмите Далее.\r\n"
                                                  "\r\nДля отмены установки нажмите Отмена."),
                                   QStringLiteral("HowLabel"), this));
    content()->addStretch(1);
    // The first page has nowhere to go back to, so Back is disabled rather than left to the
    // wizard's clamp at page zero.
    backButton()->setEnabled(false);
}

TInfoPage::TInfoPage(std::function<bool()> confirmExit, QWidget *parent)
    : TWizardPage(QStringLiteral("InfoPage"), QStringLiteral("Информация"), std::move(confirmExit),
                  parent) {
    auto *text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("InfoText"));
    text->setReadOnly(true);
    // Read-only, so the text can be selected and scrolled but not edited.
    text->setPlainText(information());
    content()->addWidget(text);
}

// Built only from the version constant and fixed lines. Being static, it needs no page instance.
QString TInfoPage::information() {
    return QStringLiteral("Velkora, версия ") + kVersion +
           QStringLiteral(
               ".\n\n"
               "Если на компьютере установлена версия программы ниже 2.0, удалите ее перед "
               "установкой.\n\n"
               "При удалении программы удаляются все установленные ею файлы. Ваши файлы в "
               "директории Save сохраняются, но перед удалением программы их лучше скопировать "
               "в другое место.\n\n"
               "Для установки требуется не менее 15 МБ свободного места на диске; установленная "
               "программа занимает около 7 МБ.\n\n"
               "В комплект поставки входят описания и формы счетчиков:\n"
               "    KX220Mv02\n    KX220Mv03\n    KX220Mv04\n    kx410v6_3\n    kx410v8_4\n");
}

TFolderPage::TFolderPage(SetupChoices &choices, std::function<bool()> confirmExit, QWidget *parent)
    : TWizardPage(QStringLiteral("FolderPage"), QStringLiteral("Путь установки программы"),
                  std::move(confirmExit), parent),
      mChoices(choices) {
    content()->addWidget(
        pageLabel(QStringLiteral("Мастер установит программу Velkora в указанную директорию."),
                  QStringLiteral("FolderPromptLabel"), this));
    content()->addSpacing(16);
    auto *group = new QGroupBox(QStringLiteral(" Директория установки "), this);
    group->setObjectName(QStringLiteral("FolderGroup"));
    auto *row = new QHBoxLayout(group);
    mFolder = new QLabel(group);
    mFolder->setObjectName(QStringLiteral("FolderLabel"));
    auto *browse = new QPushButton(QStringLiteral("Обзор..."), group);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    browse->setAutoDefault(false);
    row->addWidget(mFolder, 1);
    row->addWidget(browse);
    content()->addWidget(group);
    content()->addStretch(1);
    connect(browse, &QPushButton::clicked, this, &TFolderPage::browse);
}

QString TFolderPage::shortened(const QString &folder, const QFontMetrics &metrics) {
    // Paths up to 230 pixels wide in the label's font are shown unchanged.
    if (metrics.horizontalAdvance(folder) <= 230)
        return folder;
    const QString lead = QStringLiteral("/...");
    QString rest = folder;
    // Removes characters from the front, one at a time, until "/..." plus the remainder is at most
    // 210 pixels wide. For example, a 300-pixel path keeps losing leading characters until the
    // joined text fits. If even "/..." is wider than 210, the remainder ends up empty.
    while (!rest.isEmpty() && metrics.horizontalAdvance(lead + rest) > 210)
        rest.remove(0, 1);
    // If the cut lands inside a folder name, a slash is put back so the result reads "/.../"
    // followed by a path tail. When everything was cut, this gives "/.../".
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return lead + rest;
}

void TFolderPage::showEvent(QShowEvent *event) {
    // Refreshed on every show so the label follows mChoices.folder. The tooltip keeps the full,
    // unshortened path.
    mFolder->setText(shortened(mChoices.folder, mFolder->fontMetrics()));
    mFolder->setToolTip(mChoices.folder);
    TWizardPage::showEvent(event);
}

void TFolderPage::browse() {
    // The dialog exists only for this call. An empty result means cancelled or a blank field, and
    // the current choice is kept.
    TFolderForm dialog(this);
    const QString chosen = dialog.choose(mChoices.folder);
    if (chosen.isEmpty())
        return;
    mChoices.folder = chosen;
    mFolder->setText(shortened(chosen, mFolder->fontMetrics()));
    mFolder->setToolTip(chosen);
}

bool TFolderPage::acceptNext() {
    // The cleaned path is stored back only when it passes. A refused folder leaves mChoices.folder
    // as it was.
    const QString folder = QDir::cleanPath(mChoices.folder);
    QStringList missing;
    // Collects the folder and each missing ancestor, outermost first, before mkpath runs, so it is
    // known which of them this page makes. Example: if only /opt exists, /opt/a/b gives [/opt/a,
    // /opt/a/b].
    for (QString f = folder; !QFileInfo::exists(f) && QFileInfo(f).path() != f;
         f = QFileInfo(f).path())
        missing.prepend(f);
    // A relative path is refused without creating anything. QDir() would otherwise resolve it
    // against the working directory.
    const bool made = QDir::isAbsolutePath(folder) && QDir().mkpath(folder);
    // Records those that now exist as directories, even when mkpath stopped partway. Entries
    // already listed are skipped, because Назад and Далее can run this check more than once.
    for (const QString &created : std::as_const(missing))
        if (QFileInfo(created).isDir() && !mChoices.createdFolders.contains(created))
            mChoices.createdFolders.append(created);
    // Fails when mkpath failed and also when the folder exists but cannot be written. After the
    // error message the user stays on this page.
    if (!made || !QFileInfo(folder).isWritable()) {
        setuptexts::error(this, installmessages::folderRefused(folder));
        return false;
    }
    mChoices.folder = folder;
    return true;
}

TGroupPage::TGroupPage(SetupChoices &choices, const QString &menuPrograms,
                       std::function<bool()> confirmExit, QWidget *parent)
    : TWizardPage(QStringLiteral("GroupPage"), QStringLiteral("Выбор программной папки "),
                  std::move(confirmExit), parent),
      mChoices(choices) {
    content()->addWidget(pageLabel(
        QStringLiteral("Мастер установки добавит программные иконки в группу Программы. Вы "
                       "можете создать новую группу или выбрать одну из существующих.\r\n"
                       "Нажмите Далее для продолжения."),
        QStringLiteral("GroupPromptLabel"), this));
    content()->addWidget(new QLabel(QStringLiteral("Программная папка:"), this));
    // Starts from the current group choice, which TSetupForm pre-fills with the default group.
    mGroup = new QLineEdit(mChoices.group, this);
    mGroup->setObjectName(QStringLiteral("GroupEdit"));
    content()->addWidget(mGroup);
    content()->addWidget(new QLabel(QStringLiteral("Существующие папки:"), this));
    mFolders = new QListWidget(this);
    mFolders->setObjectName(QStringLiteral("FoldersList"));
    const QStringList names =
        QDir(menuPrograms).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        if (!name.contains(QLatin1Char('.')))
            mFolders->addItem(name);
    content()->addWidget(mFolders, 1);

    // Next follows the text on every edit. It is enabled only while groupFolders returns a
    // non-empty result for that text.
    connect(mGroup, &QLineEdit::textChanged, this, [this](const QString &text) {
        nextButton()->setEnabled(!groupFolders(text).isEmpty());
    });
    connect(mFolders, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // Double-clicking an existing folder proposes a group inside it: a fixed name plus the
        // version constant. Setting the text fires textChanged, so the Next state is updated.
        mGroup->setText(item->text() + QStringLiteral("/Velkora ") + kVersion);
    });
    // Sets the initial state, since textChanged did not fire for the text given to the
    // constructor.
    nextButton()->setEnabled(!groupFolders(mGroup->text()).isEmpty());
}

bool TGroupPage::acceptNext() {
    // The trimmed text is saved before the check. The page stays open when groupFolders returns
    // nothing for it.
    mChoices.group = mGroup->text().trimmed();
    return !groupFolders(mChoices.group).isEmpty();
}

TSummaryPage::TSummaryPage(const SetupChoices &choices, std::function<bool()> confirmExit,
                           QWidget *parent)
    : TWizardPage(QStringLiteral("SummaryPage"), QStringLiteral("Начало копирования файлов"),
                  std::move(confirmExit), parent),
      mChoices(choices) {
    content()->addWidget(pageLabel(
        QStringLiteral("Мастер установки собрал всю необходимую информацию для копирования "
                       "файлов.\r\nЕсли Вы хотите изменить любые данные нажмите Назад."),
        QStringLiteral("CollectedLabel"), this));
    content()->addWidget(pageLabel(QStringLiteral("Для начала копирования файлов нажмите Далее."),
                                   QStringLiteral("StartLabel"), this));
    content()->addWidget(new QLabel(QStringLiteral("Текущие установки:"), this));
    mSettings = new QPlainTextEdit(this);
    mSettings->setObjectName(QStringLiteral("SettingsText"));
    mSettings->setReadOnly(true);
    mSettings->setTabStopDistance(24);
    content()->addWidget(mSettings, 1);
}

void TSummaryPage::showEvent(QShowEvent *event) {
    // Rebuilt on every show from the shared choices, so changes made after going back with Назад
    // appear here. Tab stops of 24 pixels indent the two values.
    mSettings->setPlainText(QStringLiteral("Путь установки:\n\t\t") + mChoices.folder +
                            QStringLiteral("\n\n\nПрограммная папка:\n\t\t") + mChoices.group);
    TWizardPage::showEvent(event);
}

TFinishPage::TFinishPage(std::function<bool()> confirmExit, QWidget *parent)
    : TWizardPage(QStringLiteral("FinishPage"), QStringLiteral("Установка завершена"),
                  std::move(confirmExit), parent) {
    content()->addWidget(
        pageLabel(QStringLiteral("Мастер завершил установку программы на Ваш компьютер."),
                  QStringLiteral("DoneLabel"), this));
    content()->addSpacing(12);
    content()->addWidget(pageLabel(QStringLiteral("Нажмите Завершить для выхода из программы."),
                                   QStringLiteral("FinishLabel"), this));
    content()->addStretch(1);
    // On the last page Next becomes "Завершить" and its Ok result ends the page sequence. Back and
    // Cancel are disabled, so this button is the only way out.
    nextButton()->setText(QStringLiteral("Завершить"));
    backButton()->setEnabled(false);
    cancelButton()->setEnabled(false);
}
