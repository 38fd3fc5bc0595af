#pragma once

#include "meterlink/linkport.h"

// A port that only hands the engine the bytes a test or tool gives it: no lines, no speeds,
// every byte sent. For the benchmark and the fuzz target, which watch the engine, not the port.
class BufferPort final : public LinkPort {
public:
    void open(const QString &) override { mEvents->PortOpen(0); }
    bool isOpen() const override { return true; }
    bool close() override { return true; }
    void setBaudRate(int) override {}
    void setDataBits(int) override {}
    void setParity(Parity) override {}
    void setStopBits(StopBits) override {}
    void setRts(bool) override {}
    void setDtr(bool) override {}
    bool sendByte(char) override { return !failWrites; }
    QByteArray read(int count) override {
        const QByteArray out = mPending.left(count);
        mPending.remove(0, out.size());
        return out;
    }
    void discardInput() override { mPending.clear(); }
    // Makes `bytes` available and announces `announce` of them (default: all).
    void deliver(const QByteArray &bytes, int announce = -1) {
        mPending = bytes;
        mEvents->PortData(announce < 0 ? int(bytes.size()) : announce);
        mPending.clear();
    }
    void lineError(int mask) { mEvents->PortErrorSignal(mask); }

    bool failWrites = false;

private:
    QByteArray mPending;
};
