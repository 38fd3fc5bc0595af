/*
 * Loads shared libraries from the Plugin folder below the home folder and wires each into the main
 * window's menus and tool bars. loadAll canonicalises the folder and rejects files that lie
 * outside it or have unsafe ownership. load() then probes the library in a child process, and only
 * after that dlopens it in the program under a PluginCallGuard, reads its exports and records it
 * in mPlugins. buildMenus and buildButtons ask SetMenu and SetButton for item 0, whose returned
 * index is the count of further items, then query items 1 to count. Each item keeps its file and
 * procedure name so click can look the export up again. The constructor makes this host the one
 * current() returns, and the destructor unloads last to first.
 */
#include "velkora/plugins/pluginhost.h"

#include "common/cp1251.h"
#include "common/moduleversion.h"
#include "common/pathci.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/plugins/pluginmessages.h"
#include "velkora/plugins/pluginprobe.h"
#include "velkora/plugins/tkxcontrols.h"
#include "velkora/plugins/tpluginsmodule.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>

#include <dlfcn.h>

namespace {

// The host that current() returns: set by each constructor, and cleared only by the destructor of
// the host it still points to.
PluginHost *gCurrent = nullptr;

constexpr int kSeparatorWidth = 9;

// Captions, hints and descriptions come from plug-ins as Windows-1251 bytes.
QString text(const QByteArray &bytes) {
    return cp1251::decode(bytes);
}

QString versionOf(void *handle) {
    using Version = const char *(*)();
    // A library without the version export gets an empty version rather than being rejected.
    const auto version = reinterpret_cast<Version>(::dlsym(handle, VELKORA_MODULE_VERSION_EXPORT));
    return version ? QString::fromLatin1(version()) : QString();
}

// The short part of a hint shows as tool tip, the long part in the status bar.
void applyHint(QAction *action, const QString &hint) {
    // "Open|Opens a file" gives tool tip "Open" and status tip "Opens a file"; without '|',
    // indexOf gives -1, left(-1) is the whole hint, and the status tip is the whole hint too.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// Accepted yields an empty reason, which load() and loadAll read as success.
QString reasonOf(const PluginProbe &probe) {
    switch (probe.result) {
    case PluginProbe::Result::NotLoadable:
        return QStringLiteral("не загружается (") + probe.detail + QLatin1Char(')');
    case PluginProbe::Result::NotAPlugin:
        return QStringLiteral("нет функции ") + probe.detail;
    case PluginProbe::Result::Crashed:
        return QStringLiteral("аварийное завершение при загрузке (") + probe.detail +
               QLatin1Char(')');
    case PluginProbe::Result::Exited:
        return QStringLiteral("завершает программу при загрузке (") + probe.detail +
               QLatin1Char(')');
    case PluginProbe::Result::TimedOut:
        return QStringLiteral("не ответил при загрузке за ") + probe.detail + QStringLiteral(" с");
    case PluginProbe::Result::Accepted:
        break;
    }
    return {};
}

// The picture "B<k>" of a plug-in library: its resource :/Plugin/<library>/B<k>, with olive
// (128, 128, 0) transparent as the library's pictures are drawn.
QIcon buttonPicture(const QString &fileName, int index) {
    // baseName drops the folder and every suffix: file "…/Plugin/report.so" with index 2 gives
    // ":/Plugin/report/B2".
    const QString path =
        QStringLiteral(":/Plugin/%1/B%2").arg(QFileInfo(fileName).baseName()).arg(index);
    QPixmap pixmap(path);
    // With no such resource the icon is null, and makeButton then shows the caption instead.
    if (pixmap.isNull())
        return {};
    pixmap.setMask(pixmap.createMaskFromColor(QColor(128, 128, 0)));
    return QIcon(pixmap);
}

} // namespace

PluginHost::PluginHost(PluginHostFrame frame, QObject *parent)
    : QObject(parent), mFrame(std::move(frame)) {
    gCurrent = this;
    receiveExchangeResults();
}

PluginHost::~PluginHost() {
    // Plug-ins get DestroyModule while gCurrent still points here, so callbacks they make during
    // it still reach this host.
    unloadAll();
    if (mFrame.exchange)
        mFrame.exchange->setPluginReceivers({});
    // A newer host may already have replaced this one; it is left current.
    if (gCurrent == this)
        gCurrent = nullptr;
}

PluginHost *PluginHost::current() {
    return gCurrent;
}

QString PluginHost::pluginFolder() const {
    return pathci::resolve(mFrame.home, QStringLiteral("Plugin"));
}

void PluginHost::loadAll() {
    // Reset so that only a plug-in loaded in this pass can become the modem receiver.
    mModemReceiver = -1;
    const QString folder = pluginFolder();
    // An empty canonical path means the folder does not exist; nothing is loaded and no message is
    // shown.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty())
        return;
    QStringList skipped;
    // Case-insensitive name order is the load order, so it also orders the menu items and decides
    // which modem-answering plug-in is kept as receiver.
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.so")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        // A link may not lead a library from elsewhere into the program.
        const QString real = file.canonicalFilePath();
        QString reason;
        // A link "a.so" pointing to "/tmp/x.so" resolves to parent "/tmp", which differs from the
        // folder, so it is skipped; a dangling link has an empty canonical path and is skipped
        // too.
        if (real.isEmpty() || QFileInfo(real).absolutePath() != realFolder)
            reason = QStringLiteral("файл вне папки Plugin");
        else
            reason = unsafePluginFile(real, realFolder);
        // Ownership is checked only for files inside the folder, and loading only after both
        // checks pass; the first failing step gives the reason.
        if (reason.isEmpty())
            reason = load(real);
        if (!reason.isEmpty())
            skipped.append(file.fileName() + QStringLiteral(": ") + reason);
    }
    // All skipped libraries are reported in one ERR710 message, one line each.
    if (!skipped.isEmpty())
        error(pluginmessages::pluginsSkipped(skipped.join(QStringLiteral("\r\n"))));
}

