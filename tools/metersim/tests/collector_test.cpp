// The DCU4100 collector: programmed with password and template blocks in its collector mode,
// read back as collected data in NUMBER blocks.
#include "enginerig.h"

#include "metersim/simulatedcollector.h"

#include <gtest/gtest.h>

namespace {

using iec::ACK;
using iec::ETX;
using iec::STX;

// The check code is not added here; rig.frame adds it around this text.
QByteArray block(const QList<QByteArray> &lines) {
    QByteArray text(1, STX);
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    return text + "!\r\n" + ETX;
}

class Collector : public ::testing::Test {
protected:
    // The DCU4100 table makes rig.meter a SimulatedCollector, which the static_cast in collector()
    // relies on.
    EngineRig rig{MeterConfig{}, QStringLiteral("DCU4100")};
    SimulatedCollector &collector() { return static_cast<SimulatedCollector &>(*rig.meter); }

    // Signs on, selects mode 2, expecting a bare ACK, then sends the framed block and returns the
    // meter's answer to it.
    QByteArray program(const QList<QByteArray> &lines) {
        rig.exchange("/?!\r\n");
        EXPECT_EQ(rig.exchange(QByteArray("\x06"
                                          "052\r\n")),
                  QByteArray(1, ACK));
        return rig.exchange(rig.frame(block(lines)));
    }
    // Mode 0 after sign-on asks for the data readout, which for the collector is the collected
    // data.
    QByteArray readout() {
        rig.exchange("/?!\r\n");
        return rig.exchange(QByteArray("\x06"
                                       "050\r\n"));
    }
};

TEST_F(Collector, KeepsTheBlocksItIsProgrammedWith) {
    const QList<QByteArray> passwords{"NUMBER(000030)",  "IDENT(77)",          "PASSW(111111)",
                                      "TIME_(Hh:Ii:Ss)", "DATE_(0W.Dd.Mm.Yy)", "CORTI(00)"};
    // An accepted block is answered with a bare ACK, and the session goes back to its start state.
    EXPECT_EQ(program(passwords), QByteArray(1, ACK));
    EXPECT_EQ(rig.engine->state(), MeterEngine::State::Start);
    EXPECT_EQ(collector().passwordBlock(), passwords);
    const QList<QByteArray> templates{"IDENT(77)", "SNUMB()", "XXXXX()", "IDENT()"};
    EXPECT_EQ(program(templates), QByteArray(1, ACK));
    EXPECT_EQ(collector().templateBlock(), templates);

    // SNUMB comes from the polled TESTM1 table; XXXXX is unknown to it and shows as ERR12; the
    // readout closes with the "!" line.
    const QByteArray expected = "NUMBER(000030)\r\nIDENT(77)\r\nMTYPE(TESTM1)\r\nSNUMB(0042)\r\n"
                                "XXXXX(ERR12)\r\n!\r\n";
    EXPECT_EQ(readout(), rig.frame(STX + expected + ETX));
}

TEST_F(Collector, RefusesIncompleteBlocksAndKeepsTheOldOnes) {
    const QList<QByteArray> before = collector().templateBlock();
    // A template without its closing IDENT() and a block starting with neither NUMBER nor IDENT
    // are both answered ERR02.
    EXPECT_EQ(program({"IDENT(77)", "SNUMB()"}), rig.frame(STX + QByteArray("(ERR02)") + ETX));
    EXPECT_EQ(program({"SNUMB()"}), rig.frame(STX + QByteArray("(ERR02)") + ETX));
    EXPECT_EQ(collector().templateBlock(), before);
    // A block with a wrong check code is not taken at all.
    rig.exchange("/?!\r\n");
    rig.exchange(QByteArray("\x06"
                            "052\r\n"));
    QByteArray damaged = rig.frame(block({"IDENT(1)", "IDENT()"}));
    // Flipping bit 5 of the last byte, the check code, makes the frame fail its check.
    damaged[damaged.size() - 1] = char(damaged.back() ^ 0x20);
    EXPECT_EQ(rig.exchange(damaged), QByteArray(1, iec::NAK));
    EXPECT_EQ(collector().templateBlock(), before);
}

TEST_F(Collector, ReadoutStartsWithNumberBlocksOfTheShippedPolledMeters) {
    // Fixture: one polled meter 000010, a TESTM1 by its identifier, template ET0PE.
    const QByteArray expected = "NUMBER(000010)\r\nIDENT(12345678)\r\nMTYPE(TESTM1)\r\n"
                                "ET0PE(100.5)\r\n(40.2)\r\n(60.3)\r\n!\r\n";
    // Before any programming, the readout comes from the blocks shipped in the collector's table.
    EXPECT_EQ(readout(), rig.frame(STX + expected + ETX));
}

TEST(CollectorMode, AMeterHasNone) {
    EngineRig rig;
    rig.exchange("/?!\r\n");
    // A plain meter answers ERR03 to mode 2, and a block sent afterwards gets no answer at all.
    EXPECT_EQ(rig.exchange(QByteArray("\x06"
                                      "052\r\n")),
              rig.frame(STX + QByteArray("(ERR03)") + ETX));
    EXPECT_EQ(rig.exchange(rig.frame(block({"IDENT(1)", "IDENT()"}))), QByteArray());
}

} // namespace
