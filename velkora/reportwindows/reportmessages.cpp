/*
 * Builds the ERR340 and ERR350 texts with the path on their last line. It also shows modal
 * critical boxes titled with the application's display name.
 */
#include "velkora/reportwindows/reportmessages.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace reportmessages {

QString openError(const QString &path) {
    return u"ERR340\r\nОшибка при открытии файла!\r\n"_s + path;
}

QString writeError(const QString &path) {
    return u"ERR350\r\nОшибка при записи файла!\r\n"_s + path;
}

void error(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(u"ErrorBox"_s);
    // exec blocks until the box's single OK button closes it.
    box.exec();
}

} // namespace reportmessages
