/*
 * Wraps one LibTomCrypt RC6 key schedule for single-block encryption.
 */
#include "velkora/shell/users/rc6block.h"

#include <tomcrypt.h>

Rc6Block::Rc6Block(QByteArrayView key) : mSchedule(std::make_unique<Symmetric_key>()) {
    mValid = rc6_setup(reinterpret_cast<const unsigned char *>(key.data()), int(key.size()), 20,
                       mSchedule.get()) == CRYPT_OK;
}

// Defined here, where Symmetric_key is complete, so the unique_ptr can delete it.
Rc6Block::~Rc6Block() = default;

Rc6Block::Block Rc6Block::encrypt(const Block &plain) const {
    Block out{};
    if (mValid)
        rc6_ecb_encrypt(plain.data(), out.data(), mSchedule.get());
    return out;
}
