#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QWaitCondition>

// File names of the outputs when several meters are read: each meter's files carry a name made
// from its identifier (else its sign-on identifier, else its port), safe as a file name and
// unique within the run. Meters whose outputs are written on threads of their own claim their
// names in turn, in the order of the ports, so that names are numbered as in a sequential run.
class OutputNames {
public:
    // The name of the next meter. The identifier comes from the meter: only letters, digits,
    // '-', '_' and inner '.' are kept, anything else becomes '_'; a name over 64 characters
    // keeps its first 55, then '~' and 8 hex digits of a hash of the whole.
    QString claim(const QString &identifier, const QString &deviceId, const QString &port);
    // As claim(), for the meter at `position` among the ports: waits until every meter before it
    // has claimed its name or passed its turn. A meter must claim or pass exactly once, and
    // every meter before it must be on its way (the threads take the ports in order).
    QString claimInTurn(int position, const QString &identifier, const QString &deviceId,
                        const QString &port);
    // The meter at `position` claims no name: the next one may.
    void passTurn(int position);

    // `path` for the meter `name`: "dir/report.pdf" becomes "dir/report-<name>.pdf".
    static QString forMeter(const QString &path, const QString &name);

private:
    void waitForTurn(int position);
    void endTurn(int position);

    QMutex mMutex;
    QWaitCondition mTurnEnded;
    int mNextTurn = 0;
    QSet<QString> mUsed;
};
