/*
 * MonitorText keeps every byte it was given as a chain of units, each a single byte or a CR LF
 * pair, with two parallel lists giving where each unit's shown text and its bytes begin. append
 * turns a chunk into units and the text to add, using shownUnit for each. setView rebuilds the
 * object by replaying all bytes. bytesOf maps a character range back to bytes through a binary
 * search over the unit starts.
 */
#include "velkora/exchange/monitortext.h"

#include "common/cp1251.h"
#include "meterlink/iecframe.h"
#include "velkora/core/session/monitorcodec.h"

#include <algorithm>

// A CR LF pair is one unit and shows as a single line break in either view; any other unit is one
// byte.
QString MonitorText::shownUnit(QByteArrayView unit, View view) {
    if (unit == QByteArrayView("\r\n"))
        return QStringLiteral("\n");
    if (view == View::Oem)
        return monitorcodec::toDisplay(unit);
    const auto byte = static_cast<unsigned char>(unit.front());
    // In the readable view a byte that controlName names shows as its name in angle brackets, and
    // any other byte is decoded as Windows-1251.
    if (const char *name = iec::controlName(byte))
        return QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>');
    return cp1251::decode(unit);
}

void MonitorText::addUnit(QByteArrayView unit, QString &text) {
    // The starts are recorded before the bytes and text grow, so they are where this unit begins.
    mUnitChar.append(mShownLength);
    mUnitByte.append(mBytes.size());
    const QString shown = shownUnit(unit, mView);
    mBytes.append(unit);
    mShownLength += shown.size();
    text += shown;
}

MonitorText::Change MonitorText::append(QByteArrayView bytes) {
    Change change;
    qsizetype i = 0;
    // A CR LF split between two chunks is still one line break: the CR shown alone gives way.
    if (!bytes.isEmpty() && bytes.front() == '\n' && !mUnitByte.isEmpty() &&
        mBytes.size() - mUnitByte.back() == 1 && mBytes.back() == '\r') {
        // The last unit is a lone CR and this chunk opens with LF: the CR's shown characters,
        // however many they were, are removed and the CR becomes half of a new CR LF unit.
        change.removeChars = mShownLength - mUnitChar.back();
        mShownLength = mUnitChar.takeLast();
        mBytes.chop(1);
        mUnitByte.removeLast();
        addUnit("\r\n", change.text);
        i = 1;
    }
    change.text.reserve(change.text.size() + bytes.size() - i);
    for (; i < bytes.size(); ++i) {
        // A CR as the last byte of a chunk stays a unit of its own until the next append can join
        // it with an LF.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            addUnit(bytes.sliced(i, 2), change.text);
            ++i;
        } else {
            addUnit(bytes.sliced(i, 1), change.text);
        }
    }
    return change;
}

void MonitorText::clear() {
    mBytes.clear();
    mUnitChar.clear();
    mUnitByte.clear();
    mShownLength = 0;
}

QString MonitorText::setView(View view) {
    // Replaying all bytes through a fresh object in the new view keeps both offset lists in step
    // with the new text.
    MonitorText shown(view);
    const QString text = shown.append(mBytes).text;
    *this = std::move(shown);
    return text;
}

bool MonitorText::endsInsideLine() const {
    return !mBytes.isEmpty() && !mBytes.endsWith("\r\n");
}

qsizetype MonitorText::unitAt(qsizetype position) const {
    // upper_bound gives the first unit starting after the position, so the one before holds it:
    // with starts 0, 5, 6, position 3 gives index 1, minus 1, unit 0.
    const auto after = std::upper_bound(mUnitChar.cbegin(), mUnitChar.cend(), position);
    return qsizetype(after - mUnitChar.cbegin()) - 1;
}

QByteArray MonitorText::bytesOf(qsizetype from, qsizetype to) const {
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, mShownLength);
    if (from >= to)
        return {};
    const qsizetype first = unitAt(from);
    const qsizetype last = unitAt(to - 1);
    const qsizetype begin = mUnitByte.at(first);
    // The range ends where the unit after the last one begins, or at the end of the bytes; so a
    // selection of part of a name yields that name's whole byte.
    const qsizetype end = last + 1 < mUnitByte.size() ? mUnitByte.at(last + 1) : mBytes.size();
    return mBytes.mid(begin, end - begin);
}
