// A plug-in for the host's tests, built in several forms (TESTPLUGIN_FORM): "a" a well-formed
// plug-in under "&Дополнительно" with two sub-items and three buttons (one a separator) that
// receives modem answers and exchange results; "b" a menu of its own (group 180) and a tool bar
// of its own; "nomenu" without SetMenu; "crash" crashing in GetTypeInfo; "hangs" and "exits"
// never finishing their initialisation or ending the process in it. What the host calls is
// appended to the file $TESTPLUGIN_LOG, one line each, prefixed with the form.
#include "plugins/contract/pluginexports.h"

#include <QFile>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

const char *form() {
    return TESTPLUGIN_FORM;
}

void note(const QByteArray &what) {
    QFile log(qEnvironmentVariable("TESTPLUGIN_LOG"));
    if (log.open(QIODevice::Append))
        log.write(QByteArray(form()) + ':' + what + '\n');
}

bool is(const char *name) {
    return qstrcmp(form(), name) == 0;
}

#if defined(TESTPLUGIN_INIT_HANGS)
// A library whose initialisation never ends.
__attribute__((constructor)) void hangWhileLoading() {
    for (;;)
        ::pause();
}
#elif defined(TESTPLUGIN_INIT_EXITS)
// A library whose initialisation ends the process with code 0.
__attribute__((constructor)) void exitWhileLoading() {
    std::exit(0);
}
#endif

} // namespace

PLUGIN_EXPORT void GetTypeInfo(TTypeInfo &info) {
    if (is("crash"))
        std::raise(SIGSEGV);
    info.ModuleName = form();
    info.Description = QByteArray("Test ") + form();
}

#ifndef TESTPLUGIN_NO_SETMENU
PLUGIN_EXPORT std::uint8_t SetMenu(std::uint8_t &group, std::int32_t &index,
                                   TMenuButtonInfo &info) {
    if (is("b")) {
        if (index > 1)
            return 0;
        group = 180;
        info.Caption = index == 0 ? "Test B" : "B item";
        info.ProcName = index == 0 ? "" : "Second";
        if (index == 0)
            index = 1;
        return 1;
    }
    switch (index) {
    case 0:
        info.Caption = "Test A";
        info.ProcName = "";
        index = 3; // the third sub-item is refused: the host skips it
        return 1;
    case 1:
        info.Caption = "First";
        info.ProcName = "First";
        info.ShortKey = 'T';
        info.Hint = "Short|Long hint";
        return 1;
    case 2:
        info.Caption = "Missing";
        info.ProcName = "NotExported";
        info.Enabled = 0;
        return 1;
    default:
        return 0;
    }
}
#endif

PLUGIN_EXPORT std::int16_t SetButton(std::int16_t &newBar, std::int32_t &index,
                                     TMenuButtonInfo &info) {
    if (is("b")) {
        if (index != 0)
            return 0;
        newBar = 1;
        info.Caption = "B";
        info.ProcName = "ModuleShow";
        return -1;
    }
    if (index == 0)
        index = 2;
    info.Caption = QByteArray("Btn") + QByteArray::number(index);
    info.ProcName = index == 1 ? QByteArray() : QByteArray("First");
    return -1;
}

PLUGIN_EXPORT void DestroyModule() {
    note("destroyed");
}

PLUGIN_EXPORT std::int16_t ModuleShow(const QByteArray &text, std::int32_t value) {
    note("show " + text + ' ' + QByteArray::number(value));
    return -1;
}

PLUGIN_EXPORT void SetDataBuffer(const QByteArray &data, const QStringList &failures) {
    QByteArray shown = data;
    shown.replace('\r', '|').replace('\n', '|');
    note("data " + shown + " failures " + QByteArray::number(failures.size()));
}

extern "C" __attribute__((visibility("default"))) void First() {
    note("first");
}

extern "C" __attribute__((visibility("default"))) void Second() {
    note("second");
}

#ifdef TESTPLUGIN_MODEM
PLUGIN_EXPORT void ModemAnswerData(const QByteArray &text) {
    note("modem " + text);
}
#endif
