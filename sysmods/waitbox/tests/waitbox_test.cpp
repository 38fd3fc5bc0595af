// ShowWaitBox and HideWaitBox of WaitBox.so from the staged home. The test program is itself a
// caller module with a WaitAbort export.
#include "sysmods/contract/sysmodexports.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {
// Counts the calls of WaitAbort; SetUp zeroes it so that each test sees only its own cancels.
int gAborts = 0;
}

// Exported with default visibility so that a lookup by name on the program's own handle finds it,
// as the wait box does on the caller module passed to ShowWaitBox.
extern "C" __attribute__((visibility("default"))) void WaitAbort() {
    ++gAborts;
}

namespace {

class WaitBoxModule : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray path = qgetenv("VELKORA_HOME") + "/System/WaitBox.so";
        mModule = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mModule, nullptr) << ::dlerror();
        mShow = reinterpret_cast<TShowWaitBox>(::dlsym(mModule, "ShowWaitBox"));
        mHide = reinterpret_cast<THideWaitBox>(::dlsym(mModule, "HideWaitBox"));
        // A null path gives a handle to the main program; it serves as the caller module whose
        // WaitAbort the box looks up.
        mProgram = ::dlopen(nullptr, RTLD_LAZY);
        gAborts = 0;
    }
    void TearDown() override {
        // The hidden box is only scheduled for deletion, so the DeferredDelete events are
        // delivered before the module holding the form's code is unloaded.
        mHide();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::dlclose(mProgram);
        ::dlclose(mModule);
    }

    // Only visible boxes count, so a box that is hidden and awaiting deletion already counts as
    // closed.
    static QList<QWidget *> shownBoxes() {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("WaitForm") && w->isVisible())
                out.append(w);
        return out;
    }
    static QPushButton *abortButton(QWidget *box) {
        return box->findChild<QPushButton *>(QStringLiteral("AbortButton"));
    }

    void *mModule = nullptr;
    void *mProgram = nullptr;
    TShowWaitBox mShow = nullptr;
    THideWaitBox mHide = nullptr;
};

// A second show while a box is up reuses that same box, replacing its text and its cancel state.
TEST_F(WaitBoxModule, SecondShowOnlyUpdatesTheOneBox) {
    mShow(mProgram, QStringLiteral("Пожалуйста, подождите!"), true);
    QWidget *first = shownBoxes().value(0);
    ASSERT_NE(first, nullptr);
    mShow(mProgram, QStringLiteral("Загрузка данных!"), false);
    ASSERT_EQ(shownBoxes(), QList<QWidget *>{first});
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("WaitLabel"))->text(),
              QStringLiteral("Загрузка данных!"));
    EXPECT_FALSE(abortButton(first)->isEnabled());
}

TEST_F(WaitBoxModule, CancelDisabledAlreadyWhenTheBoxIsCreated) {
    mShow(mProgram, QStringLiteral("x"), false);
    ASSERT_EQ(shownBoxes().size(), 1);
    EXPECT_FALSE(abortButton(shownBoxes()[0])->isEnabled());
}

TEST_F(WaitBoxModule, HideWithoutBoxDoesNothingAndHideClosesTheBox) {
    mHide();
    mShow(mProgram, QStringLiteral("x"), true);
    mHide();
    EXPECT_TRUE(shownBoxes().isEmpty());
    mHide();
}

TEST_F(WaitBoxModule, CancelCallsWaitAbortOfTheCallerAndCloses) {
    mShow(mProgram, QStringLiteral("x"), true);
    abortButton(shownBoxes()[0])->click();
    EXPECT_EQ(gAborts, 1);
    EXPECT_TRUE(shownBoxes().isEmpty());
    // A later box is a new one.
    mShow(mProgram, QStringLiteral("y"), true);
    EXPECT_EQ(shownBoxes().size(), 1);
}

TEST_F(WaitBoxModule, CancelOfACallerWithoutWaitAbortOnlyCloses) {
    // The WaitBox.so handle stands in as the caller here; it exports no WaitAbort, so cancelling
    // only closes the box and the counter stays at 0.
    mShow(mModule, QStringLiteral("x"), true);
    abortButton(shownBoxes()[0])->click();
    EXPECT_EQ(gAborts, 0);
    EXPECT_TRUE(shownBoxes().isEmpty());
}

} // namespace
