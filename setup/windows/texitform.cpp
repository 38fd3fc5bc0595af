/*
 * Builds the modal exit dialog and turns its result into a yes/no answer. The constructor stacks
 * three word-wrapped labels above a button row. "Выход" is wired to reject and "Продолжить" to
 * accept, so askExit only has to compare exec's result. A QDialog is also rejected by Escape or by
 * closing its window, so those count as choosing to exit.
 */
#include "setup/windows/texitform.h"

#include "setup/windows/setuptexts.h"
#include "setup/windows/twizardpage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TExitForm::TExitForm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExitForm"));
    setWindowTitle(QStringLiteral("Выход из программы"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageLabel(QStringLiteral("Установка не завершена. Если Вы завершите работу "
                                               "\r\nМастера, программа не будет установлена."),
                                QStringLiteral("NotFinishedLabel"), this));
    layout->addWidget(pageLabel(QStringLiteral("Вы можете запустить Мастер установки позже и "
                                               "установить программу заново."),
                                QStringLiteral("LaterLabel"), this));
    layout->addWidget(pageLabel(QStringLiteral("Для продолжения установки нажмите Продолжить."
                                               "\r\nДля выхода из программы нажмите Выход."),
                                QStringLiteral("ChoiceLabel"), this));
    auto *buttons = new QHBoxLayout;
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("ExitBtn"));
    // Only "Продолжить" is the default button. Turning off auto-default here keeps Enter from
    // going to "Выход" when it has focus.
    exit->setAutoDefault(false);
    auto *carryOn = new QPushButton(QStringLiteral("Продолжить"), this);
    carryOn->setObjectName(QStringLiteral("ContinueBtn"));
    carryOn->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    buttons->addWidget(carryOn);
    layout->addLayout(buttons);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(carryOn, &QPushButton::clicked, this, &QDialog::accept);
    setFixedWidth(460);
}

bool TExitForm::askExit() {
    // Rejected comes from "Выход", Escape or closing the window. Any other result, including
    // accept from "Продолжить", returns false and keeps the wizard running.
    return exec() == QDialog::Rejected;
}
