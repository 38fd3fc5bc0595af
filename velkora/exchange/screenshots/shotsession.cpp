/*
 * Sets up a picture session in a fixed order: a temporary settings folder, exported through
 * VELKORA_SETTINGS, the given Config options, a virtual meter whose device is saved as the port,
 * then the main window and its options form. Any failure prints why and returns early with mMain
 * still null, so ok() reports it. The destructor closes the window before it stops the meter.
 */
#include "shotsession.h"

#include "common/settingskeys.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/options/serialports.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/exchange/exchangewindows.h"

#include <QDir>
#include <QTest>

#include <cstdio>

ShotSession::ShotSession(int argc, char **argv, const char *usage, const Options &options,
                         QSize size, bool pacedMeter) {
    // Any other count prints the usage and leaves the session not ok; the caller tells this case
    // apart by argc.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return;
    }
    mHome = QString::fromLocal8Bit(argv[1]);
    mOut = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(mOut);
    // The variable names the temporary folder, which lasts as long as mSettings does.
    qputenv("VELKORA_SETTINGS", mSettings.path().toLocal8Bit());
    mStore = std::make_unique<SettingsStore>(mSettings.path());
    for (const auto &[name, value] : options)
        mStore->setValue(settingskeys::kConfig, QString::fromUtf16(name),
                         QString::fromUtf16(value));

    VirtualMeterOptions meter;
    meter.config.pacing = pacedMeter;
    mMeter = std::make_unique<VirtualMeter>(meter);
    // An empty device name means the meter did not start; error() gives the reason.
    const QString device = mMeter->start();
    if (device.isEmpty()) {
        std::fprintf(stderr, "no virtual meter: %s\n", qPrintable(mMeter->error()));
        return;
    }
    PortSettings::saveDevice(*mStore, device);

    mData = std::make_unique<TDataMain>();
    auto main = std::make_unique<TMainForm>(
        mData.get(), ShellSetup{mHome, 0, *mStore, std::make_shared<ExchangeDriver>()});
    // A failed start drops the window here, so ok() stays false.
    if (!main->start())
        return;
    mMain = std::move(main);
    // The options form reports status through this sink into the main window's panels.
    mSink.setStatusText = [this](int panel, const QString &text) {
        mMain->setStatusText(panel, text);
    };
    mConfig = std::make_unique<TConfigForm>(*mStore, mSink, mMain.get());
    mMain->setConfigForm(mConfig.get());
    mMain->exchange().createPortConfig(systemSerialPorts());
    mMain->resize(size);
    mMain->show();
    QTest::qWait(300);
}

ShotSession::~ShotSession() {
    if (mMain)
        mMain->close();
    if (mMeter)
        mMeter->stop();
}
