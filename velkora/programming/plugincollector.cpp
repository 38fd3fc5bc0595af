/*
 * Looks up the collector plug-in on every call by going through the host's current plug-ins for a
 * file whose complete base name is DCU, ignoring case. It then reports readiness from that lookup,
 * or passes lines to the module's SetProgData entry. Nothing is cached, so each call reflects the
 * plug-ins loaded at that moment.
 */
#include "velkora/programming/plugincollector.h"

#include "plugins/contract/pluginexports.h"
#include "velkora/plugins/pluginhost.h"
#include "velkora/plugins/tpluginsmodule.h"

#include <QFileInfo>

namespace {

const char *const kEntry = "SetProgData";

} // namespace

const TPluginsModule *PluginCollector::module() const {
    const PluginHost *host = mHost ? mHost() : nullptr;
    if (!host)
        return nullptr;
    // completeBaseName drops only the last suffix, so DCU.dll and dcu.so both match but a.DCU.so
    // does not; the first match in the host's order wins.
    for (const std::unique_ptr<TPluginsModule> &plugin : host->plugins())
        if (QFileInfo(plugin->fileName())
                .completeBaseName()
                .compare(QLatin1String("DCU"), Qt::CaseInsensitive) == 0)
            return plugin.get();
    return nullptr;
}

CollectorHandOver::Readiness PluginCollector::readiness() const {
    const TPluginsModule *collector = module();
    if (!collector)
        return Readiness::NotLoaded;
    return collector->entry(kEntry) ? Readiness::Ready : Readiness::NoEntryPoint;
}

void PluginCollector::setProgData(bool newTemplate, const QStringList &lines) {
    const TPluginsModule *collector = module();
    // No module or no entry makes this call do nothing; the flag goes as 1 for a new template and
    // 0 for the current one.
    if (auto *entry =
            collector ? reinterpret_cast<TSetProgData>(collector->entry(kEntry)) : nullptr)
        entry(newTemplate ? 1 : 0, lines);
}
