#pragma once

#include "setup/windows/setupchoices.h"
#include "setup/windows/twizardpage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// Page 1 "Добро пожаловать": no way back.
class TWelcomePage : public TWizardPage {
    Q_OBJECT
public:
    explicit TWelcomePage(std::function<bool()> confirmExit, QWidget *parent = nullptr);
};

// Page 2 "Информация": what the user should know before installing.
class TInfoPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TInfoPage(std::function<bool()> confirmExit, QWidget *parent = nullptr);
    static QString information();
};

// Page 3 "Путь установки программы": the install folder, shortened for display, "Обзор...";
// "Далее >" creates the folder with its missing parents and checks that it can be written.
class TFolderPage : public TWizardPage {
    Q_OBJECT
public:
    TFolderPage(SetupChoices &choices, std::function<bool()> confirmExit,
                QWidget *parent = nullptr);

    // `folder` as the page shows it: when wider than 230 pixels, "/..." and the end of the
    // path, characters cut from the left until it is at most 210 pixels wide.
    static QString shortened(const QString &folder, const QFontMetrics &metrics);

protected:
    bool acceptNext() override;
    void showEvent(QShowEvent *event) override;

private:
    void browse();

    SetupChoices &mChoices;
    QLabel *mFolder = nullptr;
};

// Page 4 "Выбор программной папки ": the program group (a menu folder) and the existing ones;
// "Далее >" only while the group names a menu folder.
class TGroupPage : public TWizardPage {
    Q_OBJECT
public:
    TGroupPage(SetupChoices &choices, const QString &menuPrograms,
               std::function<bool()> confirmExit, QWidget *parent = nullptr);

protected:
    bool acceptNext() override;

private:
    SetupChoices &mChoices;
    QLineEdit *mGroup = nullptr;
    QListWidget *mFolders = nullptr;
};

// Page 5 "Начало копирования файлов": the choices before copying starts.
class TSummaryPage : public TWizardPage {
    Q_OBJECT
public:
    TSummaryPage(const SetupChoices &choices, std::function<bool()> confirmExit,
                 QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    const SetupChoices &mChoices;
    QPlainTextEdit *mSettings = nullptr;
};

// Page 7 "Установка завершена": "Завершить" ends the program.
class TFinishPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TFinishPage(std::function<bool()> confirmExit, QWidget *parent = nullptr);
};
