/*
 * Connects the layout reader to the module table. Before any element is read, the reader hands the
 * stream header to a callback, and the callback loads the modules that the header names. It turns
 * each load outcome into either no error or a StreamError with offset 0.
 */
#include "velkora/core/layouts/loader/layoutloading.h"

StreamResult<Layout> loadLayout(QByteArrayView data, ModuleTable &modules) {
    return readLayout(data, [&](const TLEObject &header) -> std::optional<StreamError> {
        switch (modules.load(header.objectNames(), header.dllNames())) {
        case ModuleTable::Load::Loaded:
            return std::nullopt;
        case ModuleTable::Load::Failed:
            // The message joins the failure of each module, for example "a.dll: reason; b.dll:
            // reason".
            return StreamError{StreamError::Kind::ModulesNotLoaded, 0,
                               modules.failures().join(u"; ")};
        case ModuleTable::Load::FormatError:
            // A format error falls through to the MissingModuleName return below, which is also
            // where any other value would end up.
            break;
        }
        return StreamError{StreamError::Kind::MissingModuleName, 0, {}};
    });
}
