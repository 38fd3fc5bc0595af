// Random received chunks, timer expiries and export calls into the session engine. Checks: no
// crash, no wait without a running answer timer, and at most one final event per sequence.
#include "meterlink/iecframe.h"
#include "meterlink/linkclock.h"
#include "meterlink/linkport.h"
#include "meterlink/tests/bufferport.h"
#include "meterlink/sessionengine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class FuzzClock final : public LinkClock {
public:
    qint64 now() const override { return mNow; }
    void sleep(int ms) override { mNow += ms; }
    void startAnswerTimer(int) override { mRunning = true; }
    void stopAnswerTimer() override { mRunning = false; }
    bool answerTimerActive() const override { return mRunning; }
    void defer() override { ++mDeferred; }
    void run() {
        while (mDeferred > 0) {
            --mDeferred;
            mEvents->runDeferred();
        }
    }
    void expire() {
        if (mRunning) {
            mRunning = false;
            mEvents->answerTimerExpired();
            run();
        }
    }

private:
    qint64 mNow = 0;
    bool mRunning = false;
    int mDeferred = 0;
};

class Reader {
public:
    Reader(const uint8_t *data, size_t size) : mData(data), mSize(size) {}
    bool done() const { return mPos >= mSize; }
    uint8_t byte() { return done() ? 0 : mData[mPos++]; }
    QByteArray bytes(size_t n) {
        n = std::min(n, mSize - mPos);
        QByteArray out(reinterpret_cast<const char *>(mData + mPos), qsizetype(n));
        mPos += n;
        return out;
    }

private:
    const uint8_t *mData;
    size_t mSize;
    size_t mPos = 0;
};

bool isFinal(int code) {
    return code == 410 || code == 120 || code == 400 || code == 510 || code == 520 || code == 530;
}

// Frames a meter might send, so the fuzzer reaches the deeper states quickly.
const QByteArray kMeterFrames[] = {
    "/ABC5XYZ\r\n",
    "\x06",
    "\x15",
    "\x02TIME_(1)\x03",
    "\x01P0\x02(1)\x03",
    "\x01"
    "B0\x03",
    "\x02(ERR12)\x03",
    "\x02"
    "A(1)\r\n!\r\n\x03",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    BufferPort port;
    FuzzClock clock;
    int finals = 0;
    bool sequenceRunning = false;
    Reader in(data, size);
    SessionEngine engine(port, clock,
                    [&](int code, int, QByteArray &text, QStringList *, QStringList *) {
                        if (code == 200 && in.byte() % 2)
                            text = "---";
                        if (isFinal(code) && sequenceRunning)
                            ++finals;
                        // A sequence ends in at most one final event; 530 in an open session leaves
                        // it open.
                        if (finals > 1)
                            std::abort();
                    });
    const bool bcc = in.byte() % 2;
    engine.setCheckCode(bcc);
    const auto code = bcc ? iec::CheckCode::Bcc : iec::CheckCode::Crc;
    while (!in.done()) {
        const uint8_t op = in.byte();
        if (std::getenv("ENGINE_FUZZ_TRACE"))
            std::fprintf(stderr, "op %d mode %d kind %d idle %d\n", op % 12, int(engine.mode()),
                         int(engine.frameKind()), engine.isIdle());
        switch (op % 12) {
        case 0: {
            // A start the engine refuses (a text that would break its frame) sends nothing and
            // leaves the engine as it was: no sequence of its own begins.
            const QByteArray address = in.bytes(in.byte() % 4);
            if (engine.startReadout(address, in.byte() % 2)) {
                sequenceRunning = true;
                finals = 0;
            }
            break;
        }
        case 1:
            sequenceRunning = true;
            finals = 0;
            engine.startListRead({QStringLiteral("TIME_()"), QStringLiteral("DATE_()")}, "",
                                 in.byte() % 2 ? "1" : "");
            break;
        case 2:
            sequenceRunning = true;
            finals = 0;
            engine.startListWrite({QStringLiteral("TIME_(1)")}, "", "", in.byte() % 2,
                                  in.byte() % 2);
            break;
        case 3:
            sequenceRunning = true;
            finals = 0;
            engine.startCollectorWrite({QStringLiteral("A(1)")}, true);
            break;
        case 4:
            sequenceRunning = false; // an open session answers each frame on its own
            engine.openSession("");
            break;
        case 5: {
            const QByteArray chunk = in.bytes(in.byte() % 32);
            port.deliver(chunk, int(chunk.size()) + (in.byte() % 8 == 0 ? 1 : 0));
            clock.run();
            break;
        }
        case 6: {
            const QByteArray &frame = kMeterFrames[in.byte() % std::size(kMeterFrames)];
            const bool framed = frame.startsWith('\x01') || frame.startsWith('\x02');
            const QByteArray bytes = framed ? iec::withCheck(frame, code) : frame;
            port.deliver(bytes, int(bytes.size()));
            clock.run();
            break;
        }
        case 7:
            clock.expire();
            break;
        case 8:
            port.lineError(in.byte());
            break;
        case 9:
            // Single frames inside an automatic sequence break the calling order; the
            // sequence is then the host's to end.
            sequenceRunning = false;
            engine.sendReadCommand("TIME_()");
            break;
        case 10:
            sequenceRunning = false;
            engine.sendCommand(in.bytes(in.byte() % 8), in.byte() % 2);
            break;
        case 11:
            port.failWrites = in.byte() % 4 == 0;
            break;
        }
        // Every wait for an answer is bounded by the answer timer, and so is a sequence that
        // has not ended: it must be waiting for something.
        const auto mode = engine.mode();
        const bool sequence =
            sequenceRunning && mode != SessionEngine::Mode::Idle && mode != SessionEngine::Mode::OpenSession;
        if ((!engine.isIdle() || sequence) && !clock.answerTimerActive())
            std::abort();
    }
    return 0;
}
