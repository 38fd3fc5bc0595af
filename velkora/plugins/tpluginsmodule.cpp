/*
 * Holds one dlopen handle per plug-in: exports are looked up by name in it, and it is closed when
 * the module is destroyed.
 */
#include "velkora/plugins/tpluginsmodule.h"

#include <QToolBar>

#include <dlfcn.h>

TPluginsModule::TPluginsModule(void *handle, QString fileName)
    : mHandle(handle), mFileName(std::move(fileName)) {}

TPluginsModule::~TPluginsModule() {
    if (mHandle)
        ::dlclose(mHandle);
}

void *TPluginsModule::entry(const char *name) const {
    return mHandle ? ::dlsym(mHandle, name) : nullptr;
}
