/*
 * Shows the shell's message boxes and builds the text about settings problems. Each box is modal,
 * titled with the short program name and named by its kind (ErrorBox, InformationBox,
 * QuestionBox). question relabels its buttons as "Да"/"Нет" and returns true only for Yes.
 * settingsProblems turns each problem into a paragraph through problemText; notAvailable shows its
 * text through information.
 */
#include "velkora/shell/shellmessages.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QStringList>

namespace shellmessages {
namespace {

// The program's long title does not fit a message box's title bar.
QString boxTitle() {
    return QStringLiteral("Velkora");
}

QString problemText(const SettingsProblem &problem) {
    const QString file = QDir::toNativeSeparators(problem.file);
    // The system error number goes in parentheses after the file, as in " (ошибка 13)".
    const QString error = QStringLiteral(" (ошибка %1)").arg(problem.systemError);
    switch (problem.kind) {
    case SettingsProblem::Kind::Unreadable:
        return QStringLiteral("Файл настроек не читается: ") + file + error +
               QStringLiteral(".\r\nПрограмма работает с настройками по умолчанию; изменения "
                              "настроек не будут сохранены.");
    case SettingsProblem::Kind::UnparsedLines: {
        QStringList lines;
        for (int line : problem.lines)
            lines.append(QString::number(line));
        return QStringLiteral("В файле настроек ") + file +
               QStringLiteral(" не прочитаны строки: ") + lines.join(QStringLiteral(", ")) +
               QStringLiteral(".\r\nОни остаются в файле без изменений.");
    }
    // Every other kind is a damaged file, described after the switch.
    default:
        break;
    }
    QString text = QStringLiteral("Файл настроек поврежден: ") + file + QStringLiteral(".\r\n");
    // An empty keptAs means the damaged file could not be saved under another name, so the error
    // number is shown instead of a new name.
    if (problem.keptAs.isEmpty())
        text += QStringLiteral("Сохранить его под другим именем не удалось") + error +
                QStringLiteral("; он не изменяется.\r\n");
    else
        text += QStringLiteral("Он сохранен как ") + QDir::toNativeSeparators(problem.keptAs) +
                QStringLiteral(".\r\n");
    return text + QStringLiteral("Программа запущена с настройками по умолчанию.");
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
    // Any way of closing the box other than Yes counts as No.
    return box.exec() == QMessageBox::Yes;
}

QString settingsProblems(const QList<SettingsProblem> &problems) {
    QStringList texts;
    for (const SettingsProblem &problem : problems)
        texts.append(problemText(problem));
    // Problems are separated by a blank line; an empty list gives an empty text.
    return texts.join(QStringLiteral("\r\n\r\n"));
}

void notAvailable(QWidget *parent, const QString &command) {
    QString caption = command;
    // Mnemonic ampersands are dropped, so "&Отчет" is shown as "Отчет".
    caption.remove(QLatin1Char('&'));
    information(parent, QStringLiteral("Команда \"") + caption +
                            QStringLiteral("\" появится в следующей версии программы."));
}

} // namespace shellmessages
