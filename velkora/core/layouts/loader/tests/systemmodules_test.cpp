/*
 * Checks how SystemModules binds modules from the System folder of a LoaderTestHome. Each
 * parameterized case calls one bound procedure, with a test module either installed or missing. It
 * then checks success, the single error message reported through the callback, and that the module
 * is no longer loaded once the call returns. The WaitBox tests check a binding that instead stays
 * loaded from loadWaitBox() until releaseWaitBox().
 */
#include "loadertesthome.h"
#include "velkora/core/layouts/loader/systemmodules.h"

#include <gtest/gtest.h>

namespace {

enum class Module { Ident, NewPar };

struct BindingCase {
    const char *name;
    Module module;
    const char *installed; // the test module copied as the system module, or null
    const char *message;   // expected error message, or null
};

class SystemBinding : public ::testing::TestWithParam<BindingCase> {
protected:
    LoaderTestHome mHome;
    QStringList mMessages;
    // Declared after mHome and mMessages, so both exist when the modules object is built from the
    // home path and from a callback that appends every reported message.
    SystemModules mModules{mHome.path(), [this](const QString &m) { mMessages.append(m); }};
};

TEST_P(SystemBinding, LoadsForTheCallOnlyAndNamesTheModuleInItsErrors) {
    const BindingCase &c = GetParam();
    const QString file = c.module == Module::Ident ? "System/ident.so" : "System/NEWPAR.so";
    // With no installed module the path stays empty, and the case expects the missing-module
    // message.
    const QString path = c.installed ? mHome.install(c.installed, file) : QString();

    QString result;
    QStringList requests;
    const bool succeeded =
        c.module == Module::Ident
            ? mModules.identExecute("Тип счетчика", "Выберите", "*.mtr", 2, result)
            : mModules.setNewParameter("kx410v6_3.ini", "WIZARD", requests) != 0;

    // setNewParameter() counts as succeeding when it returns nonzero; a case must succeed exactly
    // when it expects no message.
    EXPECT_EQ(succeeded, c.message == nullptr);
    EXPECT_EQ(mMessages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    if (c.installed) {
        EXPECT_FALSE(LoaderTestHome::isLoaded(path));
    }
    if (succeeded) {
        // On success the Ident result, or the NewPar request list, must hold the call's arguments
        // joined by '|', e.g. "kx410v6_3.ini|WIZARD".
        EXPECT_EQ(c.module == Module::Ident ? QStringList{result} : requests,
                  QStringList{c.module == Module::Ident ? "Тип счетчика|Выберите|*.mtr|2"
                                                        : "kx410v6_3.ini|WIZARD"});
    }
}

// Three cases per module: nothing installed (SYSERR_010), tlenoclass.so installed (SYSERR_020) and
// tletest.so installed (no message); each expected error ends with the module named in brackets.
const BindingCase kBindings[] = {
    {"IdentMissing", Module::Ident, nullptr, "SYSERR_010\r\nСистемная ошибка!\r\n[Ident.dll]"},
    {"IdentWithoutEntry", Module::Ident, "tlenoclass.so",
     "SYSERR_020\r\nОшибка загрузки системной процедуры!\r\n[Ident.dll]"},
    {"IdentCalled", Module::Ident, "tletest.so", nullptr},
    {"NewParMissing", Module::NewPar, nullptr, "SYSERR_010\r\nСистемная ошибка!\r\n[NewPar.dll]"},
    {"NewParWithoutEntry", Module::NewPar, "tlenoclass.so",
     "SYSERR_020\r\nОшибка загрузки системной процедуры!\r\n[NewPar.dll]"},
    {"NewParCalled", Module::NewPar, "tletest.so", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Modules, SystemBinding, ::testing::ValuesIn(kBindings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WaitBoxBinding, MissingModuleMeansNoWaitBoxAndNoMessage) {
    LoaderTestHome home;
    QStringList messages;
    SystemModules modules(home.path(), [&](const QString &m) { messages.append(m); });
    modules.loadWaitBox();
    EXPECT_FALSE(modules.showWaitBox("Чтение", true));
    EXPECT_FALSE(modules.hideWaitBox());
    EXPECT_TRUE(messages.isEmpty());
}

TEST(WaitBoxBinding, StaysLoadedFromLoadToRelease) {
    LoaderTestHome home;
    const QString path = home.install("tletest.so", "System/WaitBox.so");
    // Any reported message fails the test.
    SystemModules modules(home.path(), [](const QString &) { FAIL(); });
    modules.loadWaitBox();
    EXPECT_TRUE(modules.showWaitBox("Чтение", true));
    EXPECT_TRUE(LoaderTestHome::isLoaded(path));
    EXPECT_TRUE(modules.hideWaitBox());
    modules.releaseWaitBox();
    EXPECT_FALSE(LoaderTestHome::isLoaded(path));
    EXPECT_FALSE(modules.showWaitBox("Чтение", true));
}

} // namespace