QString PluginHost::load(const QString &path) {
    // The library's static initialisers, GetTypeInfo, SetMenu and SetButton first run in a child,
    // so a crash, hang or exit there does not end the program.
    const PluginProbe probe = probePlugin(path, mProbeTimeoutMs);
    if (!probe.accepted())
        return reasonOf(probe);
    // The guard lasts until load returns, covering dlopen and the plug-in calls made by buildMenus
    // and buildButtons; an exit() inside them reports this path.
    const PluginCallGuard guard(path);
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // The probe passing does not guarantee the dlopen here succeeds; dlerror is read at once for
    // the detail.
    if (!handle)
        return reasonOf({PluginProbe::Result::NotLoadable, QString::fromLocal8Bit(::dlerror())});
    auto plugin = std::make_unique<TPluginsModule>(handle, path);
    plugin->getTypeInfo = reinterpret_cast<TGetTypeInfo>(plugin->entry("GetTypeInfo"));
    // Returning here drops the record, which is never added to mPlugins.
    if (!plugin->getTypeInfo)
        return reasonOf({PluginProbe::Result::NotAPlugin, QStringLiteral("GetTypeInfo")});
    plugin->getTypeInfo(plugin->info);
    // The splash row is added as soon as GetTypeInfo has filled the description, before SetMenu is
    // looked up.
    if (mFrame.splashRow)
        mFrame.splashRow(QFileInfo(path).fileName(), versionOf(handle),
                         text(plugin->info.Description));
    plugin->setMenu = reinterpret_cast<TSetMenu>(plugin->entry("SetMenu"));
    if (!plugin->setMenu)
        return reasonOf({PluginProbe::Result::NotAPlugin, QStringLiteral("SetMenu")});
    // SetButton, DestroyModule and ModemAnswerData are optional; each is checked for null where it
    // is used.
    plugin->setButton = reinterpret_cast<TPluginSetButton>(plugin->entry("SetButton"));
    plugin->destroyModule = reinterpret_cast<TDestroyModule>(plugin->entry("DestroyModule"));
    plugin->modemAnswerData = reinterpret_cast<TModemAnswerData>(plugin->entry("ModemAnswerData"));
    mPlugins.push_back(std::move(plugin));
    // The record lives on the heap behind its unique_ptr, so this reference stays valid when
    // mPlugins later grows.
    TPluginsModule &accepted = *mPlugins.back();
    if (accepted.modemAnswerData)
        mModemReceiver = int(mPlugins.size()) - 1;
    buildMenus(accepted);
    buildButtons(accepted);
    return {};
}

