#pragma once

#include "velkora/programming/collectorhandover.h"

#include <functional>

class PluginHost;
class TPluginsModule;

// The data-collector module among the plug-ins of the plug-in host: "Передать в шаблон УСД"
// hands the values to the SetProgData of the loaded module named DCU (DCU.dll in the layouts'
// terms, DCU.so here; file names compare without regard to case).
class PluginCollector : public CollectorHandOver {
public:
    // `host` gives the main window's plug-in host, or null once it is gone.
    explicit PluginCollector(std::function<const PluginHost *()> host) : mHost(std::move(host)) {}

    Readiness readiness() const override;
    void setProgData(bool newTemplate, const QStringList &lines) override;

private:
    // The loaded data-collector module, or null.
    const TPluginsModule *module() const;

    std::function<const PluginHost *()> mHost;
};
