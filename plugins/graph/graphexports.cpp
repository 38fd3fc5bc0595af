// The exports of the load-profile plug-in Graph: its menu item, ModuleShow (a window for a meter
// type, or for the program's data buffer when no type is given) and SetGraphData (the data block
// whose profile the last window shows).
#include "common/cp1251.h"
#include "common/moduleversion.h"
#include "plugins/contract/pluginexports.h"
#include "plugins/contract/pluginrecords.h"
#include "tgraphform.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>

VELKORA_MODULE_VERSION(VELKORA_VERSION)

namespace {

QString home() {
    const QString folder = qEnvironmentVariable("VELKORA_HOME");
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

QList<QPointer<TGraphForm>> &windows() {
    static QList<QPointer<TGraphForm>> list;
    return list;
}

} // namespace

PLUGIN_EXPORT void GetTypeInfo(TTypeInfo &info) {
    pluginrecords::describe(info, "Graph", "Профиль нагрузки");
}

PLUGIN_EXPORT std::uint8_t SetMenu(std::uint8_t &, std::int32_t &index, TMenuButtonInfo &info) {
    if (index != 0)
        return 0;
    pluginrecords::showItem(info, "&Профиль нагрузки", 'G',
                            "Профиль нагрузки|Профиль нагрузки из буфера данных");
    return 1;
}

PLUGIN_EXPORT std::int16_t ModuleShow(const QByteArray &meterType, std::int32_t) {
    QString type = cp1251::decode(meterType);
    QStringList lines;
    if (type.isEmpty()) {
        // From the program's menu: the profile in the data buffer of the last full read.
        QByteArray bufferType;
        QByteArray id;
        if (const auto typeIdent = hostCallback<TInt_TypeIdent>("Int_TypeIdent"))
            typeIdent(bufferType, id);
        type = cp1251::decode(bufferType);
        QStringList *shared = &lines;
        if (const auto load = hostCallback<TInt_LoadBuffer>("Int_LoadBuffer"))
            load(pluginModuleHandle(), shared);
    }
    TGraphForm *form = TGraphForm::open(home(), type);
    windows().append(form);
    if (meterType.isEmpty())
        form->showLines(lines);
    return -1;
}

PLUGIN_EXPORT void SetGraphData(const QByteArray &block) {
    if (TGraphForm *form = TGraphForm::current())
        form->showBlock(cp1251::decode(block));
}

PLUGIN_EXPORT void DestroyModule() {
    // The windows go before the library that drew them is unloaded.
    for (const QPointer<TGraphForm> &form : windows()) {
        if (!form)
            continue;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            delete frame;
        else
            delete form.data();
    }
    windows().clear();
}
