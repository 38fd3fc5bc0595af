/*
 * Parses the --fault list into faults and consumes them as the meter works. errorFor() looks up
 * standing err faults, and takeNak() and takeBreak() consume a fault due for a command frame.
 * shapeAnswer() applies silent, then corrupt, drop and noise to each outgoing answer. With several
 * faults of one kind, the first listed is used until spent, then the next.
 */
#include "metersim/faultplan.h"

namespace {

// Bytes of the noise burst: none of them starts a frame the host could recognise.
const QByteArray NoiseBurst = QByteArrayLiteral("\x7f\x1c\x55\x00\x6b\x7e");

// Accepts a non-negative integer only; negative or non-numeric text gives nothing.
std::optional<int> number(const QString &text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

} // namespace

std::optional<FaultPlan> FaultPlan::parse(const QString &list, QString *error) {
    static const QList<std::pair<QString, Kind>> names = {
        {QStringLiteral("drop"), Kind::Drop},       {QStringLiteral("corrupt"), Kind::Corrupt},
        {QStringLiteral("nak"), Kind::Nak},         {QStringLiteral("silent"), Kind::Silent},
        {QStringLiteral("err"), Kind::ErrorAnswer}, {QStringLiteral("break"), Kind::Break},
        {QStringLiteral("noise"), Kind::Noise}};
    FaultPlan plan;
    // Empty items are skipped, so "drop,,nak" is the same as "drop,nak". Whitespace around an item
    // is trimmed.
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(QLatin1Char(':'));
        const auto named = std::find_if(names.cbegin(), names.cend(),
                                        [&](const auto &n) { return n.first == parts[0]; });
        Fault fault;
        // For an unknown name, Drop only fills the field; `ok` is false, so the list fails.
        fault.kind = named == names.cend() ? Kind::Drop : named->second;
        bool ok = named != names.cend();
        // err needs exactly three parts, a non-empty address and a number from 0 to 99. For
        // example, "err:X:5" gives address X and number 5.
        if (ok && fault.kind == Kind::ErrorAnswer) {
            const auto nn = parts.size() == 3 ? number(parts[2]) : std::nullopt;
            ok = nn && *nn < 100 && !parts[1].isEmpty();
            fault.address = parts.value(1).toLatin1();
            fault.errorNumber = nn.value_or(0);
        } else if (ok && (fault.kind == Kind::Nak || fault.kind == Kind::Silent)) {
            const auto n = parts.size() == 2 ? number(parts[1]) : std::nullopt;
            ok = parts.size() == 1 || (n && (fault.kind == Kind::Silent || *n > 0));
            fault.count = parts.size() == 1 ? (fault.kind == Kind::Nak ? 1 : 0) : n.value_or(0);
        } else if (ok) {
            ok = parts.size() == 1;
        }
        // The first bad item fails the whole list, and faults parsed before it are discarded.
        if (!ok) {
            *error = QStringLiteral("unknown or malformed fault: %1").arg(item);
            return std::nullopt;
        }
        plan.mFaults.append(fault);
    }
    return plan;
}

// err faults are never consumed. When an address is listed twice, the first entry wins.
std::optional<int> FaultPlan::errorFor(QByteArrayView address) const {
    for (const Fault &fault : mFaults) {
        if (fault.kind == Kind::ErrorAnswer && fault.address == address)
            return fault.errorNumber;
    }
    return std::nullopt;
}

FaultPlan::Fault *FaultPlan::find(Kind kind) {
    for (Fault &fault : mFaults) {
        if (fault.kind == kind)
            return &fault;
    }
    return nullptr;
}

// The index comes from pointer arithmetic, so `fault` must point into mFaults (as find() returns).
// It is invalid after the call.
void FaultPlan::remove(Fault *fault) {
    mFaults.removeAt(fault - mFaults.data());
}

// Each call uses one count, and the fault is removed when the count reaches 0. Kinds parsed
// without a count keep the default of 1 and so fire once; "nak:3" gives true three times.
bool FaultPlan::take(Kind kind) {
    Fault *fault = find(kind);
    if (!fault)
        return false;
    if (--fault->count <= 0)
        remove(fault);
    return true;
}

bool FaultPlan::takeNak() {
    return take(Kind::Nak);
}

bool FaultPlan::takeBreak() {
    return take(Kind::Break);
}

// The count of silent is the number of answers still sent. When it was already 0, the answer is
// suppressed and the fault removed. With "silent:2", two answers go out and the third is withheld.
QByteArray FaultPlan::shapeAnswer(const QByteArray &answer, int checkLength, bool hasCheck) {
    if (Fault *silent = find(Kind::Silent)) {
        if (silent->count-- <= 0) {
            remove(silent);
            return {};
        }
    }
    QByteArray out = answer;
    // Corrupt flips the lowest bit of the last byte. It applies only to answers with a check code;
    // for others it stays pending.
    if (hasCheck && take(Kind::Corrupt))
        out[out.size() - 1] = char(out.back() ^ 0x01);
    if (take(Kind::Drop)) {
        // An answer starting with SOH or STX loses its last byte and `checkLength` more (ETX and
        // the check). Any other answer loses only its last byte.
        const bool framed = out.startsWith(char(0x01)) || out.startsWith(char(0x02));
        out.chop(framed ? 1 + checkLength : 1);
    }
    // Noise goes in front after the other shaping, so it adds to a shortened or corrupted answer.
    if (take(Kind::Noise))
        out.prepend(NoiseBurst);
    return out;
}
