#pragma once

// The timing of the line around each frame, as port settings. The defaults are those of an
// RTS-switched RS-485 converter: RTS raised 100 ms before the first byte and held 35 ms after the
// last, and the meter's minimum reaction time of 20 ms before every reply frame. An optical head
// has no converter to turn round and needs no pauses at all.
struct LineTiming {
    int leadMs = 100;           // RTS at the transmitting level before a frame's first byte
    int trailMs = 35;           // RTS held after a frame's last byte
    int reactionMs = 20;        // pause between the last byte received and a reply frame
    int speedChangeDelayMs = 0; // pause between an option select and the speed change

    // The largest value any of the pauses takes (a mistyped value must not stall the line).
    static constexpr int kMaxMs = 5000;

    // "для оптической головки": no pauses around frames; the reaction time stays.
    static constexpr LineTiming opticalHead() { return {0, 0, 20, 0}; }

    // True when every pause is within 0..kMaxMs.
    constexpr bool isValid() const {
        return inRange(leadMs) && inRange(trailMs) && inRange(reactionMs) &&
               inRange(speedChangeDelayMs);
    }
    static constexpr bool inRange(int ms) { return ms >= 0 && ms <= kMaxMs; }

    bool operator==(const LineTiming &) const = default;
};
