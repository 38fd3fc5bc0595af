#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

// Faults the virtual meter makes on demand, so that every error path of a host can be driven.
// Written as a comma-separated list (the --fault option):
//   drop        the next answer loses its end (identification: the LF; a message: ETX and check)
//   corrupt     the next message with a check code (data or P0) goes out with a wrong check
//   nak[:N]     the next N (default 1) password, read, write or collector frames get NAK
//   silent[:N]  after N (default 0) more answers, the next one is not sent at all
//   err:ADDR:NN every read or write of ADDR is answered (ERRNN)
//   break       the next password, read or write frame is answered with a break (B0)
//   noise       a burst of line noise goes out in front of the next answer
// Each fault but err happens once.
class FaultPlan {
public:
    enum class Kind { Drop, Corrupt, Nak, Silent, ErrorAnswer, Break, Noise };
    struct Fault {
        Kind kind = Kind::Drop;
        int count = 1; // nak: how many; silent: answers still sent before the silence
        QByteArray address;
        int errorNumber = 0;
    };

    // Nothing, with a reason in `error`, when the list holds an unknown or malformed fault.
    static std::optional<FaultPlan> parse(const QString &list, QString *error);

    bool isEmpty() const { return mFaults.isEmpty(); }

    // The error number to answer for a read or write of `address`, if one is asked for.
    std::optional<int> errorFor(QByteArrayView address) const;
    // Consumes one NAK, or the break, due for a command frame; true when it is due.
    bool takeNak();
    bool takeBreak();

    // Applies drop, corrupt, noise and silent to an answer about to be sent; returns the bytes
    // that really go out (empty: nothing is sent). `hasCheck`: the answer ends with a check code.
    QByteArray shapeAnswer(const QByteArray &answer, int checkLength, bool hasCheck);

private:
    Fault *find(Kind kind);
    bool take(Kind kind);
    void remove(Fault *fault);
    QList<Fault> mFaults;
};
