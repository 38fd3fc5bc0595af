/*
 * Builds the find dialog of the report preview: a text field, a match-case box and a note line,
 * with a "find next" button and a cancel button. Pressing "find next" only emits findRequested and
 * leaves the dialog open, so the owner runs each search and reports back through setNote; cancel
 * rejects and hides it.
 */
#include "velkora/reportwindows/tfinddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFindDialog::TFindDialog(QWidget *parent)
    : QDialog(parent), mText(new QLineEdit(this)),
      mMatchCase(new QCheckBox(u"С учетом регистра"_s, this)), mNote(new QLabel(this)) {
    setObjectName(u"FindDialog"_s);
    setWindowTitle(u"Найти"_s);
    mText->setObjectName(u"FindEdit"_s);
    mMatchCase->setObjectName(u"MatchCaseCheck"_s);
    auto *form = new QFormLayout;
    form->addRow(u"Образец:"_s, mText);
    form->addRow(mMatchCase);
    // Its line is there from the start: the dialog keeps one size whatever the note says.
    mNote->setObjectName(u"FindNoteLabel"_s);
    form->addRow(mNote);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *find = buttons->addButton(u"Найти далее"_s, QDialogButtonBox::ActionRole);
    find->setObjectName(u"FindNextBtn"_s);
    // As the default button it is pressed by Enter in the text field, so each Enter asks for the
    // next match.
    find->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"Отмена"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"CancelBtn"_s);
    // The click is passed on as findRequested and does not close the dialog, so several hits can
    // be stepped through.
    connect(find, &QPushButton::clicked, this, &TFindDialog::findRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString TFindDialog::text() const {
    return mText->text();
}

void TFindDialog::setText(const QString &text) {
    mText->setText(text);
    // The earlier text comes back selected, so typing replaces it while Enter searches for it
    // again.
    mText->selectAll();
}

bool TFindDialog::matchCase() const {
    return mMatchCase->isChecked();
}

void TFindDialog::setMatchCase(bool on) {
    mMatchCase->setChecked(on);
}

void TFindDialog::setNote(const QString &note) {
    mNote->setText(note);
}
