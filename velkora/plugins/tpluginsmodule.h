#pragma once

#include "plugins/contract/pluginexports.h"

#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QToolBar;
class QWidget;

// One accepted plug-in: what it said of itself, its entry points, the controls made for it (in
// creation order; the main window owns them) and its library.
class TPluginsModule {
public:
    // Takes over `handle` (dlopen) of the library at `fileName`.
    TPluginsModule(void *handle, QString fileName);
    // Unloads the library; the controls stay with the main window.
    ~TPluginsModule();
    TPluginsModule(const TPluginsModule &) = delete;
    TPluginsModule &operator=(const TPluginsModule &) = delete;

    void *handle() const { return mHandle; }
    const QString &fileName() const { return mFileName; }
    // An export of the library by name, or null.
    void *entry(const char *name) const;

    TTypeInfo info;
    TSetMenu setMenu = nullptr;
    TPluginSetButton setButton = nullptr;
    TGetTypeInfo getTypeInfo = nullptr;
    TDestroyModule destroyModule = nullptr;
    TModemAnswerData modemAnswerData = nullptr;
    // Separators included; guarded, since the main window may delete them first.
    QList<QPointer<QWidget>> buttons;
    QList<QPointer<QAction>> menuItems;
    // A tool bar made for this plug-in alone (new-bar), or null.
    QPointer<QToolBar> ownBar;

private:
    void *mHandle;
    QString mFileName;
};
