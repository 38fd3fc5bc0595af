/*
 * Tests ModuleTable and loadLayout against real shared libraries copied into a temporary home.
 * Each test gets a fresh fixture with tletest.so and tlenoclass.so in Components. It checks
 * loading, skipping repeated loads, failures, freeing, file-name rules, calls through entry points
 * and loading a layout.
 */
#include "loadertesthome.h"
#include "velkora/core/layouts/loader/layoutloading.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include "elements/contract/tleclassregistry.h"

#include <gtest/gtest.h>

namespace {

using Load = ModuleTable::Load;

class ModuleLoading : public ::testing::Test {
protected:
    void SetUp() override {
        mTestModule = mHome.install("tletest.so", "Components/tletest.so");
        mNoClassModule = mHome.install("tlenoclass.so", "Components/tlenoclass.so");
    }

    LoaderTestHome mHome;
    QString mTestModule;
    QString mNoClassModule;
    // This member is declared after mHome, so the table is built from a home folder that already
    // exists.
    ModuleTable mTable{mHome.path()};
};

TEST_F(ModuleLoading, LoadsTheNamedModuleAndKeysItByItsExactClassName) {
    EXPECT_EQ(mTable.load({"TLETest"}, {"tletest.dll"}), Load::Loaded);
    ASSERT_EQ(mTable.count(), 1);
    EXPECT_EQ(mTable.at(0).fileName(), "tletest.dll");
    EXPECT_EQ(mTable.at(0).className(), "TLETest");
    EXPECT_TRUE(TLEClassRegistry::contains("TLETest"));
    EXPECT_EQ(mTable.find("TLETest"), 0);
    // A different letter case is not a match.
    EXPECT_EQ(mTable.find("TLEtest"), -1);
    EXPECT_EQ(mTable.find("TLEOther"), -1);
}

TEST_F(ModuleLoading, SecondLayoutOfATypeLoadsNothing) {
    ASSERT_EQ(mTable.load({"TLETest"}, {"tletest.dll"}), Load::Loaded);
    // After the first load the class is registered, so load() skips it and opens nothing.
    EXPECT_EQ(mTable.load({"TLETest"}, {"tletest.dll"}), Load::Loaded);
    EXPECT_EQ(mTable.count(), 1);
}

TEST_F(ModuleLoading, MissingModuleFailsTheLoadButTheOthersAreLoaded) {
    // The missing module does not stop tletest.dll from loading, and the result is still Failed.
    EXPECT_EQ(mTable.load({"TLEGone", "TLETest"}, {"tlegone.dll", "tletest.dll"}), Load::Failed);
    EXPECT_EQ(mTable.count(), 1);
    EXPECT_EQ(mTable.find("TLETest"), 0);
    ASSERT_EQ(mTable.failures().size(), 1);
    EXPECT_TRUE(mTable.failures().at(0).startsWith("tlegone.dll: "));
}

TEST_F(ModuleLoading, ModuleWithoutGetDllClassIsReleasedAndNotListed) {
    EXPECT_EQ(mTable.load({"TLENoClass"}, {"tlenoclass.dll"}), Load::Failed);
    EXPECT_EQ(mTable.count(), 0);
    // Without GetDllClass the library must be closed again, and its class unregistered.
    EXPECT_FALSE(LoaderTestHome::isLoaded(mNoClassModule));
    EXPECT_FALSE(TLEClassRegistry::contains("TLENoClass"));
}

TEST_F(ModuleLoading, ObjectNameBeyondDllNameIsAFormatError) {
    // TLEOther is at index 1, but DLLName has only one entry. In the next call, TLEOther maps to
    // tletest.dll, which is already open, and TLETest is skipped as registered.
    EXPECT_EQ(mTable.load({"TLETest", "TLEOther"}, {"tletest.dll"}), Load::FormatError);
    // A registered class needs no module file name.
    EXPECT_EQ(mTable.load({"TLEOther", "TLETest"}, {"tletest.dll"}), Load::Loaded);
}

TEST_F(ModuleLoading, FreesLastToFirstUnregisteringTheClasses) {
    ASSERT_EQ(mTable.load({"TLETest"}, {"tletest.dll"}), Load::Loaded);
    mTable.freeAll();
    EXPECT_EQ(mTable.count(), 0);
    EXPECT_FALSE(TLEClassRegistry::contains("TLETest"));
    EXPECT_FALSE(LoaderTestHome::isLoaded(mTestModule));
}

TEST_F(ModuleLoading, ContractEnumerationsOutliveTheModulesThatUseThem) {
    ASSERT_EQ(mTable.load({"TLETest"}, {"tletest.dll"}), Load::Loaded);
    // The element is destroyed before its module is freed, as the table requires.
    TLEClassRegistry::create("TLETest").reset();
    mTable.freeAll();
    ASSERT_FALSE(LoaderTestHome::isLoaded(mTestModule));
    // The registered type must not point into the unloaded module.
    EXPECT_EQ(QByteArray(QMetaType::fromName("TLE::TTimeDate").name()), "TLE::TTimeDate");
}

struct FileNameCase {
    const char *name;
    const char *dllName;
    Load expected;
};

class ModuleFileNames : public ModuleLoading, public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(ModuleFileNames, NameModulesOfTheComponentsFolderOnly) {
    const FileNameCase &c = GetParam();
    // A copy in System means that a path leaving Components would find a file, so a rejection can
    // only come from the name rules.
    mHome.install("tletest.so", "System/tletest.so");
    EXPECT_EQ(mTable.load({"TLETest"}, {c.dllName}), c.expected);
    EXPECT_EQ(mTable.count(), c.expected == Load::Loaded ? 1 : 0);
}

const FileNameCase kFileNames[] = {
    {"DllStandsForSo", "tletest.dll", Load::Loaded},
    {"LetterCaseIgnored", "TLETEST.DLL", Load::Loaded},
    {"SoAsWritten", "tletest.so", Load::Loaded},
    {"PathOutsideTheFolder", "../System/tletest.dll", Load::Failed},
    {"BackslashPath", "..\\System\\tletest.dll", Load::Failed},
    {"Empty", "", Load::Failed},
};

// Each case is named after its name field in the test output.
INSTANTIATE_TEST_SUITE_P(Names, ModuleFileNames, ::testing::ValuesIn(kFileNames),
                         [](const auto &info) { return std::string(info.param.name); });

// A report text view that records what the module sets.
class TextView : public TLETextView {
public:
    QStringList &lines() override { return mLines; }
    void setFont(const TLEFont &) override {}
    void setAlignment(TLE::TAlignment) override {}
    void setWordWrap(bool) override {}
    void setAutoSize(bool) override {}

private:
    QStringList mLines;
};

TEST_F(ModuleLoading, CallsReachTheModuleOrGiveTheResultsOfAbsentEntryPoints) {
    ASSERT_EQ(mTable.load({"TLETest"}, {"tletest.dll"}), Load::Loaded);
    std::unique_ptr<TLEElement> element = TLEClassRegistry::create("TLETest");
    element->setObjectName("LETest1");
    const ElementModule &module = mTable.at(0);
    QStringList lines;
    TextView view;
    // tletest's GetData appends prefix + object name + suffix.
    EXPECT_TRUE(module.getData("ADDR_(", ")", element.get(), lines, false));
    EXPECT_EQ(lines, QStringList{"ADDR_(LETest1)"});
    // SetData takes the first value out of lines and makes it the parent CB.
    EXPECT_TRUE(module.setData(element.get(), lines));
    EXPECT_EQ(element->parentCB(), "ADDR_(LETest1)");
    EXPECT_EQ(module.getQRType(), rkLine);
    EXPECT_EQ(module.reCreateQR(element.get(), &view), rkLine);
    EXPECT_EQ(view.lines(), QStringList{"LETest1"});

    // A default record has no entry points, so each call gives its fixed result and leaves lines
    // unchanged.
    const ElementModule absent;
    lines = QStringList{"kept"};
    EXPECT_TRUE(absent.getData("A(", ")", element.get(), lines, false));
    EXPECT_FALSE(absent.setData(element.get(), lines));
    EXPECT_EQ(lines, QStringList{"kept"});
    EXPECT_EQ(absent.getQRType(), -1);
    EXPECT_EQ(absent.reCreateQR(element.get(), &view), -1);
}

// Builds a binary layout stream whose header maps TLETest to the given file name and that holds
// one element of that class.
QByteArray layoutNaming(const char *dllName) {
    const QString text = QString("object TLEObject\n"
                                 "  ObjectName.Strings = (\n"
                                 "    'TLETest')\n"
                                 "  DLLName.Strings = (\n"
                                 "    '%1')\n"
                                 "end\n"
                                 "object LETest1: TLETest\n"
                                 "  Tag = 1\n"
                                 "end\n")
                             .arg(dllName);
    return *encodeRecords(std::get<0>(layouttext::fromText(text)));
}

TEST_F(ModuleLoading, LayoutLoadsItsModulesBeforeItsElements) {
    // A missing module makes the load fail with ModulesNotLoaded before the element is read.
    auto failed = loadLayout(layoutNaming("tlegone.dll"), mTable);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, StreamError::Kind::ModulesNotLoaded);

    // The same table is used again. The failed load left nothing behind, so tletest loads and the
    // element is built as a TLETest.
    auto layout = loadLayout(layoutNaming("tletest.dll"), mTable);
    ASSERT_TRUE(layout) << qPrintable(layout.error().message());
    ASSERT_EQ(layout->elements.size(), 1u);
    EXPECT_EQ(layout->elements.at(0)->metaObject()->className(), QByteArray("TLETest"));
    EXPECT_EQ(mTable.find("TLETest"), 0);
}

} // namespace
