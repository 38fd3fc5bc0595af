#pragma once

#include "setup/core/installer.h"
#include "setup/windows/setupchoices.h"

#include <QList>
#include <QWidget>

class TExitForm;
class TWizardPage;
class TCopyPage;

// The wizard's background window: maximised, a vertical colour gradient with the title. On its
// first paint it runs the page sequence: welcome, information, install folder, program group,
// summary, copying, finish. OK moves on, Back goes back, any other result ends the sequence;
// then the program ends. Closing it before the end asks the exit dialog.
class TSetupForm : public QWidget {
    Q_OBJECT
public:
    TSetupForm(const Installer &installer, const Distribution &distribution,
               const InstallPlaces &places, QWidget *parent = nullptr);
    ~TSetupForm() override;

    // Whether the pauses between the copying steps are waited.
    void setPauses(bool on);
    // The pages in their order (owned by this window).
    const QList<TWizardPage *> &pages() const { return mPages; }
    // Whether the installation finished.
    bool installed() const { return mInstalled; }

Q_SIGNALS:
    // The sequence is over (after the last page or when it ended).
    void finished();

public Q_SLOTS:
    void runPages();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void removeCreatedFolders();

    SetupChoices mChoices;
    TExitForm *mExit = nullptr;
    QList<TWizardPage *> mPages;
    TCopyPage *mCopy = nullptr;
    TWizardPage *mCurrent = nullptr; // the page on show
    bool mStarted = false;
    bool mRunning = false;
    bool mInstalled = false;
};
