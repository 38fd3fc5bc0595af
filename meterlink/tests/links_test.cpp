// Links of the host's own (LinkCreate) in the real meterlink.so: each link is a line of its own,
// reporting to its own callback, over a pseudo-terminal to a scripted meter.
#include "meterlink/iecframe.h"
#include "meterlink/meterlink.h"
#include "ptypeer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// What one link reported, in order.
struct Recorder {
    struct Event {
        int code;
        int value;
        QStringList first;
    };
    std::vector<Event> events;

    static void receive(void *user, std::int32_t code, std::int32_t value, QByteArray &,
                        QStringList *first, QStringList *) {
        static_cast<Recorder *>(user)->events.push_back(
            {code, value, first ? *first : QStringList()});
    }
    bool finished() const {
        for (const Event &e : events)
            if (e.code == EvFinished || e.code == EvNoAnswer || e.code == EvReceiveError ||
                e.code == EvProtocolError)
                return true;
        return false;
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const Event &e : events)
            if (e.code != EvFrameSent && e.code != EvChunkReceived)
                out.push_back(e.code);
        return out;
    }
};

// Runs this thread's event loop until every recorder has its final event; a generous bound,
// never a timing assertion.
bool waitUntilFinished(const std::vector<const Recorder *> &recorders) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 20000) {
        bool all = true;
        for (const Recorder *r : recorders)
            all = all && r->finished();
        if (all)
            return true;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

QByteArray bcc(const QByteArray &frame) {
    return iec::withCheck(frame, iec::CheckCode::Bcc);
}

// A meter that answers a readout with `lines` (each "ADDR(value)").
std::vector<PtyPeer::Step> readoutScript(const QByteArray &id, const QByteArray &lines) {
    return {{"/?!\r\n", "/KXM5" + id + "\r\n"},
            {QByteArray("\x06"
                        "050\r\n"),
             bcc("\x02" + lines + "!\r\n\x03")}};
}

// A link on `peer` with a fast reaction and a short answer timer, its port open.
MlLink *openLink(Recorder &recorder, const PtyPeer &peer) {
    MlLink *link = LinkCreate(&Recorder::receive, &recorder);
    if (!link)
        return nullptr;
    LinkSetReactionInterval(link, 1);
    LinkSetTimerInterval(link, 300);
    if (LinkSetPortOpen(link, peer.devicePath().toLocal8Bit()) != MlTrue16) {
        LinkDestroy(link);
        return nullptr;
    }
    recorder.events.clear();
    return link;
}

TEST(Links, SilentMeterOnOneLinkLeavesTheOtherReadoutWhole) {
    PtyPeer silent;
    PtyPeer answering;
    answering.script(readoutScript("kx410v6_3", "TIME_(12:30:00)\r\nDATE_(13.12.26)\r\n"));
    Recorder failing;
    Recorder reading;
    MlLink *a = openLink(failing, silent);
    MlLink *b = openLink(reading, answering);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(LinkSendAutoDataReadOut(a, "", MlTrue16), MlTrue32);
    ASSERT_EQ(LinkSendAutoDataReadOut(b, "", MlTrue16), MlTrue32);
    ASSERT_TRUE(waitUntilFinished({&failing, &reading}));
    EXPECT_EQ(failing.codes(), std::vector<int>{EvNoAnswer});
    EXPECT_EQ(reading.codes(), (std::vector<int>{EvSignOnAnswer, EvSpeed, EvSpeed, EvFinished}));
    EXPECT_EQ(reading.events.back().first, (QStringList{"TIME_(12:30:00)", "DATE_(13.12.26)"}));
    EXPECT_TRUE(answering.scriptDone()) << answering.unmatched().toStdString();
    // The silent meter heard only its own sign-on, the answering one nothing of the other's.
    EXPECT_EQ(silent.unmatched(), "/?!\r\n");
    // The failed link still takes the next exchange; freeing it leaves the other one working.
    LinkDestroy(a);
    reading.events.clear();
    answering.script(readoutScript("kx410v6_3", "ET0PE(000123.45)\r\n"));
    ASSERT_EQ(LinkSendAutoDataReadOut(b, "", MlTrue16), MlTrue32);
    ASSERT_TRUE(waitUntilFinished({&reading}));
    EXPECT_EQ(reading.events.back().code, EvFinished);
    EXPECT_EQ(reading.events.back().first, QStringList{"ET0PE(000123.45)"});
    LinkDestroy(b);
}

// Each link driven from a thread of its own, as the command line reads many lines: a meter that
// breaks off its answer on one line does not touch the readout on the other.
TEST(Links, TwoLinksOnTwoThreads) {
    Recorder failing;
    Recorder reading;
    bool failingOpened = false;
    bool readingOpened = false;
    const auto runLine = [](Recorder &recorder, bool &opened, std::vector<PtyPeer::Step> script) {
        PtyPeer peer;
        peer.script(std::move(script));
        MlLink *link = openLink(recorder, peer);
        opened = link != nullptr;
        if (!link)
            return;
        if (LinkSendAutoDataReadOut(link, "", MlTrue16) == MlTrue32)
            waitUntilFinished({&recorder});
        LinkDestroy(link);
    };
    // A wrong check byte: the readout ends as a protocol error on that line alone.
    QByteArray damaged = bcc("\x02TIME_(01:02:03)\r\n!\r\n\x03");
    damaged.back() = char(damaged.back() ^ 0x01);
    // Qt's timers and socket notifiers run only on threads that Qt started.
    const std::unique_ptr<QThread> first(
        QThread::create(runLine, std::ref(failing), std::ref(failingOpened),
                        std::vector<PtyPeer::Step>{{"/?!\r\n", "/KXM5kx410v6_3\r\n"},
                                                   {QByteArray("\x06"
                                                               "050\r\n"),
                                                    damaged}}));
    const std::unique_ptr<QThread> second(
        QThread::create(runLine, std::ref(reading), std::ref(readingOpened),
                        readoutScript("KX220Mv02", "TIME_(12:30:00)\r\n")));
    first->start();
    second->start();
    first->wait();
    second->wait();
    ASSERT_TRUE(failingOpened);
    ASSERT_TRUE(readingOpened);
    ASSERT_FALSE(failing.codes().empty());
    EXPECT_NE(failing.codes().back(), EvFinished);
    EXPECT_EQ(reading.codes(), (std::vector<int>{EvSignOnAnswer, EvSpeed, EvSpeed, EvFinished}));
    EXPECT_EQ(reading.events.back().first, QStringList{"TIME_(12:30:00)"});
}

TEST(Links, RefusedWithoutCallbackOrLink) {
    EXPECT_EQ(LinkCreate(nullptr, nullptr), nullptr);
    LinkDestroy(nullptr);
    EXPECT_EQ(LinkSendBreak(nullptr), 0);
    EXPECT_EQ(LinkSetPortOpen(nullptr, "/dev/null"), 0);
    EXPECT_EQ(LinkSendModemCommand(nullptr, "AT", 0, 0), -3);
    EXPECT_EQ(LinkSetCheckCodeKind(nullptr, CcXorBcc), -1);
}

// The flat calls' default link and a link of the host's own are two lines: a session running on
// one neither blocks nor reports on the other.
TEST(Links, OwnLinkBesideTheDefaultLink) {
    ASSERT_EQ(PortCreate("VELKORA.exe"), MlTrue16);
    PtyPeer silent;
    SetTimerInterval(300);
    ASSERT_EQ(SetPortOpen(silent.devicePath().toLocal8Bit()), MlTrue16);
    ASSERT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
    PtyPeer answering;
    answering.script(readoutScript("kx410v6_3", "TIME_(12:30:00)\r\n"));
    Recorder reading;
    MlLink *link = openLink(reading, answering);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(LinkSendAutoDataReadOut(link, "", MlTrue16), MlTrue32);
    ASSERT_TRUE(waitUntilFinished({&reading}));
    EXPECT_EQ(reading.codes(), (std::vector<int>{EvSignOnAnswer, EvSpeed, EvSpeed, EvFinished}));
    LinkDestroy(link);
    // The default link's readout was still waiting for its meter; closing it leaves the default
    // link as the flat calls always left it.
    EXPECT_EQ(CloseSession(), MlTrue32);
    EXPECT_EQ(PortDestroy(), MlTrue32);
    EXPECT_EQ(PortCreate("VELKORA.exe"), MlTrue16);
    EXPECT_EQ(PortDestroy(), MlTrue32);
}

} // namespace
