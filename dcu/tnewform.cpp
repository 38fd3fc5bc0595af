/*
 * A modal dialog for the password block of one template, in a "New" or an "Edit" mode. The
 * constructor builds six fields and fills them with defaults, and it offers every distinct
 * identifier from the template list in the combo box. setRecord then loads a record. accept()
 * checks the input in a fixed order: the number, then the identifier, then duplicates (New mode
 * only), then the field rules. It keeps the record only when every check passes. The dialog holds
 * the template list by reference, so the list must outlive the dialog.
 */
#include "dcu/tnewform.h"

#include "dcu/dcuhost.h"
#include "dcu/templates/dcumessages.h"
#include "dcu/templates/templatefields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Typed letters become capitals, as the collector expects them.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Never rejects anything. It only rewrites the text in place as capitals and ignores the
    // cursor position.
    State validate(QString &input, int &) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// The edit is owned by `parent`, and the validator is owned by the edit, so both are freed with
// the dialog.
QLineEdit *field(QWidget *parent, const char *name, int maxLength, bool upper) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    if (upper)
        edit->setValidator(new UpperCaseValidator(edit));
    return edit;
}

} // namespace

// The members are initialised in declaration order. field() gives every edit a maximum length of
// 64.
TNewForm::TNewForm(Mode mode, const TemplateList &templates, bool fromProgram, QWidget *parent)
    : QDialog(parent), mMode(mode), mTemplates(templates), mFromProgram(fromProgram),
      mNumber(field(this, "NumberEdit", 64, false)), mIdent(new QComboBox(this)),
      mPassword(field(this, "PasswEdit", 64, true)), mTime(field(this, "TimeEdit", 64, false)),
      mDate(field(this, "DateEdit", 64, false)), mCorrection(field(this, "CortiEdit", 64, true)) {
    setObjectName(QStringLiteral("NewForm"));
    setWindowTitle(mode == Mode::New ? QStringLiteral("Новый") : QStringLiteral("Редактировать"));
    // Allows digits only. The empty text also passes here, so an empty number is refused later by
    // accept().
    mNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), mNumber));
    mIdent->setObjectName(QStringLiteral("IdentCombo"));
    mIdent->setEditable(true);
    mIdent->lineEdit()->setMaxLength(64);
    // findText matches exactly and case-sensitively, so "abc" and "ABC" both appear, but a
    // repeated identifier is listed once.
    for (const T_Password &t : templates)
        if (mIdent->findText(t.Ident) < 0)
            mIdent->addItem(t.Ident);
    // Adding the items made the first one current, so the edit text is cleared. The identifier
    // stays empty until setRecord or the user fills it.
    mIdent->setCurrentText(QString());
    // These defaults stay in New mode, because setRecord overwrites them only in Edit mode.
    mPassword->setText(dcutemplates::kDefaultPassword);
    mTime->setText(dcutemplates::kDefaultTime);
    mDate->setText(dcutemplates::kDefaultDate);
    mCorrection->setText(dcutemplates::kDefaultCorrection);

    auto *group = new QGroupBox(QStringLiteral(" Данные блока паролей "), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Номер:"), mNumber);
    form->addRow(QStringLiteral("Идентификатор:"), mIdent);
    form->addRow(QStringLiteral("Пароль:"), mPassword);
    form->addRow(QStringLiteral("Формат времени:"), mTime);
    form->addRow(QStringLiteral("Формат даты:"), mDate);
    form->addRow(QStringLiteral("Коррекция:"), mCorrection);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBtn"));
    QPushButton *help = buttons->addButton(QStringLiteral("Справка"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpBtn"));
    // Sends "ОК" through the overridden accept(), so the dialog closes only after validation
    // passes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TNewForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { dcuhost::showHelp(this, QStringLiteral("ID_WORK_Create"), true); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    resize(380, 260);
}

// In New mode only the proposed number and identifier are shown. The other four fields keep their
// defaults.
void TNewForm::setRecord(const T_Password &record) {
    mNumber->setText(record.Number);
    mIdent->setCurrentText(record.Ident);
    if (mMode == Mode::Edit) {
        mPassword->setText(record.Passw);
        mTime->setText(record.CTime);
        mDate->setText(record.CDate);
        mCorrection->setText(record.Corti);
    }
}

void TNewForm::accept() {
    // The typed digits are padded before any comparison. Templates are therefore matched on the
    // padded form, not on the raw text.
    const std::optional<QString> number = dcutemplates::paddedNumber(mNumber->text());
    if (!number) {
        dcuhost::error(this, dcumessages::kNumberOutOfRange);
        return;
    }
    const QString ident = mIdent->currentText();
    if (ident.isEmpty()) {
        dcuhost::error(this, dcumessages::kNoIdentifier);
        return;
    }
    // Edit mode skips both duplicate checks. A number equal to another template's number, or to
    // the record's own number, is accepted there.
    if (mMode == Mode::New) {
        // For each template the number is checked before the identifier, so the first template
        // that clashes decides which message is shown.
        for (const T_Password &t : mTemplates) {
            if (t.Number == *number) {
                dcuhost::error(this, dcumessages::duplicate(*number));
                return;
            }
            // The identifier clash is checked only when `mFromProgram` is set. It ignores case, so
            // "abc" matches a stored "ABC".
            if (mFromProgram && t.Ident.compare(ident, Qt::CaseInsensitive) == 0) {
                dcuhost::error(this, dcumessages::duplicate(ident));
                return;
            }
        }
    }
    // A new identifier is stored in capitals, while an edited one is kept as typed. The last two
    // members are left value-initialised.
    T_Password fields{*number,
                      mMode == Mode::New ? ident.toUpper() : ident,
                      mPassword->text(),
                      mTime->text(),
                      mDate->text(),
                      mCorrection->text(),
                      {},
                      {}};
    if (const std::optional<QString> why = templatefields::problem(fields)) {
        dcuhost::error(this, dcumessages::badField(*number, *why));
        return;
    }
    // mResult changes only here, so record() returns a default T_Password until an accept()
    // succeeds.
    mResult = fields;
    QDialog::accept();
}
