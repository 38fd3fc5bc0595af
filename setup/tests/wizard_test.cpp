/*
 * Drives TSetupForm's modal pages through a zero-interval timer, pressing buttons as a user would.
 * The tests check page order, Back and Cancel, the summary text, and what the installation leaves
 * on disk. ModalScript waits for each named window to become the active modal one and acts on it
 * once. run builds the form, starts the script and runs the pages until the form ends, then keeps
 * what was seen. The group page and folder shortening are also tested directly.
 */
#include "common/settingskeys.h"
#include "setup/core/installconstants.h"
#include "setup/windows/tpages.h"
#include "setup/windows/tsetupform.h"
#include "testdistribution.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the wizard's modal windows as a user would: each step waits until the named window is
// the active modal one (a window other than the one last acted on), then acts on it.
class ModalScript : public QObject {
public:
    struct Step {
        QString window;
        std::function<void(QWidget *)> act;
    };

    explicit ModalScript(QList<Step> steps) : mSteps(std::move(steps)) {
        connect(&mPoll, &QTimer::timeout, this, &ModalScript::poll);
        // With a zero interval, poll runs on every pass of whichever event loop is running,
        // including each page's modal loop.
        mPoll.start(0);
    }

    QStringList seen; // the windows acted on, in order
    bool done() const { return mNext >= mSteps.size(); }

private:
    void poll() {
        QWidget *active = QApplication::activeModalWidget();
        // Skipping mLast keeps a step from acting twice on a window that is still closing. A page
        // seen again, like WelcomePage after Back, counts only because another window was acted on
        // in between.
        if (done() || !active || active == mLast || !active->isVisible())
            return;
        // A modal window the next step does not name is waited out, not acted on.
        if (active->objectName() != mSteps[mNext].window)
            return;
        mLast = active;
        seen.append(active->objectName());
        // Acted on outside this timer's handler: an act that opens a modal window runs its
        // event loop, and a timer does not fire again inside its own handler.
        QTimer::singleShot(0, this, [this, active, act = mSteps[mNext++].act] { act(active); });
    }

    QList<Step> mSteps;
    qsizetype mNext = 0;
    QWidget *mLast = nullptr;
    QTimer mPoll;
};

void click(QWidget *window, const char *button) {
    auto *found = window->findChild<QPushButton *>(QString::fromLatin1(button));
    // An ASSERT here returns only from click, but it still records the failure against the running
    // test.
    ASSERT_NE(found, nullptr) << button;
    ASSERT_TRUE(found->isEnabled()) << button;
    found->click();
}

ModalScript::Step press(const char *window, const char *button) {
    return {QString::fromLatin1(window), [button](QWidget *w) { click(w, button); }};
}

class WizardTest : public ::testing::Test {
protected:
    WizardTest() {
        mMachine.places.programFiles = mMachine.path("opt");
        // Two menu folders the group page may list: a Cyrillic name and a dotted one.
        QDir().mkpath(mMachine.places.menuPrograms + "/Офис");
        QDir().mkpath(mMachine.places.menuPrograms + "/skip.me");
    }

    void run(QList<ModalScript::Step> steps) {
        TSetupForm form(mInstaller, mDistribution, mMachine.places);
        // Turns off the copy page's pauses so the installation step does not wait.
        form.setPauses(false);
        ModalScript script(std::move(steps));
        form.runPages();
        mSeen = script.seen;
        mInstalled = form.installed();
        // Every step must have been used. The windows seen are printed to show where the script
        // stopped.
        EXPECT_TRUE(script.done()) << mSeen.join(", ").toStdString();
    }

    QString folder() const { return mMachine.places.defaultFolder(); }

    TestPlaces mMachine;
    Distribution mDistribution = sampleDistribution();
    Installer mInstaller{mMachine.places, [](const QString &) { return qint64(-1); }};
    QStringList mSeen;
    bool mInstalled = false;
};

