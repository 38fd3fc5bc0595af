#pragma once

#include "common/settingsstore.h"
#include "metersim/virtualmeter.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

// What every picture program of the program's windows needs first: the output folder, settings
// of its own in a temporary folder, the virtual meter on a pseudo-terminal as the stored port,
// and the program's main window started and shown on it.
class ShotSession {
public:
    // Options of section Config written before the start: name and value.
    using Options = std::vector<std::pair<const char16_t *, const char16_t *>>;

    // argv: the program, HOME, OUTPUT_FOLDER. On failure ok() is false and the reason is printed.
    // `pacedMeter`: the meter's bytes take their time at the line speed, as a real meter's do
    // (a full read lasts seconds).
    ShotSession(int argc, char **argv, const char *usage, const Options &options, QSize size,
                bool pacedMeter = false);
    ~ShotSession();

    bool ok() const { return mMain != nullptr; }
    TMainForm &main() { return *mMain; }
    SettingsStore &store() { return *mStore; }
    const QString &home() const { return mHome; }
    const QString &outFolder() const { return mOut; }

private:
    QString mHome;
    QString mOut;
    QTemporaryDir mSettings;
    std::unique_ptr<SettingsStore> mStore;
    std::unique_ptr<VirtualMeter> mMeter;
    std::unique_ptr<TDataMain> mData;
    std::unique_ptr<TMainForm> mMain;
    OptionsSink mSink;
    std::unique_ptr<TConfigForm> mConfig;
};
