#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <memory>
#include <vector>

// A scripted meter on the far side of a pseudo-terminal: an expectation queue of "the host
// writes these bytes -> the meter answers those". It runs on the test's event loop.
class PtyPeer final : public QObject {
    Q_OBJECT
public:
    struct Step {
        QByteArray expect; // bytes the host must have written (after what earlier steps took)
        QByteArray answer; // the meter's reply
    };

    PtyPeer();
    ~PtyPeer() override;

    // The device path the driver opens; empty when no pseudo-terminal could be made.
    QString devicePath() const { return mPath; }
    void script(std::vector<Step> steps) { mSteps = std::move(steps); }
    bool scriptDone() const { return mSteps.empty(); }
    // What the host wrote that no step has taken yet.
    QByteArray unmatched() const { return mReceived; }
    // Bytes from the meter's side outside the script (left in the host's input queue while no
    // host reads).
    bool send(const QByteArray &bytes);
    // Leaves the line as another program would: raw, with CLOCAL and IGNPAR set by termios.
    bool leaveRawWithClocal();

private:
    void onReadable();

    int mMaster = -1;
    int mSlave = -1; // kept open so the master never reports hang-up between host sessions
    QString mPath;
    std::unique_ptr<QSocketNotifier> mNotifier;
    QByteArray mReceived;
    std::vector<Step> mSteps;
};
