#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The port settings dialog "Настройка СОМ - порта": the port (one of the system's serial ports,
// or a device path typed in, which takes the place of the listed port while it is not empty),
// the start speed and the choice to exchange at the start speed only. Its controls hold the live
// values the exchange reads. "OK" asks for the settings to be applied (applyRequested) and closes
// the dialog.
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

    // The port the driver opens: the typed device path, else the listed port.
    QString portName() const;
    QString startSpeedText() const;
    QString speedText(int index) const;
    bool onlyStartSpeed() const;

Q_SIGNALS:
    void applyRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateOk();

    QComboBox *mPorts;
    QLineEdit *mDevice;
    QComboBox *mSpeeds;
    QCheckBox *mOnlyStart;
    QPushButton *mOk;
};
