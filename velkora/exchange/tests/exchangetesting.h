#pragma once

#include "common/settingsstore.h"
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/core/options/programoptions.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/exchangewindows.h"

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

#include <gtest/gtest.h>

class QAction;
class QMdiArea;
class QProgressBar;

// A message the exchange showed: its kind ("error", "information", "question") and text.
struct ShownMessage {
    QString kind;
    QString text;
};

// A small main window for the exchange: client area, status panels, progress bar, monitor icon
// and menu item, control bar, a data buffer and options of its own. Messages are recorded, not
// shown; questions get `questionAnswer`.
class TestHost : public QMainWindow, public ExchangeHost {
public:
    TestHost(QString home, SettingsStore store);
    ~TestHost() override;

    QMainWindow *frame() override { return this; }
    QMdiArea *clientArea() const override { return mArea; }
    const QString &home() const override { return mHome; }
    SettingsStore settings() const override { return mStore; }
    SystemModules &systemModules() override { return mSystem; }
    ExchangeOptions exchangeOptions() const override { return options; }
    DataBuffer &dataBuffer() override { return buffer; }
    void setStatusText(int panel, const QString &text) override { status[panel] = text; }
    QProgressBar *progressBar() const override { return mProgress; }
    QLabel *monitorIcon() const override { return mIcon; }
    QAction *monitorMenuItem() const override { return mMonitorItem; }
    QWidget *controlBar() const override { return mControlBar; }
    void setSelectionActive(bool on) override { selectionActive = on; }
    void setWriteReady(bool on) override { writeReady = on; }
    void closePrevious(bool optionOn, const char *className) override;
    void postBufferReport() override { ++bufferReports; }
    void errorBox(const QString &text) override {
        messages.append({QStringLiteral("error"), text});
    }
    void informationBox(const QString &text) override {
        messages.append({QStringLiteral("information"), text});
    }
    bool questionBox(const QString &text) override {
        messages.append({QStringLiteral("question"), text});
        return questionAnswer;
    }

    QStringList messageTexts(const QString &kind) const;

    ExchangeOptions options;
    DataBuffer buffer;
    QString status[8];
    QList<ShownMessage> messages;
    QStringList closedKinds; // class names the close-previous rule was applied to, option on
    bool questionAnswer = true;
    bool selectionActive = true;
    bool writeReady = true;
    int bufferReports = 0;

private:
    QString mHome;
    SettingsStore mStore;
    SystemModules mSystem;
    QMdiArea *mArea;
    QProgressBar *mProgress;
    QLabel *mIcon;
    QAction *mMonitorItem;
    QToolBar *mControlBar;
};

// A driver that records the calls of the exchange and answers them with `accept`; the port opens
// by raising event 190 with `openResults` (per device, 0 when not listed) into `exchange`.
class RecordingDriver : public ExchangeDriver {
public:
    bool setPortOpen(const QString &device) override;
    bool setStartBaudRate(int speedIndex) override;
    void setRtsControl(bool direct) override { calls.append(QStringLiteral("rts %1").arg(direct)); }
    void setCheckCode(iec::CheckCode code) override {
        calls.append(QStringLiteral("check ") + checkCodeName(code));
    }
    // The line settings the opened device "refused" (MeterlinkRefusedSetting bits).
    int refusedSettings() const override { return refused; }
    int refused = 0;
    bool sendAutoDataReadOut(const QByteArray &address, bool changeSpeed) override;
    bool sendAutoReadSomeData(const QStringList &requests, const QByteArray &address,
                              const QByteArray &password) override;
    bool sendAutoProgramming(const QStringList &requests, const QByteArray &address,
                             const QByteArray &password, bool askPassword,
                             bool changeSpeed) override;
    bool sendCommand(const QByteArray &text, bool addCheck) override;
    bool openSession(const QByteArray &address) override;
    bool sendReadCommand(const QByteArray &dataSet) override;
    void closeSession() override { calls.append(QStringLiteral("close session")); }

    ExchangeWindows *exchange = nullptr;
    QStringList calls;
    bool accept = true;
    bool acceptSpeed = true;
    QHash<QString, int> openResults;
};

// The settings of a test in a folder of its own, a host window and its exchange.
class ExchangeFixture : public ::testing::Test {
protected:
    // `driver`: the exchange's driver (a RecordingDriver when none is given).
    void makeExchange(std::unique_ptr<ExchangeDriver> driver = {});
    // Delivers a host event as the driver does.
    void event(int code, int value = 0, QByteArray text = {}, const QStringList *first = nullptr,
               const QStringList *second = nullptr);
    void letPostedEventsRun();

    QTemporaryDir mSettingsDir;
    SettingsStore mStore{mSettingsDir.path()};
    QString mHome = qEnvironmentVariable("VELKORA_HOME");
    std::unique_ptr<TestHost> mHost;
    std::unique_ptr<ExchangeDriver> mOwnedDriver;
    std::unique_ptr<ExchangeSession> mSession;
    std::unique_ptr<ExchangeWindows> mExchange;
    RecordingDriver *mDriver = nullptr;
};
