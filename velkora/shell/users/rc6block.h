#pragma once

#include <array>
#include <memory>
#include <QByteArrayView>

union Symmetric_key;

// The RC6 block cipher (32-bit words, 20 rounds, 128-bit blocks, the standard key schedule) of
// LibTomCrypt, for any key length it accepts, 160 bits included.
class Rc6Block {
public:
    using Block = std::array<unsigned char, 16>;

    explicit Rc6Block(QByteArrayView key);
    ~Rc6Block();
    Rc6Block(const Rc6Block &) = delete;
    Rc6Block &operator=(const Rc6Block &) = delete;

    // False when the library refused the key; encrypt() then gives an all-zero block.
    bool isValid() const { return mValid; }
    Block encrypt(const Block &plain) const;

private:
    std::unique_ptr<Symmetric_key> mSchedule;
    bool mValid = false;
};
