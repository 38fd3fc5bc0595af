#include "velkora/shell/shellmessages.h"

#include "velkora/shell/programinfo.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace shellmessages {
namespace {

QString boxTitle() {
    return programinfo::kTitle;
}

} // namespace

void error(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

void information(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("InformationBox"));
    box.exec();
}

bool question(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Warning, boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    return box.exec() == QMessageBox::Yes;
}

void notAvailable(QWidget *parent, const QString &command) {
    QString caption = command;
    caption.remove(QLatin1Char('&'));
    information(parent, QStringLiteral("Команда \"") + caption +
                            QStringLiteral("\" появится в следующей версии программы."));
}

} // namespace shellmessages
