/*
 * The wizard page that runs the installation and shows its progress. It passes itself to
 * Installer::install as the observer, so the installer's status, step, file and unpacking calls
 * update its labels and bars, and its carryOn calls decide whether to stop. The installation
 * starts once, from a zero timer after the first show, and the page ends Ok or Cancel by the
 * outcome. Cancel only marks a request, which carryOn confirms at the installer's next check.
 */
#include "setup/windows/tcopypage.h"

#include "setup/windows/setuptexts.h"
#include "setup/windows/twaitform.h"

#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TCopyPage::TCopyPage(const Installer &installer, const Distribution &distribution,
                     const SetupChoices &choices, std::function<bool()> confirmExit,
                     QWidget *parent)
    : TWizardPage(QStringLiteral("CopyPage"), QStringLiteral("Копирование файлов"),
                  std::move(confirmExit), parent),
      mInstaller(installer), mDistribution(distribution), mChoices(choices) {
    content()->addWidget(
        pageLabel(QStringLiteral("Подождите, пока файлы скопируются на Ваш компьютер."),
                  QStringLiteral("WaitLabel"), this));
    content()->addWidget(pageLabel(QStringLiteral("Для прекращения копирования нажмите Отмена."),
                                   QStringLiteral("StopLabel"), this));
    content()->addSpacing(12);
    auto *group = new QGroupBox(QStringLiteral(" Индикатор копирования "), this);
    group->setObjectName(QStringLiteral("ProgressGroup"));
    auto *layout = new QVBoxLayout(group);
    mStatus = new QLabel(group);
    mStatus->setObjectName(QStringLiteral("StatusLabel"));
    mFile = new QLabel(group);
    mFile->setObjectName(QStringLiteral("FileLabel"));
    mSteps = new QProgressBar(group);
    mSteps->setObjectName(QStringLiteral("StepBar"));
    // Three steps until stepProgress sets the real total.
    mSteps->setRange(0, 3);
    mSteps->setValue(0);
    mFiles = new QProgressBar(group);
    mFiles->setObjectName(QStringLiteral("FileGauge"));
    mFiles->setValue(0);
    for (QWidget *widget : {static_cast<QWidget *>(mStatus), static_cast<QWidget *>(mFile),
                            static_cast<QWidget *>(mSteps), static_cast<QWidget *>(mFiles)})
        layout->addWidget(widget);
    content()->addWidget(group);
    content()->addStretch(1);
    // Back and Next stay off for the whole copy; the page ends only through done.
    backButton()->setEnabled(false);
    nextButton()->setEnabled(false);
    // The wait form is made up front and shown only while the package unpacks.
    mWait = new TWaitForm(this);
}

void TCopyPage::showEvent(QShowEvent *event) {
    TWizardPage::showEvent(event);
    // mStarted keeps a later show from starting the installation a second time.
    if (!mStarted) {
        mStarted = true;
        // Delayed so that showEvent returns and the page appears before the blocking installation
        // begins.
        QTimer::singleShot(0, this, &TCopyPage::runInstallation);
    }
}

void TCopyPage::runInstallation() {
    const InstallResult result =
        mInstaller.install(mDistribution, mChoices.folder, mChoices.group, *this);
    // Hides the wait form in case the installation ended while unpacking.
    mWait->hide();
    if (result.outcome == InstallOutcome::Installed) {
        done(Ok);
        return;
    }
    // With an empty message the page ends Cancel without a box.
    if (!result.message.isEmpty())
        setuptexts::error(this, result.message);
    done(Cancel);
}

void TCopyPage::cancelRequested() {
    mCancelMarked = true;
}

void TCopyPage::status(const QString &text) {
    mStatus->setText(text);
    // processEvents repaints the label and lets Cancel clicks arrive while install blocks the
    // event loop; the other progress calls do the same.
    QApplication::processEvents();
}

void TCopyPage::stepProgress(int done, int total) {
    mSteps->setRange(0, total);
    mSteps->setValue(done);
    QApplication::processEvents();
}

void TCopyPage::fileProgress(const QString &name, int done, int total) {
    mFile->setText(name);
    mFiles->setRange(0, total);
    mFiles->setValue(done);
    QApplication::processEvents();
}

void TCopyPage::unpacking(bool running) {
    if (running) {
        // Moves the form so its centre meets the centre of the page's geometry.
        mWait->move(geometry().center() - mWait->rect().center());
        mWait->show();
    } else {
        mWait->hide();
        // When unpacking ends, the step bar is filled to its maximum.
        mSteps->setValue(mSteps->maximum());
    }
    QApplication::processEvents();
}

void TCopyPage::pause(int milliseconds) {
    // With pauses off, as the tests set them, it returns at once.
    if (!mPauses)
        return;
    // A local event loop keeps the window responsive for the pause's length.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TCopyPage::carryOn() {
    QApplication::processEvents();
    if (!mCancelMarked)
        return true;
    // If confirmExit agrees, the installation stops. Otherwise the mark is cleared and the work
    // goes on.
    if (confirmExit())
        return false;
    mCancelMarked = false;
    return true;
}

void TCopyPage::cancelClosed() {
    // Once cancelling is closed, the button goes off and any pending mark is dropped, so carryOn
    // no longer stops.
    cancelButton()->setEnabled(false);
    mCancelMarked = false;
}
