/*
 * Wraps what the data-collector module needs from the host program. Each callback wrapper looks
 * its export up by name at every call. When the export is missing and a parent widget is given,
 * the wrapper shows an error first. The wrapper then returns false, so callers can tell a missing
 * export from the callback's own result. The wait-box library is opened on first use and its
 * handle is kept for later calls. The Graph plug-in is used only if the program has already loaded
 * it. A single help browser is shared by all callers and is rebuilt after it has been closed.
 */
#include "dcu/dcuhost.h"

#include "common/cp1251.h"
#include "common/pathci.h"
#include "dcu/templates/dcumessages.h"
#include "sysmods/contract/sysmodexporttypes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include <dlfcn.h>

namespace dcuhost {

namespace {

// A null parent gives a silent lookup. The progress calls below use the plain lookup and also stay
// silent.
template <typename Fn> Fn callback(QWidget *parent, const char *name) {
    const Fn fn = hostCallback<Fn>(name);
    if (!fn && parent)
        error(parent, dcumessages::notSupported(QString::fromLatin1(name)));
    return fn;
}

// The handle is cached only once dlopen succeeds. A failed open is tried again on the next
// wait-box call. RTLD_LOCAL keeps the library's symbols out of the global lookup, so they are
// reached only through dlsym on this handle.
void *waitBoxModule() {
    static void *handle = nullptr;
    if (!handle) {
        const QString path = pathci::resolve(programFolder(), QStringLiteral("System/WaitBox.so"));
        handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
    }
    return handle;
}

// The QPointer becomes null when the browser deletes itself on close (WA_DeleteOnClose), so
// showHelp then builds a new one.
QPointer<QTextBrowser> gHelp;

} // namespace

// A variable that is set but empty counts as unset, because qEnvironmentVariable returns an empty
// string for it.
QString programFolder() {
    const QString home = qEnvironmentVariable("VELKORA_HOME");
    return home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
}

void *moduleHandle() {
    return pluginModuleHandle();
}

// The return value only says the callback exists. `started` is written only in that case and is
// true for any nonzero result.
bool readDevice(QWidget *parent, bool &started) {
    const auto fn = callback<TInt_ReadDevice>(parent, "Int_ReadDevice");
    if (!fn)
        return false;
    started = fn(moduleHandle(), 0) != 0;
    return true;
}

bool autoProgDcu(QWidget *parent, const QStringList &lines) {
    const auto fn = callback<TInt_AutoProgDCU>(parent, "Int_AutoProgDCU");
    if (!fn)
        return false;
    // The callback's own result is ignored, so true means only that the export was found and
    // called.
    fn(moduleHandle(), &lines, -1);
    return true;
}

// `missing` is set before anything else, so a false return with `missing` false means the callback
// returned 0. The callback fills a local list, and the caller's `lines` changes only on success.
bool loadBuffer(QWidget *parent, QStringList &lines, bool &missing) {
    const auto fn = callback<TInt_LoadBuffer>(parent, "Int_LoadBuffer");
    missing = !fn;
    if (!fn)
        return false;
    QStringList copy;
    QStringList *list = &copy;
    if (fn(moduleHandle(), list) == 0)
        return false;
    lines = copy;
    return true;
}

bool showReport(QWidget *parent, const QString &meterType, const QStringList &lines) {
    const auto fn = callback<TInt_ShowReport>(parent, "Int_ShowReport");
    if (!fn)
        return false;
    fn(moduleHandle(), cp1251::encodeOrReplace(meterType), &lines);
    return true;
}

void setProgress(int min, int max, int step, int position) {
    if (const auto fn = hostCallback<TInt_SetProgress>("Int_SetProgress"))
        fn(min, max, step, position);
}

// Calls the step callback with 1. A missing export is ignored without a message.
void hideProgress() {
    if (const auto fn = hostCallback<TInt_StepProgress>("Int_StepProgress"))
        fn(1);
}

// A missing library or a missing export both leave the call without effect and without a message.
void showWaitBox(const QString &message) {
    if (void *module = waitBoxModule())
        if (const auto fn = reinterpret_cast<TShowWaitBox>(::dlsym(module, "ShowWaitBox")))
            fn(moduleHandle(), message, true);
}

void hideWaitBox() {
    if (void *module = waitBoxModule())
        if (const auto fn = reinterpret_cast<THideWaitBox>(::dlsym(module, "HideWaitBox")))
            fn();
}

void showGraph(QWidget *parent, const QString &meterType, const QString &block) {
    const QString path = pathci::resolve(programFolder(), QStringLiteral("Plugin/Graph.so"));
    // The file is checked first. RTLD_NOLOAD then returns a handle only if the program already has
    // the plug-in loaded, and never loads it here.
    void *graph = QFileInfo::exists(path)
                      ? ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD)
                      : nullptr;
    if (!graph) {
        error(parent, dcumessages::kGraphMissing);
        return;
    }
    // RTLD_NOLOAD only found the plug-in the program loaded; its reference goes back at once.
    ::dlclose(graph);
    const auto show = reinterpret_cast<TModuleShow>(::dlsym(graph, "ModuleShow"));
    const auto data = reinterpret_cast<TSetGraphData>(::dlsym(graph, "SetGraphData"));
    if (!show || !data) {
        error(parent, dcumessages::kGraphExportMissing);
        return;
    }
    // A zero result from ModuleShow counts as a failed start, and the block is then not sent.
    if (show(cp1251::encodeOrReplace(meterType), 0) == 0) {
        error(parent, dcumessages::kGraphStartFailed);
        return;
    }
    QCoreApplication::processEvents();
    data(cp1251::encodeOrReplace(block));
}

// exec blocks until the box is dismissed. The object name lets code that searches widgets by name
// find the box.
void error(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("DcuErrorBox"));
    box.exec();
}

bool question(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Внимание"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("DcuQuestionBox"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // Only the Yes button gives true. Any other way of closing the box gives false.
    return box.exec() == QMessageBox::Yes;
}

void showHelp(QWidget *parent, const QString &topic, bool fromDialog) {
    const QString folder = programFolder();
    const QString path = pathci::resolve(folder, QStringLiteral("Help/dcu.html"));
    // The message shows the unresolved folder plus "/Help/dcu.html", not the path pathci::resolve
    // looked for. `fromDialog` chooses between the two texts.
    if (!QFileInfo::exists(path)) {
        const QString shown = folder + QStringLiteral("/Help/dcu.html");
        error(parent,
              fromDialog ? dcumessages::helpMissing(shown) : dcumessages::helpFileMissing(shown));
        return;
    }
    if (!gHelp) {
        gHelp = new QTextBrowser;
        gHelp->setObjectName(QStringLiteral("DcuHelpBrowser"));
        gHelp->setAttribute(Qt::WA_DeleteOnClose);
        gHelp->setWindowTitle(QStringLiteral("Справка - Работа с УСД4100"));
        gHelp->resize(640, 480);
    }
    // For topic "read" the source becomes the file URL of dcu.html with fragment "#read". An empty
    // topic opens the page at its top.
    QUrl url = QUrl::fromLocalFile(path);
    if (!topic.isEmpty())
        url.setFragment(topic);
    gHelp->setSource(url);
    gHelp->show();
    gHelp->raise();
}

void closeHelp() {
    // Does nothing when no browser exists, since the QPointer then holds null and deleting null
    // has no effect.
    delete gHelp.data();
}

} // namespace dcuhost
