#pragma once

#include "meterlink/linetiming.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The port settings dialog "Настройка СОМ - порта": the port (one of the system's serial ports,
// or a device path typed in, which takes the place of the listed port while it is not empty),
// the start speed and the choice to exchange at the start speed only. Its controls hold the live
// values the exchange reads. "OK" asks for the settings to be applied (applyRequested) and closes
// the dialog.
//
// The group " Линия " holds the line beyond the cable: the pauses around each frame, the reaction
// time and the speed change delay (the button "для оптической головки" clears the pauses an
// optical head does not need), and "чётность программно" for converters that carry only 8N1.
// When the open device refused 7 data bits with parity and the software parity is off, a note
// under it says so and suggests the setting.
class TPortConfigForm : public QDialog {
    Q_OBJECT
public:
    // The start speeds; the item index is the speed index of the driver.
    static const QStringList kSpeedTexts;

    TPortConfigForm(const QStringList &ports, QWidget *parent = nullptr);

    QComboBox *portCombo() const { return mPorts; }
    QComboBox *speedCombo() const { return mSpeeds; }
    QLineEdit *deviceEdit() const { return mDevice; }
    QCheckBox *onlyStartSpeedBox() const { return mOnlyStart; }
    QPushButton *okButton() const { return mOk; }
    QPushButton *opticalButton() const { return mOptical; }
    QCheckBox *softParityBox() const { return mSoftParity; }
    QLabel *refusedParityLabel() const { return mRefusedParity; }

    LineTiming lineTiming() const;
    void setLineTiming(const LineTiming &timing);
    bool softParity() const;
    void setSoftParity(bool on);
    // Shows or hides the note that the device refused 7E1 (hidden while the software parity is
    // on: it is the remedy).
    void showRefusedParity(bool refused);

    // The port the driver opens: the typed device path, else the listed port.
    QString portName() const;
    QString startSpeedText() const;
    QString speedText(int index) const;
    bool onlyStartSpeed() const;

    // "Отмена", Escape and the close box: every edit since the dialog was shown is undone, so
    // that the next "OK" stores none of them.
    void reject() override;

Q_SIGNALS:
    void applyRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the controls held when the dialog was shown.
    struct Shown {
        int port = -1;
        QString device;
        int speed = -1;
        bool onlyStart = false;
        LineTiming timing;
        bool softParity = false;
    };

    void updateOk();
    QWidget *lineGroup();
    // A typed device takes the place of the listed port: the list then shows no port, so that
    // the dialog names only the device actually used.
    void deviceChanged(const QString &text);

    QComboBox *mPorts;
    QLineEdit *mDevice;
    QComboBox *mSpeeds;
    QCheckBox *mOnlyStart;
    QPushButton *mOk;
    QSpinBox *mLead;
    QSpinBox *mTrail;
    QSpinBox *mReaction;
    QSpinBox *mSpeedDelay;
    QPushButton *mOptical;
    QCheckBox *mSoftParity;
    QLabel *mRefusedParity;
    bool mRefused = false;
    Shown mShown;
    int mPortBeforeDevice = -1;
};