void PluginHost::unloadAll() {
    // Popping from the back destroys plug-ins in reverse load order, each after its own
    // DestroyModule.
    while (!mPlugins.empty()) {
        if (mPlugins.back()->destroyModule)
            mPlugins.back()->destroyModule();
        mPlugins.pop_back();
    }
    mModemReceiver = -1;
}

// A null module never matches, not even a record whose handle is null.
TPluginsModule *PluginHost::pluginOf(void *module) const {
    for (const auto &plugin : mPlugins)
        if (module && plugin->handle() == module)
            return plugin.get();
    return nullptr;
}

QList<PluginAboutRow> PluginHost::aboutRows() const {
    QList<PluginAboutRow> rows;
    for (const auto &plugin : mPlugins)
        rows.append({QFileInfo(plugin->fileName()).fileName(), versionOf(plugin->handle()),
                     text(plugin->info.Description)});
    return rows;
}

// Menus.

QMenu *PluginHost::topMenuOfGroup(int group) const {
    // The add group goes to addMenu when the frame has one; otherwise it is looked up in the menu
    // bar like any other group.
    if (group == kPluginMenuGroupAdd && mFrame.addMenu)
        return mFrame.addMenu;
    if (!mFrame.menuBar)
        return nullptr;
    for (QAction *top : mFrame.menuBar->actions()) {
        // Only top-level menus tagged with "groupIndex" can be found, either by the main window or
        // by buildMenus for a plug-in's own menu.
        const QVariant index = top->property("groupIndex");
        if (top->menu() && index.isValid() && index.toInt() == group)
            return top->menu();
    }
    return nullptr;
}

TKXMenuItem *PluginHost::makeMenuItem(TPluginsModule &plugin, const TMenuButtonInfo &info,
                                      int index) {
    auto *item = new TKXMenuItem(mFrame.frame);
    plugin.menuItems.append(item);
    // '$' or 0 means no shortcut; otherwise the key is Ctrl+Alt plus the uppercased letter, so 'r'
    // gives Ctrl+Alt+R.
    if (info.ShortKey != '$' && info.ShortKey != 0)
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT |
                                       QChar::fromLatin1(info.ShortKey).toUpper().unicode()));
    item->setText(text(info.Caption));
    applyHint(item, text(info.Hint));
    item->setEnabled(info.Enabled != 0);
    item->mFileName = plugin.fileName();
    item->mProcName = text(info.ProcName);
    item->mModuleHandle = reinterpret_cast<quintptr>(plugin.handle());
    item->mButtonNumber = index;
    // The lambda passes file and procedure names, so click looks the export up by name on each
    // trigger.
    connect(item, &QAction::triggered, this,
            [this, item] { click(item->mFileName, item->mProcName); });
    return item;
}

