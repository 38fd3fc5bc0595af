#pragma once

#include "common/cp1251.h"
#include "plugins/contract/pluginexports.h"

// The records every plug-in fills alike: who it is (GetTypeInfo) and a menu item or tool button
// that opens its window through ModuleShow. Texts are given in UTF-8 and handed over in
// Windows-1251, as the program reads them.
namespace pluginrecords {

inline QByteArray text(const char *utf8) {
    return cp1251::encodeOrReplace(QString::fromUtf8(utf8));
}

inline void describe(TTypeInfo &info, const char *module, const char *description) {
    info.HostName = "Velkora";
    info.ModuleName = module;
    info.Description = text(description);
    info.Reserved.clear();
    info.Company = text("Дорван");
    info.Author = text("Velkora, 2026");
}

// An item calling ModuleShow; an empty caption (a tool button's) shows the button's picture.
inline void showItem(TMenuButtonInfo &info, const char *caption, char shortKey, const char *hint) {
    info.Caption = text(caption);
    info.ProcName = "ModuleShow";
    info.ShortKey = shortKey;
    info.Hint = text(hint);
    info.Enabled = 1;
}

} // namespace pluginrecords
