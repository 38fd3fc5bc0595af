#pragma once

#include "metersim/virtualmeter.h"
#include "velkora/core/programming/tests/programtesting.h"
#include "velkora/shell/tests/shelltesting.h"

#include <memory>
#include <QString>

class ExchangeDriver;
class QAction;
class TConfigForm;
class TDataMain;
class TLEElement;
class TMainForm;
class TProgramForm;

// The program's main window on the staged home (or a home of the test), with the options the
// programming tests need: no identifier or password questions, the meter password of the
// shipped tables, no report after a read.
class ProgramWindowTest : public ShellTest {
protected:
    ProgramWindowTest();
    ~ProgramWindowTest() override;

    void setOption(const char16_t *name, const QString &value);
    // Creates and shows the main window; false after a test failure.
    void startMain(int level = 0, const QString &home = {});

    QAction *item(const char *name) const;
    QAction *action(const char *name) const;
    // Chooses `type` in the next identification dialog.
    static void chooseType(const QString &type);
    // "&новые данные" for `type`: the new window, or null.
    TProgramForm *openNew(const QString &type);
    // The programming window of the active child, or null.
    TProgramForm *activeForm() const;
    int childCount() const;

    // Ticks the box of `address` and gives its editor `text` (a combo's line, an edit's text).
    static void tick(TProgramForm &form, const QString &address, const QString &text = {});

    std::unique_ptr<TDataMain> mData;
    std::unique_ptr<TMainForm> mMain;
    TConfigForm *mConfig = nullptr;
};

// What the programming result window showed.
struct ResultWindow {
    QString accepted;
    QString ignored;
    QStringList rows; // parameter and reason of each refused line, joined by " | "
    QString headline;
    QString notes;
};

// Reads and closes the next programming result window.
void readResultWindow(ResultWindow *result);

// The main window on a virtual meter (kx410v6_3) on a pseudo-terminal as its port.
class ProgramWriteTest : public ProgramWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // F7 on the active window; waits for the exchange to end.
    void writeActive(int timeoutMs = 30000);
    // A full read ("&все") into the data buffer; waits for the exchange to end.
    void readAll();

    VirtualMeter mMeter{VirtualMeterOptions{}};
    QString mDevice;
};
