#pragma once

// The line model of the benchmarks: how long an exchange of meterlink.so with the paced virtual
// meter on a pseudo-terminal takes. Every byte, the host's and the meter's, takes 10 bits at the
// speed in force (the meter paces its own bytes and, with VirtualMeterOptions::pacedInput, takes
// the host's as arrived only when their line time has passed). Around each host frame the driver
// keeps RTS up `lead` before the first byte and `trail` after the last; the meter's answer runs
// during the trail. Before a frame that answers the meter the driver waits its reaction interval
// after the last byte received; the meter waits its reaction time before each answer.
//
// One round trip (a host frame of h bytes at speed s and the meter's answer of a bytes at speed
// s2) takes   lead + max(trail, h*b(s) + Rm + a*b(s2))   and a host frame that answers the meter
// is preceded by Rh. The protocol's own limit is the same sum with no lead and no trail: every
// byte at 10 bits, plus one reaction time per frame that answers a frame of the other side.

#include "meterlink/linetiming.h"
#include "metersim/linepacer.h"

#include <algorithm>
#include <vector>

namespace linemodel {

// One host frame and the meter's answer to it (0 bytes: none awaited, as for the break).
struct Round {
    int hostBytes;
    int hostSpeed;
    int answerBytes;
    int answerSpeed;
    bool answersMeter; // the host frame replies to the meter (the host's reaction wait first)
};

inline double byteMs(int speedIndex) {
    return LinePacer::byteTimeUs(speedIndex) / 1000.0;
}

// The time from the first frame to the end of the last round, in milliseconds.
inline double exchangeMs(const std::vector<Round> &rounds, const LineTiming &timing,
                         int meterReactionMs) {
    double total = 0;
    for (const Round &r : rounds) {
        if (r.answersMeter)
            total += timing.reactionMs;
        double line = r.hostBytes * byteMs(r.hostSpeed);
        if (r.answerBytes > 0)
            line += meterReactionMs + r.answerBytes * byteMs(r.answerSpeed);
        total += timing.leadMs + std::max(double(timing.trailMs), line);
    }
    return total;
}

// The protocol's limit: bytes at 10 bits a character plus the reaction time per frame.
inline double limitMs(const std::vector<Round> &rounds, int reactionMs) {
    return exchangeMs(rounds, LineTiming{0, 0, reactionMs, 0}, reactionMs);
}

} // namespace linemodel