TEST_F(WizardTest, PagesInOrderWithBackAndTheInstallation) {
    QString summary;
    run({{"WelcomePage",
          [](QWidget *w) {
              EXPECT_FALSE(w->findChild<QPushButton *>("BackBtn")->isEnabled());
              click(w, "NextBtn");
          }},
         press("InfoPage", "BackBtn"),
         press("WelcomePage", "NextBtn"),
         press("InfoPage", "NextBtn"),
         press("FolderPage", "NextBtn"),
         {"GroupPage",
          [](QWidget *w) {
              auto *edit = w->findChild<QLineEdit *>("GroupEdit");
              EXPECT_EQ(edit->text(), "Velkora 2.1.0.0");
              // An empty group and ".." both keep Next disabled. A slash path is accepted and
              // makes a nested group.
              edit->setText("");
              EXPECT_FALSE(w->findChild<QPushButton *>("NextBtn")->isEnabled());
              edit->setText("..");
              EXPECT_FALSE(w->findChild<QPushButton *>("NextBtn")->isEnabled());
              edit->setText("Учет/Velkora");
              click(w, "NextBtn");
          }},
         {"SummaryPage",
          [&summary](QWidget *w) {
              summary = w->findChild<QPlainTextEdit *>("SettingsText")->toPlainText();
              click(w, "NextBtn");
          }},
         {"FinishPage", [](QWidget *w) {
              EXPECT_FALSE(w->findChild<QPushButton *>("BackBtn")->isEnabled());
              EXPECT_FALSE(w->findChild<QPushButton *>("CancelBtn")->isEnabled());
              // The finish page relabels Next and disables Back and Cancel.
              EXPECT_EQ(w->findChild<QPushButton *>("NextBtn")->text(), "Завершить");
              click(w, "NextBtn");
          }}});
    EXPECT_EQ(mSeen, QStringList({"WelcomePage", "InfoPage", "WelcomePage", "InfoPage",
                                  "FolderPage", "GroupPage", "SummaryPage", "FinishPage"}));
    EXPECT_TRUE(mInstalled);
    // The summary puts the folder and the group each after two tabs, with blank lines between
    // them.
    EXPECT_EQ(summary,
              "Путь установки:\n\t\t" + folder() + "\n\n\nПрограммная папка:\n\t\tУчет/Velkora");
    EXPECT_TRUE(QFileInfo::exists(folder() + "/install.log"));
    // The group "Учет/Velkora" becomes nested folders in the menu.
    EXPECT_TRUE(QFileInfo::exists(mMachine.places.menuPrograms + "/Учет/Velkora/Velkora.desktop"));
}

TEST_F(WizardTest, ContinueKeepsThePageExitEndsWithoutInstalling) {
    // Cancel opens ExitForm. Continue returns to the same GroupPage, which counts as new because
    // ExitForm came in between. Exit then ends the wizard.
    run({press("WelcomePage", "NextBtn"), press("InfoPage", "NextBtn"),
         press("FolderPage", "NextBtn"), press("GroupPage", "CancelBtn"),
         press("ExitForm", "ContinueBtn"), press("GroupPage", "CancelBtn"),
         press("ExitForm", "ExitBtn")});
    EXPECT_FALSE(mInstalled);
    // The folder page made the install folder; nothing installed, so it is gone again.
    EXPECT_FALSE(QFileInfo::exists(folder()));
    // The opt folder was created on the way as well, so it is removed too.
    EXPECT_FALSE(QFileInfo::exists(mMachine.places.programFiles));
}

TEST_F(WizardTest, GroupListShowsMenuFoldersAndDoubleClickNamesTheGroup) {
    SetupChoices choices{folder(), "Velkora 2.1.0.0", {}};
    // A confirmExit that always agrees.
    TGroupPage page(choices, mMachine.places.menuPrograms, [] { return true; });
    auto *list = page.findChild<QListWidget *>("FoldersList");
    // Only "Офис" is listed; skip.me, made in the constructor, is not.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Офис");
    // The signal is emitted directly, without a real mouse event.
    Q_EMIT list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(page.findChild<QLineEdit *>("GroupEdit")->text(), "Офис/Velkora 2.1.0.0");
}

TEST(FolderDisplay, LongFolderShortenedAfterTheRoot) {
    const QFontMetrics metrics(QApplication::font());
    const QString folder = "/home/engineer/.local/opt/ORBELIN/Velkora 2.1.0.0/with/a/long/tail";
    const QString shown = TFolderPage::shortened(folder, metrics);
    EXPECT_TRUE(shown.startsWith("/.../")) << shown.toStdString();
    // For "/.../with/a/long/tail", mid(4) is "/with/a/long/tail", which the full path ends with.
    EXPECT_TRUE(folder.endsWith(shown.mid(4)));
    // The shortened text fits within 210 pixels of the application font, and a short path is
    // returned unchanged.
    EXPECT_LE(metrics.horizontalAdvance(shown), 210);
    EXPECT_EQ(TFolderPage::shortened("/opt/V", metrics), "/opt/V");
}

} // namespace
