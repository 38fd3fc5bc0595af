/*
 * Holds the wizard's titles and shows its three kinds of message box. A program can set its own
 * box title in place of the application title. showBox builds each box with the current title, the
 * text with CR LF changed to LF, an object name tests can find, and Russian Yes/No labels.
 */
#include "setup/windows/setuptexts.h"

#include "setup/core/installconstants.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace setuptexts {
namespace {

QString &ownBoxTitle() {
    // Empty until setBoxTitle is called; an empty title means boxTitle falls back to the
    // application title.
    static QString title;
    return title;
}

int showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
            QMessageBox::StandardButtons buttons, const QString &objectName) {
    QMessageBox box(icon, boxTitle(), shown(text), buttons, parent);
    box.setObjectName(objectName);
    // button returns null for a button the box lacks, so only boxes that have Yes or No are
    // relabelled.
    if (QAbstractButton *yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("Да"));
    if (QAbstractButton *no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("Нет"));
    // Blocks in the box's own event loop and returns the standard button that closed it.
    return box.exec();
}

} // namespace

QString applicationTitle() {
    return QStringLiteral("Мастер установки \"Программы обслуживания многофункциональных "
                          "счетчиков электроэнергии\"");
}

QString boxTitle() {
    return ownBoxTitle().isEmpty() ? applicationTitle() : ownBoxTitle();
}

void setBoxTitle(const QString &title) {
    ownBoxTitle() = title;
}

QString backgroundCaption() {
    return installconstants::kTitle + QStringLiteral(" - Мастер установки");
}

QString shown(const QString &text) {
    // Works on a copy: "a\r\nb" becomes "a\nb", while a lone CR stays.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void error(QWidget *parent, const QString &text) {
    showBox(parent, QMessageBox::Critical, text, QMessageBox::Ok, QStringLiteral("ErrorBox"));
}

void information(QWidget *parent, const QString &text) {
    showBox(parent, QMessageBox::Information, text, QMessageBox::Ok,
            QStringLiteral("InformationBox"));
}

bool question(QWidget *parent, const QString &text) {
    // Any result other than Yes, including closing the box, gives false.
    return showBox(parent, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No,
                   QStringLiteral("QuestionBox")) == QMessageBox::Yes;
}

} // namespace setuptexts
