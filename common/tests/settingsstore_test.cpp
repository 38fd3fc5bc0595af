#include "common/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kUsers = QStringLiteral("Velkora\\Options\\USER");
const QString kConfig = QStringLiteral("Velkora\\Options\\Config");

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir mDir;
    SettingsStore mStore{mDir.path() + QStringLiteral("/Dorvan")};
};

TEST_F(SettingsStoreTest, MissingKeyAndValueGiveFallback) {
    EXPECT_FALSE(mStore.value(kConfig, u"Wind").has_value());
    EXPECT_EQ(mStore.text(kConfig, u"Passw", QStringLiteral("503218")), QStringLiteral("503218"));
    EXPECT_TRUE(mStore.names(kUsers).isEmpty());
}

TEST_F(SettingsStoreTest, NamesKeepWriteOrderAndAnyCharacter) {
    const QStringList names = {QStringLiteral("zz+/=="), QStringLiteral("a\"b\\c]"),
                               QStringLiteral("[x]"), QStringLiteral("m\r\nn"),
                               QStringLiteral("Кириллица")};
    for (const QString &name : names)
        ASSERT_TRUE(mStore.setValue(kUsers, name, name + QStringLiteral("=data\"")));
    EXPECT_EQ(mStore.names(kUsers), names);
    // A later store object on the same folder reads what the first wrote.
    SettingsStore other(mStore.folder());
    for (const QString &name : names)
        EXPECT_EQ(other.text(kUsers, name), name + QStringLiteral("=data\""));
}

TEST_F(SettingsStoreTest, RewriteKeepsPlaceRemoveDropsOnlyThatValue) {
    mStore.setValue(kUsers, u"a", QStringLiteral("1"));
    mStore.setValue(kUsers, u"b", QStringLiteral("2"));
    mStore.setValue(kUsers, u"a", QStringLiteral("3"));
    mStore.setValue(kConfig, u"a", QStringLiteral("other key"));
    EXPECT_EQ(mStore.values(kUsers),
              (QList<SettingsValue>{{QStringLiteral("a"), QStringLiteral("3")},
                                    {QStringLiteral("b"), QStringLiteral("2")}}));
    EXPECT_TRUE(mStore.remove(kUsers, u"a"));
    EXPECT_TRUE(mStore.remove(kUsers, u"never"));
    EXPECT_EQ(mStore.names(kUsers), QStringList{QStringLiteral("b")});
    EXPECT_EQ(mStore.text(QStringLiteral("velkora\\options\\config"), u"a"),
              QStringLiteral("other key"));
}

TEST_F(SettingsStoreTest, DamagedLinesAreSkipped) {
    mStore.setValue(kUsers, u"good", QStringLiteral("1"));
    QFile file(mStore.folder() + QStringLiteral("/velkora.conf"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\"broken=\"x\n\"unterminated\"=\"y\n\"late\"=\"2\"\n");
    file.close();
    EXPECT_EQ(mStore.names(kUsers), (QStringList{QStringLiteral("good"), QStringLiteral("late")}));
}

TEST_F(SettingsStoreTest, UnwritableFolderFailsAndKeepsNothing) {
    QFile blocker(mDir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore store(blocker.fileName() + QStringLiteral("/Dorvan"));
    EXPECT_FALSE(store.setValue(kUsers, u"a", QStringLiteral("1")));
    EXPECT_TRUE(store.names(kUsers).isEmpty());
}

} // namespace
