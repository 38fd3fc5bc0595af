#pragma once

#include "common/settingsstore.h"

#include <functional>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class QWidget;

// Runs `act` on the next modal widget to become active (other than the one active now): the
// dialog that the code under test is about to show. Call it before the action that opens the
// dialog. Gives up, with a test failure, when no such dialog appears.
void onModal(std::function<void(QWidget *)> act);

// Closes the next modal message box and keeps its text in `text`; `accept` answers Yes/OK, else
// No. `next` runs before the answer (to prepare for the dialog that follows).
void answerMessage(QString *text, bool accept = true, std::function<void()> next = {});

// Settings of a test in a folder of their own (the modules read $VELKORA_SETTINGS too).
class ShellTest : public ::testing::Test {
protected:
    ShellTest();

    QTemporaryDir mSettingsDir;
    SettingsStore mStore;
};
