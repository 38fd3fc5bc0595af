#pragma once

// Speed index of the meter line: 0..6 are the speed characters of IEC 61107 mode C, 7..9 extend
// them. Index 8 is 57600 baud, the rate every speed list of the program shows: Linux has no
// standard 56000-baud rate.
namespace speedtable {

inline constexpr int kCount = 10;

// True for 0..9.
constexpr bool isValid(int index) {
    return index >= 0 && index < kCount;
}

// Baud rate of a valid index.
int baudOf(int index);

} // namespace speedtable
