#include "velkora/exchange/tportconfigform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QStringList TPortConfigForm::kSpeedTexts = {
    QStringLiteral("300 "),   QStringLiteral("600 "),   QStringLiteral("1200 "),
    QStringLiteral("2400 "),  QStringLiteral("4800 "),  QStringLiteral("9600 "),
    QStringLiteral("19200 "), QStringLiteral("38400 "), QStringLiteral("57600"),
    QStringLiteral("115200")};

TPortConfigForm::TPortConfigForm(const QStringList &ports, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      mPorts(new QComboBox(this)), mDevice(new QLineEdit(this)), mSpeeds(new QComboBox(this)),
      mOnlyStart(new QCheckBox(QStringLiteral("Обмен только на данной скорости"), this)),
      mOk(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("PortConfigForm"));
    setWindowTitle(QStringLiteral("Настройка СОМ - порта"));

    mPorts->setObjectName(QStringLiteral("PortComboBox"));
    mPorts->addItems(ports);
    mPorts->setCurrentIndex(ports.isEmpty() ? -1 : 0);
    mDevice->setObjectName(QStringLiteral("DevicePathEdit"));
    mDevice->setPlaceholderText(QStringLiteral("/dev/pts/3"));
    mDevice->setToolTip(QStringLiteral("Путь к устройству, которого нет в списке портов"));
    mSpeeds->setObjectName(QStringLiteral("StartBaudCombobox"));
    mSpeeds->addItems(kSpeedTexts);
    mOnlyStart->setObjectName(QStringLiteral("OnlyStayBaudCheckBox"));
    mOk->setObjectName(QStringLiteral("OkBtn"));
    mOk->setEnabled(false);
    mOk->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));

    auto *portRows = new QFormLayout;
    portRows->addRow(QStringLiteral("Порт:"), mPorts);
    portRows->addRow(QStringLiteral("Устройство:"), mDevice);
    auto *speedGroup = new QGroupBox(QStringLiteral(" Скорость обмена "), this);
    auto *speedRows = new QFormLayout(speedGroup);
    speedRows->addRow(QStringLiteral("Начальная:"), mSpeeds);
    speedRows->addRow(mOnlyStart);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mOk);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(portRows);
    layout->addWidget(speedGroup);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(mPorts, &QComboBox::currentIndexChanged, this, &TPortConfigForm::updateOk);
    connect(mSpeeds, &QComboBox::currentIndexChanged, this, &TPortConfigForm::updateOk);
    connect(mDevice, &QLineEdit::textChanged, this, &TPortConfigForm::updateOk);
    connect(mOk, &QPushButton::clicked, this, [this] {
        Q_EMIT applyRequested();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TPortConfigForm::portName() const {
    const QString device = mDevice->text().trimmed();
    return device.isEmpty() ? mPorts->currentText() : device;
}

QString TPortConfigForm::startSpeedText() const {
    return mSpeeds->currentText();
}

QString TPortConfigForm::speedText(int index) const {
    return mSpeeds->itemText(index);
}

bool TPortConfigForm::onlyStartSpeed() const {
    return mOnlyStart->isChecked();
}

void TPortConfigForm::updateOk() {
    const bool portChosen = mPorts->currentIndex() >= 0 || !mDevice->text().trimmed().isEmpty();
    mOk->setEnabled(portChosen && mSpeeds->currentIndex() >= 0);
}

void TPortConfigForm::showEvent(QShowEvent *event) {
    updateOk();
    if (QWidget *main = parentWidget())
        move(main->geometry().center() - rect().center());
    QDialog::showEvent(event);
}
