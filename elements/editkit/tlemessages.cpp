/*
 * Shows the elements' modal message boxes, titled with the application display name and given
 * fixed object names; each call blocks in exec until the box closes.
 */
#include "elements/editkit/tlemessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace tlemessages {

void error(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(u"ErrorBox"_s);
    box.exec();
}

bool question(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(u"QuestionBox"_s);
    // Yes and No keep their standard roles; only the texts shown on them change.
    box.button(QMessageBox::Yes)->setText(u"Да"_s);
    box.button(QMessageBox::No)->setText(u"Нет"_s);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tlemessages
