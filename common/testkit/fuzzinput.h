#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArrayView>

// What every fuzz target needs: the fuzzer's input as bytes, and a broken promise reported as a
// finding (the fuzzer catches the abort and keeps the input).
namespace fuzzinput {

inline QByteArrayView bytes(const std::uint8_t *data, std::size_t size) {
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace fuzzinput
