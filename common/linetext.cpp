/*
 * Returns the index of the first character that has no Windows-1251 byte, or whose byte has a
 * control code in its low seven bits; returns -1 when there is none.
 */
#include "common/linetext.h"

#include "common/cp1251.h"

namespace linetext {

qsizetype firstControl(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<QByteArray> byte = cp1251::encode(text.mid(i, 1));
        if (!byte)
            return i;
        const auto low = static_cast<unsigned char>(byte->at(0)) & 0x7F;
        if (low < 0x20 || low == 0x7F)
            return i;
    }
    return -1;
}

} // namespace linetext