void PluginHost::buildMenus(TPluginsModule &plugin) {
    // SetMenu works in and out: the host passes the add group and index 0, and the plug-in may
    // change the group and returns its sub-item count in index, e.g. group 3, index 2 leads to
    // queries for items 1 and 2.
    std::uint8_t group = kPluginMenuGroupAdd;
    std::int32_t index = 0;
    TMenuButtonInfo info;
    // When SetMenu refuses item 0, the plug-in gets no menu at all.
    if (!plugin.setMenu(group, index, info))
        return;
    // A negative count is treated as zero.
    const int count = std::max(0, index);
    QMenu *parent = nullptr;
    // The head item joins the existing menu, and becomes a submenu only when there are sub-items.
    if (QMenu *top = topMenuOfGroup(group)) {
        TKXMenuItem *item = makeMenuItem(plugin, info, 0);
        top->addAction(item);
        if (count > 0) {
            parent = new QMenu(mFrame.frame);
            item->setMenu(parent);
        }
    } else if (mFrame.menuBar) {
        // A menu of its own among the top-level menus, placed by its group index.
        auto *menu = new TKXMenuItem(mFrame.frame);
        plugin.menuItems.append(menu);
        menu->setText(text(info.Caption));
        applyHint(menu, text(info.Hint));
        menu->setEnabled(info.Enabled != 0);
        // The tag lets later plug-ins asking for the same group find this menu through
        // topMenuOfGroup and add their items to it.
        menu->setProperty("groupIndex", int(group));
        menu->mFileName = plugin.fileName();
        menu->mModuleHandle = reinterpret_cast<quintptr>(plugin.handle());
        parent = new QMenu(mFrame.frame);
        menu->setMenu(parent);
        QAction *before = nullptr;
        // Inserting before the first top menu of a higher group keeps the bar ordered by group;
        // with none found, before stays null and insertAction appends.
        for (QAction *top : mFrame.menuBar->actions()) {
            const QVariant topGroup = top->property("groupIndex");
            if (topGroup.isValid() && topGroup.toInt() > group) {
                before = top;
                break;
            }
        }
        mFrame.menuBar->insertAction(before, menu);
    }
    // parent is null when no menu was found or made, so no sub-items are asked for.
    for (int k = 1; k <= count && parent; ++k) {
        index = k;
        // A fresh info for each query keeps fields from the previous item out when the plug-in
        // fills only some.
        info = TMenuButtonInfo();
        // A refused item is skipped, but the following items keep their own numbers k.
        if (plugin.setMenu(group, index, info))
            parent->addAction(makeMenuItem(plugin, info, k));
    }
}

// Tool buttons.

QToolBar *PluginHost::ownBar(TPluginsModule &plugin) {
    auto *bar = new QToolBar(mFrame.frame);
    // "report.so" gives the object name "reportToolBar".
    bar->setObjectName(QFileInfo(plugin.fileName()).baseName() + QStringLiteral("ToolBar"));
    bar->setProperty("moduleHandle", reinterpret_cast<quintptr>(plugin.handle()));
    if (mFrame.controlBar)
        mFrame.controlBar->addWidget(bar);
    plugin.ownBar = bar;
    return bar;
}

void PluginHost::makeButton(TPluginsModule &plugin, QToolBar *bar, const TMenuButtonInfo &info,
                            int index) {
    auto *button = new TKXToolButton(bar);
    plugin.buttons.append(button);
    button->setAutoRaise(true);
    // An empty ProcName makes a disabled button nine pixels wide with no action, used as a
    // separator.
    if (info.ProcName.isEmpty()) {
        button->setFixedWidth(kSeparatorWidth);
        button->setEnabled(false);
        bar->addWidget(button);
        return;
    }
    auto *action = new QAction(button);
    action->setText(text(info.Caption));
    applyHint(action, text(info.Hint));
    const QIcon picture = buttonPicture(plugin.fileName(), index);
    if (!picture.isNull())
        action->setIcon(picture);
    button->setDefaultAction(action);
    // Text-only only when there is a caption and no picture; otherwise the button shows the icon
    // only.
    button->setToolButtonStyle(info.Caption.isEmpty() || !picture.isNull()
                                   ? Qt::ToolButtonIconOnly
                                   : Qt::ToolButtonTextOnly);
    button->setEnabled(info.Enabled != 0);
    button->mFileName = plugin.fileName();
    button->mProcName = text(info.ProcName);
    button->mModuleHandle = reinterpret_cast<quintptr>(plugin.handle());
    button->mButtonNumber = index;
    // "report.so" with index 3 gives "reportButton3".
    button->setObjectName(QFileInfo(plugin.fileName()).baseName() +
                          QStringLiteral("Button%1").arg(index));
    connect(action, &QAction::triggered, this,
            [this, button] { click(button->mFileName, button->mProcName); });
    bar->addWidget(button);
}

