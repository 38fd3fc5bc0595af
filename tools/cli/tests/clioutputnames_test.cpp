// Names of the per-meter output files of a several-meter run.
#include "outputnames.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct NameCase {
    const char *name;
    QString identifier;
    QString deviceId;
    QString port;
    QString expected;
};

void PrintTo(const NameCase &c, std::ostream *os) {
    *os << c.name;
}

class OutputName : public testing::TestWithParam<NameCase> {};

TEST_P(OutputName, IsSafeAndShort) {
    const NameCase &c = GetParam();
    OutputNames names;
    EXPECT_EQ(names.claim(c.identifier, c.deviceId, c.port), c.expected);
}

const QString kLong = QString(300, QChar(u'Ж'));

INSTANTIATE_TEST_SUITE_P(
    Cli, OutputName,
    testing::Values(
        NameCase{"Identifier", "41000123", "", "/dev/ttyUSB0", "41000123"},
        NameCase{"PathCharacters", "../../etc/x y", "", "p", "etc_x_y"},
        NameCase{"PortWhenNothingElse", "", "", "/dev/ttyUSB0", "dev_ttyUSB0"},
        // 300 Cyrillic letters (600 bytes) would make every file name too long to create.
        NameCase{"LongIdentifierCut", kLong, "", "p",
                 QString(55, QChar(u'Ж')) + "~" +
                     QString::fromLatin1(QCryptographicHash::hash(kLong.toUtf8(),
                                                                  QCryptographicHash::Sha1)
                                             .toHex()
                                             .left(8))}),
    [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

TEST(OutputNamesTest, LongIdentifiersDifferingAtTheEndStayApart) {
    OutputNames names;
    const QString a = names.claim(kLong + "A", {}, "p");
    const QString b = names.claim(kLong + "B", {}, "p");
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 64);
    EXPECT_LE(OutputNames::forMeter("dir/buffer.buf", a).toUtf8().size(), 255 - 30);
    EXPECT_EQ(names.claim(kLong + "A", {}, "p"), a + "-2");
}

// Meters written on threads of their own, started last port first: the names still follow the
// ports, and a meter that claims no name lets the next one go on.
TEST(OutputNamesTest, ClaimsInTurnFollowThePorts) {
    OutputNames names;
    std::vector<QString> claimed(4);
    std::vector<std::thread> meters;
    for (int k = 3; k >= 0; --k)
        meters.emplace_back([&, k] {
            if (k == 2)
                names.passTurn(k);
            else
                claimed[size_t(k)] = names.claimInTurn(k, "41000123", {}, "p");
        });
    for (std::thread &meter : meters)
        meter.join();
    EXPECT_EQ(claimed, (std::vector<QString>{"41000123", "41000123-2", {}, "41000123-3"}));
}

} // namespace
