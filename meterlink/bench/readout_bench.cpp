// A readout of N kilobytes fed to the session engine one byte per received-bytes event: the
// worst chunking a slow line gives. The engine's time must grow linearly with N.
#include "meterlink/iecframe.h"
#include "meterlink/linkclock.h"
#include "meterlink/linkport.h"
#include "meterlink/tests/bufferport.h"
#include "meterlink/sessionengine.h"

#include <benchmark/benchmark.h>

namespace {

// Time moves only through sleep, and the answer timer never runs, so no timeout can fire. defer
// only counts requests; run then calls runDeferred once per count, including requests deferred
// during the drain, since the loop reads the count again each time.
class StillClock final : public LinkClock {
public:
    qint64 now() const override { return mNow; }
    void sleep(int ms) override { mNow += ms; }
    void startAnswerTimer(int) override {}
    void stopAnswerTimer() override {}
    bool answerTimerActive() const override { return false; }
    void defer() override { ++mDeferred; }
    void run() {
        while (mDeferred > 0) {
            --mDeferred;
            mEvents->runDeferred();
        }
    }

private:
    qint64 mNow = 0;
    int mDeferred = 0;
};

// Builds a BCC-checked STX…ETX block of 18-byte lines "EMnnP(000123.45)\r\n" with nn cycling 00 to
// 99, then "!\r\n". The loop stops at the first size of at least kilobytes*1024, so it may
// overshoot by up to 17 bytes: for 8 it stops after 456 lines, 8208 bytes.
QByteArray readoutBlock(int kilobytes) {
    QByteArray body;
    for (int i = 0; body.size() < kilobytes * 1024; ++i)
        body.append("EM" + QByteArray::number(i % 100).rightJustified(2, '0') + "P(000123.45)\r\n");
    body.append("!\r\n");
    return iec::withCheck("\x02" + body + "\x03", iec::CheckCode::Bcc);
}

void ReadoutOneBytePerChunk(benchmark::State &state) {
    const QByteArray block = readoutBlock(int(state.range(0)));
    qsizetype lines = 0;
    for (auto _ : state) {
        BufferPort port;
        StillClock clock;
        SessionEngine engine(port, clock,
                        [&](int code, int, QByteArray &, QStringList *first, QStringList *) {
                            if (code == 410 && first)
                                lines = first->size();
                        });
        engine.startReadout("", true);
        // The meter's identification line goes in first, and the deferred work runs after each
        // delivery. This way the block that follows is taken one byte per event.
        port.deliver("/KXM5kx410v6_3\r\n");
        clock.run();
        for (char byte : block) {
            port.deliver(QByteArray(1, byte));
            clock.run();
        }
        benchmark::DoNotOptimize(lines);
    }
    // Only the block's bytes are counted, not the identification line.
    state.SetBytesProcessed(state.iterations() * block.size());
    state.counters["lines"] = double(lines);
}

BENCHMARK(ReadoutOneBytePerChunk)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
