#pragma once

#include "setup/core/installer.h"
#include "setup/windows/setupchoices.h"
#include "setup/windows/twizardpage.h"

class QLabel;
class QProgressBar;
class TWaitForm;

// Page 6 "Копирование файлов": runs the installation when it is first shown, with its status
// line, file line, step bar and file gauge. "Отмена" marks the copy as cancelled; before the next
// file the exit dialog decides. Installed: the page closes with OK; refused or failed: the
// message, then Cancel (the wizard ends).
class TCopyPage : public TWizardPage, public InstallObserver {
    Q_OBJECT
public:
    TCopyPage(const Installer &installer, const Distribution &distribution,
              const SetupChoices &choices, std::function<bool()> confirmExit,
              QWidget *parent = nullptr);

    // Whether the pauses between steps are waited (off for tests and unattended runs).
    void setPauses(bool on) { mPauses = on; }

    void status(const QString &text) override;
    void stepProgress(int done, int total) override;
    void fileProgress(const QString &name, int done, int total) override;
    void unpacking(bool running) override;
    void pause(int milliseconds) override;
    bool carryOn() override;
    void cancelClosed() override;

protected:
    void showEvent(QShowEvent *event) override;
    void cancelRequested() override;

private:
    void runInstallation();

    const Installer &mInstaller;
    const Distribution &mDistribution;
    const SetupChoices &mChoices;
    QLabel *mStatus = nullptr;
    QLabel *mFile = nullptr;
    QProgressBar *mSteps = nullptr;
    QProgressBar *mFiles = nullptr;
    TWaitForm *mWait = nullptr;
    bool mStarted = false;
    bool mCancelMarked = false;
    bool mPauses = true;
};
