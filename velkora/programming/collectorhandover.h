#pragma once

#include <QStringList>

// The hand-over of a programming window's values to the data-collector module's templates
// ("Передать в шаблон УСД"). The plug-in host provides it once the collector module DCU.dll can
// be loaded; without it the command answers that the module is not loaded.
class CollectorHandOver {
public:
    enum class Readiness {
        Ready,        // DCU.dll is loaded and exports SetProgData
        NotLoaded,    // no loaded module is named DCU.dll (ERR440)
        NoEntryPoint, // the module lacks SetProgData (ERR450)
    };
    virtual ~CollectorHandOver() = default;
    virtual Readiness readiness() const = 0;
    // SetProgData: `lines` to a new template (true) or to the current one (false). The module
    // copies what it keeps.
    virtual void setProgData(bool newTemplate, const QStringList &lines) = 0;
};
