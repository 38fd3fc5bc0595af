/*
 * Maps a speed index to its baud rate; an index outside 0..9 falls back to 300 baud.
 */
#include "meterlink/speedtable.h"

#include <array>

namespace speedtable {

int baudOf(int index) {
    static constexpr std::array<int, kCount> kBaud = {300,  600,   1200,  2400,  4800,
                                                      9600, 19200, 38400, 57600, 115200};
    return isValid(index) ? kBaud[index] : kBaud[0];
}

} // namespace speedtable
