/*
 * Builds the read-only meter information dialog as a form layout: a type line, five captioned line
 * edits, a multi-line state box and an OK button that accepts. After construction the setters
 * write into these widgets. The object names set here are how the fields are found by name.
 */
#include "velkora/exchange/tinfoform.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Each line edit is created read-only and named, so callers can find it with findChild.
QLineEdit *field(const QString &name, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TInfoForm::TInfoForm(QWidget *parent)
    : QDialog(parent), mType(field(QStringLiteral("iTypeEdit"), this)),
      mState(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Информация о счетчике"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Тип счетчика:"), mType);
    // Five captions, one per line edit; the sixth field (kFieldCount - 1 = 5) is the plain-text
    // state box added after the loop.
    const QString captions[] = {QStringLiteral("Идентификатор:"), QStringLiteral("Заводской номер"),
                                QStringLiteral("Модель:"), QStringLiteral("Текущая дата:"),
                                QStringLiteral("Текущее время:")};
    // Builds iEdit0..iEdit4 in caption order, so captions must keep exactly kFieldCount - 1
    // entries.
    for (int i = 0; i < kFieldCount - 1; ++i) {
        mFields.append(field(QStringLiteral("iEdit%1").arg(i), this));
        form->addRow(captions[i], mFields.back());
    }
    mState->setObjectName(QStringLiteral("iEdit5"));
    mState->setReadOnly(true);
    mState->setFixedHeight(110);
    form->addRow(QStringLiteral("Состояние счетчика:"), mState);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    form->addRow(buttons);
    // Fixes the width at 420 and keeps the height the layout gives.
    resize(420, height());
}

void TInfoForm::setMeterType(const QString &type) {
    mType->setText(type);
}

// An index outside 0..4 is ignored, including 5: the state box is set only through setStateLines.
void TInfoForm::setField(int index, const QString &text) {
    if (index >= 0 && index < mFields.size())
        mFields[index]->setText(text);
}

// Lines are joined with LF, so {"a", "b"} shows as "a\nb".
void TInfoForm::setStateLines(const QStringList &lines) {
    mState->setPlainText(lines.join(QLatin1Char('\n')));
}
