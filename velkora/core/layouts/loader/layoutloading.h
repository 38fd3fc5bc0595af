#pragma once

#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/layouts/stream/layoutreader.h"

#include <QByteArrayView>

// Reads a layout stream whole, loading the element modules that its header names before any
// element is read. Fails with ModulesNotLoaded when a module could not be loaded (the builders
// show ModuleTable::loadFailureMessage()), with MissingModuleName when the header lists a class
// without a module file, or with the read error; nothing read is kept then.
StreamResult<Layout> loadLayout(QByteArrayView data, ModuleTable &modules);