void PluginHost::buildButtons(TPluginsModule &plugin) {
    if (!plugin.setButton)
        return;
    std::int16_t newBar = 0;
    std::int32_t index = 0;
    TMenuButtonInfo info;
    if (!plugin.setButton(newBar, index, info))
        return;
    const int count = std::max(0, index);
    // A non-zero newBar gives the plug-in its own bar inside controlBar; otherwise the shared
    // addToolBar is used, and with neither there are no buttons.
    QToolBar *bar = newBar ? ownBar(plugin) : mFrame.addToolBar;
    if (!bar)
        return;
    // Unlike the menu head item, item 0 always becomes a button.
    makeButton(plugin, bar, info, 0);
    for (int k = 1; k <= count; ++k) {
        index = k;
        info = TMenuButtonInfo();
        // The plug-in may overwrite newBar on each call, so it gets a copy; the bar chosen by the
        // first answer stays.
        std::int16_t again = newBar;
        if (plugin.setButton(again, index, info))
            makeButton(plugin, bar, info, k);
    }
}

void PluginHost::click(const QString &fileName, const QString &procName) {
    // Recorded before any check, so the last click is known even when it calls nothing.
    mLastFile = fileName;
    mLastProc = procName;
    if (procName.isEmpty())
        return;
    void *entry = nullptr;
    // There is no break: if several records share the file name, the last one's lookup wins. The
    // name is encoded to Windows-1251 to match the export names.
    for (const auto &plugin : mPlugins)
        if (plugin->fileName() == fileName)
            entry = plugin->entry(cp1251::encodeOrReplace(procName).constData());
    // No loaded plug-in with that file, or no such export in it, gives ERR160.
    if (!entry) {
        error(pluginmessages::kProcedureMissing);
        return;
    }
    // ModuleShow takes arguments and is called with empty bytes and 0; every other procedure takes
    // none.
    if (procName == QLatin1String("ModuleShow"))
        reinterpret_cast<TModuleShow>(entry)(QByteArray(), 0);
    else
        reinterpret_cast<TClickProc>(entry)();
}

void PluginHost::enableItems(void *module, const QByteArray &menuFlags,
                             const QByteArray &buttonFlags) {
    TPluginsModule *plugin = pluginOf(module);
    if (!plugin)
        return;
    // Item i is enabled only when byte i is '1'; a shorter string disables the rest, so "101" with
    // four buttons gives on, off, on, off.
    const auto on = [](const QByteArray &flags, qsizetype i) {
        return i < flags.size() && flags[i] == '1';
    };
    // Flag positions follow creation order: for buttons, separators count too, and for menus the
    // head item is position 0.
    for (qsizetype i = 0; i < plugin->buttons.size(); ++i) {
        auto *button = static_cast<TKXToolButton *>(plugin->buttons[i].data());
        // The QPointer is null once its widget has been destroyed.
        if (!button)
            continue;
        // The button follows its action: both change.
        if (QAction *action = button->defaultAction())
            action->setEnabled(on(buttonFlags, i));
        button->setEnabled(on(buttonFlags, i));
    }
    for (qsizetype i = 0; i < plugin->menuItems.size(); ++i)
        if (QAction *item = plugin->menuItems[i])
            item->setEnabled(on(menuFlags, i));
}

void PluginHost::error(const QString &message) const {
    // Without an errorBox hook, errors are dropped silently.
    if (mFrame.errorBox)
        mFrame.errorBox(message);
}
