/*
 * Implements a modal dialog with two modes, one combo box for each, stacked in one place; the mode
 * decides which one is shown. In identifier mode, showEvent reloads the history from the user
 * settings each time the dialog opens. acceptedText writes the accepted identifier back to that
 * history, newest first and cut to the configured limit. In type-choice mode the caller runs
 * listTypes and optionally preselect before exec. OK stays disabled until an entry is chosen, and
 * a note under the list explains an empty list or a missing type.
 */
#include "tidentform.h"

#include "common/pathci.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "tiecombo.h"

#include <algorithm>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Used when IdCount is absent or is not a number.
constexpr int kDefaultHistory = 20;

// A non-numeric IdCount (such as "many", or an empty text) gives 20. A negative number is raised
// to 0, so no history is kept.
int historyLimit(const SettingsStore &store) {
    bool ok = false;
    const int limit = store.text(settingskeys::kConfig, u"IdCount").toInt(&ok);
    return ok ? std::max(0, limit) : kDefaultHistory;
}

} // namespace

TIdentForm::TIdentForm(Mode mode, QWidget *parent)
    : QDialog(parent), mMode(mode),
      mPrompt(new QLabel(QStringLiteral("Ввод идентификатора"), this)), mNote(new QLabel(this)),
      mIdent(new TIECombo(this)), mType(new QComboBox(this)) {
    setObjectName(QStringLiteral("IdentForm"));
    setWindowTitle(QStringLiteral("Идентификатор счетчика"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    mPrompt->setObjectName(QStringLiteral("IdentLabel"));
    mIdent->setObjectName(QStringLiteral("IdentCombo"));
    mType->setObjectName(QStringLiteral("TypeCombo"));
    mNote->setObjectName(QStringLiteral("IdentNoteLabel"));
    mNote->setWordWrap(true);
    mNote->hide();

    auto *buttons = new QDialogButtonBox(this);
    mOk = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    mOk->setObjectName(QStringLiteral("OkBtn"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    mOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Return in the identifier's text field accepts at once, without going through the button box.
    connect(mIdent->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
    // In type choice, OK follows whether an entry is chosen: index -1, which listTypes sets,
    // disables it. In identifier mode OK stays enabled.
    connect(mType, &QComboBox::currentIndexChanged, this,
            [this](int index) { mOk->setEnabled(mMode != TypeChoice || index >= 0); });

    // Both combo boxes occupy one place; the mode brings one to the front.
    auto *place = new QStackedLayout;
    place->addWidget(mIdent);
    place->addWidget(mType);
    // The cast gives both branches of the conditional one type.
    place->setCurrentWidget(mode == TypeChoice ? static_cast<QWidget *>(mType) : mIdent);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mPrompt);
    layout->addLayout(place);
    layout->addWidget(mNote);
    layout->addWidget(buttons);
    // Type choice starts with nothing chosen, so OK starts disabled. showEvent moves the focus
    // onto the list again once the dialog is shown.
    if (mode == TypeChoice) {
        mOk->setEnabled(false);
        mType->setFocus();
    } else {
        mIdent->setFocus();
    }
    setMinimumSize(221, 91);
    // Wide enough that the window manager's title bar shows the whole caption beside its
    // buttons.
    const int titleWidth = fontMetrics().horizontalAdvance(windowTitle()) + 150;
    // Keeps the layout's minimum hint as a floor and widens the dialog to the larger of 240 and
    // the caption's width.
    resize(minimumSizeHint().expandedTo(QSize(std::max(240, titleWidth), 91)));
}

void TIdentForm::setPrompt(const QString &prompt) {
    mPrompt->setText(prompt);
}

void TIdentForm::listTypes(const QString &mask) {
    QString slashed = mask;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype cut = slashed.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut < 0 ? QStringLiteral(".") : slashed.left(cut);
    const QString pattern = slashed.mid(cut + 1);
    const QDir dir(folder.startsWith(QLatin1Char('/'))
                       ? pathci::resolve(QStringLiteral("/"), folder)
                       : folder);
    // Without QDir::CaseSensitive the mask matches without regard to case.
    QStringList names;
    const QStringList files =
        dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &file : files)
        names.append(file.size() > 4 ? file.chopped(4) : QString());
    // Sorts without regard to letter case, and breaks ties with a case-sensitive compare so the
    // order is fixed. "KX220Mv02" comes before "kx410v6_3".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    mType->addItems(names);
    // Adding items to an empty combo selects item 0. Resetting to -1 leaves nothing chosen, and
    // the index signal then disables OK.
    mType->setCurrentIndex(-1);
    // The folder and pattern are kept for the note that preselect may show.
    mFolder = dir.path();
    mPattern = pattern;
    if (names.isEmpty())
        showNote(QStringLiteral("В папке %1 нет ни одного файла «%2»: выбрать не из чего.")
                     .arg(QDir::toNativeSeparators(mFolder), mPattern));
}

// Does nothing for an empty type or an empty list; the empty list's own note stays.
void TIdentForm::preselect(const QString &type) {
    if (type.isEmpty() || mType->count() == 0)
        return;
    // MatchFixedString compares without regard to letter case, so "KX410V6_3" finds "kx410v6_3".
    // Choosing that entry enables OK.
    const int index = mType->findText(type, Qt::MatchFixedString);
    if (index >= 0) {
        mType->setCurrentIndex(index);
        return;
    }
    QString file = mPattern;
    // Every '*' in the pattern becomes the type: "*.ini" with "KX220Mv04" gives "KX220Mv04.ini".
    file.replace(QLatin1Char('*'), type);
    showNote(QStringLiteral("Для типа %1 нет файла «%2» в папке %3.")
                 .arg(type, file, QDir::toNativeSeparators(mFolder)));
}

void TIdentForm::showNote(const QString &text) {
    mNote->setText(text);
    mNote->show();
    // Room for the note: the dialog grows to a readable width and the lines it needs.
    mNote->setMinimumWidth(320);
    // The dialog only grows, because the current size is the lower bound.
    resize(sizeHint().expandedTo(size()));
}

void TIdentForm::showEvent(QShowEvent *event) {
    // The history is loaded before the base showEvent, so the items are in place when the dialog
    // appears.
    readHistory();
    QDialog::showEvent(event);
    // The list takes the keyboard: Up and Down choose, F4 and Alt+Down open it.
    if (mMode == TypeChoice)
        mType->setFocus(Qt::ActiveWindowFocusReason);
}

void TIdentForm::readHistory() {
    const QString typed = mIdent->currentText();
    // clear() also empties the edit text, so the typed text is saved first and put back after the
    // items are reloaded in stored order.
    mIdent->clear();
    mIdent->addItems(SettingsStore::user().names(settingskeys::kIdent));
    mIdent->setEditText(typed);
}

QString TIdentForm::acceptedText() {
    if (mMode == TypeChoice)
        return mType->currentText();
    const QString identifier = mIdent->currentText();
    storeHistory(identifier);
    return identifier;
}

void TIdentForm::storeHistory(const QString &identifier) {
    // An empty identifier is a valid answer but no history entry.
    if (identifier.isEmpty())
        return;
    // The exact, case-sensitive match lets each identifier appear only once. With a, b, c and "b"
    // accepted, "b" moves to the front, giving b, a, c.
    const int present = mIdent->findText(identifier, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (present >= 0)
        mIdent->removeItem(present);
    mIdent->insertItem(0, identifier);
    SettingsStore store = SettingsStore::user();
    // The history keeps the most recent identifiers first and holds no more than its limit.
    const int count = std::min(historyLimit(store), mIdent->count());
    QList<SettingsValue> history;
    for (int i = 0; i < count; ++i)
        history.append(SettingsValue{mIdent->itemText(i), QString()});
    store.replaceValues(settingskeys::kIdent, history);
}
