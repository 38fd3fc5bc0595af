/*
 * Builds the common frame of every wizard page and the rules for how a page ends. Each page is a
 * fixed-size modal dialog: the product name, a content area that subclasses fill, a separator, and
 * the buttons Назад, Далее > and Отмена. These report Back, Ok or Cancel through done. Далее >
 * finishes the page only when acceptNext agrees. Every way of cancelling, whether the button,
 * Escape or a window close, goes through cancelRequested and the exit confirmation.
 */
#include "setup/windows/twizardpage.h"

#include "setup/core/installconstants.h"
#include "setup/windows/setuptexts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *productName(QWidget *parent) {
    auto *label = new QLabel(installconstants::kProductName, parent);
    label->setObjectName(QStringLiteral("ProductLabel"));
    QFont font = label->font();
    font.setPointSize(20);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: gray;"));
    return label;
}

QPushButton *button(const QString &text, const QString &objectName, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // No button takes Enter just because it has focus; each page makes Далее > its only default.
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

} // namespace

QLabel *pageLabel(const QString &text, const QString &objectName, QWidget *parent) {
    // Text goes through setuptexts::shown before display, and word wrap lets long text fit the
    // fixed page width.
    auto *label = new QLabel(setuptexts::shown(text), parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

TWizardPage::TWizardPage(const QString &objectName, const QString &caption,
                         std::function<bool()> confirmExit, QWidget *parent)
    : QDialog(parent), mConfirmExit(std::move(confirmExit)) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(540, 400);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(productName(this));
    mContent = new QVBoxLayout;
    layout->addLayout(mContent, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *buttons = new QHBoxLayout;
    mBack = button(QStringLiteral("< Назад"), QStringLiteral("BackBtn"), this);
    mNext = button(QStringLiteral("Далее >"), QStringLiteral("NextBtn"), this);
    mCancel = button(QStringLiteral("Отмена"), QStringLiteral("CancelBtn"), this);
    mNext->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(mBack);
    buttons->addWidget(mNext);
    buttons->addSpacing(12);
    buttons->addWidget(mCancel);
    layout->addLayout(buttons);

    connect(mBack, &QPushButton::clicked, this, [this] { done(Back); });
    connect(mNext, &QPushButton::clicked, this, [this] {
        if (acceptNext())
            done(Ok);
    });
    connect(mCancel, &QPushButton::clicked, this, [this] { cancelRequested(); });
}

void TWizardPage::cancelRequested() {
    // mClosingForExit is raised only around done(Cancel), so a close event caused by it is
    // accepted instead of asking the question again.
    if (confirmExit()) {
        mClosingForExit = true;
        done(Cancel);
        mClosingForExit = false;
    }
}

void TWizardPage::closeEvent(QCloseEvent *event) {
    // Any other close, such as the title-bar button, is ignored and treated as Отмена. It does
    // nothing while Cancel is disabled.
    if (mClosingForExit) {
        event->accept();
        return;
    }
    event->ignore();
    if (mCancel->isEnabled())
        cancelRequested();
}

void TWizardPage::keyPressEvent(QKeyEvent *event) {
    // Escape acts as "Отмена" (with its question), never as a silent reject.
    if (event->key() == Qt::Key_Escape) {
        if (mCancel->isEnabled())
            cancelRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}
