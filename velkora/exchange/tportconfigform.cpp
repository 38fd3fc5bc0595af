/*
 * Builds the port settings dialog and keeps its port list, device field and OK button consistent
 * with each other. The constructor creates every control, lays out the port rows, the speed group
 * and the line group, and connects them. Typing a device disables the port list through
 * deviceChanged, and any change to port, device or speed reruns updateOk. showEvent takes a
 * snapshot of the controls into mShown each time the dialog is shown by the program. reject writes
 * that snapshot back before closing, so a cancel drops every edit made since then, while the
 * getters always read the controls as they stand.
 */
#include "velkora/exchange/tportconfigform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Every pause box takes whole milliseconds from 0 to LineTiming::kMaxMs and shows the unit as a
// suffix.
QSpinBox *pauseBox(const char *name, QWidget *parent) {
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, LineTiming::kMaxMs);
    box->setSuffix(QStringLiteral(" мс"));
    return box;
}

} // namespace

// Order matters here: the item index is used as the speed index, so inserting an entry shifts
// every later one.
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
      mOk(new QPushButton(QStringLiteral("OK"), this)), mLead(pauseBox("LeadSpinBox", this)),
      mTrail(pauseBox("TrailSpinBox", this)), mReaction(pauseBox("ReactionSpinBox", this)),
      mSpeedDelay(pauseBox("SpeedDelaySpinBox", this)),
      mOptical(new QPushButton(QStringLiteral("для оптической головки"), this)),
      mSoftParity(new QCheckBox(QStringLiteral("чётность программно"), this)),
      mRefusedParity(new QLabel(this)) {
    setObjectName(QStringLiteral("PortConfigForm"));
    setWindowTitle(QStringLiteral("Настройка СОМ - порта"));

    mPorts->setObjectName(QStringLiteral("PortComboBox"));
    mPorts->addItems(ports);
    // With an empty list the index stays -1 and the placeholder shows, so OK can be enabled only
    // by a typed device.
    mPorts->setCurrentIndex(ports.isEmpty() ? -1 : 0);
    mPorts->setPlaceholderText(QStringLiteral("(устройство ниже)"));
    mDevice->setObjectName(QStringLiteral("DevicePathEdit"));
    mDevice->setPlaceholderText(QStringLiteral("/dev/pts/3 или tcp://узел:порт"));
    mDevice->setToolTip(QStringLiteral("Путь к устройству, которого нет в списке портов, или "
                                       "сетевая линия tcp://узел:порт"));
    mSpeeds->setObjectName(QStringLiteral("StartBaudCombobox"));
    mSpeeds->addItems(kSpeedTexts);
    mOnlyStart->setObjectName(QStringLiteral("OnlyStayBaudCheckBox"));
    mOk->setObjectName(QStringLiteral("OkBtn"));
    // OK starts disabled; updateOk, run from showEvent and on every change, enables it once a port
    // or device and a speed are chosen.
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
    layout->addWidget(lineGroup());
    layout->addLayout(buttons);
    // The spin boxes start from the default LineTiming until the caller sets other values.
    setLineTiming(LineTiming());
    // Room for the note, which shows only when a device refuses 7E1.
    mRefusedParity->setVisible(true);
    // The size is measured with the note shown and at least 300 pixels wide, then fixed, so the
    // dialog keeps its size whenever showRefusedParity later shows or hides the note.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    mRefusedParity->setVisible(false);

    connect(mPorts, &QComboBox::currentIndexChanged, this, &TPortConfigForm::updateOk);
    connect(mSpeeds, &QComboBox::currentIndexChanged, this, &TPortConfigForm::updateOk);
    // Device edits go through deviceChanged, which may clear and disable the port list before OK
    // is re-evaluated.
    connect(mDevice, &QLineEdit::textChanged, this, &TPortConfigForm::deviceChanged);
    // The signal comes before accept(), so its receivers read the new values from the controls;
    // mShown is left as it was and nothing is restored.
    connect(mOk, &QPushButton::clicked, this, [this] {
        Q_EMIT applyRequested();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TPortConfigForm::lineGroup() {
    auto *group = new QGroupBox(QStringLiteral(" Линия "), this);
    group->setObjectName(QStringLiteral("LineGroup"));
    mOptical->setObjectName(QStringLiteral("OpticalPresetBtn"));
    mOptical->setToolTip(QStringLiteral("Без пауз до и после кадра: оптической головке не нужно "
                                        "переключать RTS"));
    mSoftParity->setObjectName(QStringLiteral("SoftParityCheckBox"));
    mSoftParity->setToolTip(QStringLiteral("Порт работает 8N1, бит чётности 7E1 добавляет и "
                                           "проверяет программа (преобразователи только 8N1)"));
    mRefusedParity->setObjectName(QStringLiteral("RefusedParityLabel"));
    mRefusedParity->setWordWrap(true);
    mRefusedParity->setText(QStringLiteral("Устройство не приняло 7 бит с чётностью (7E1): "
                                           "включите «чётность программно»."));
    mRefusedParity->setStyleSheet(QStringLiteral("color: #a00000"));
    auto *rows = new QFormLayout(group);
    rows->addRow(QStringLiteral("Пауза до кадра:"), mLead);
    rows->addRow(QStringLiteral("Пауза после кадра:"), mTrail);
    rows->addRow(QStringLiteral("Время реакции:"), mReaction);
    rows->addRow(QStringLiteral("Задержка смены скорости:"), mSpeedDelay);
    rows->addRow(mOptical);
    rows->addRow(mSoftParity);
    rows->addRow(mRefusedParity);
    // The preset replaces only the lead and trail pauses; the reaction time and speed change delay
    // keep what the user set.
    connect(mOptical, &QPushButton::clicked, this, [this] {
        LineTiming timing = lineTiming();
        timing.leadMs = LineTiming::opticalHead().leadMs;
        timing.trailMs = LineTiming::opticalHead().trailMs;
        setLineTiming(timing);
    });
    // Toggling reuses the last refusal state kept in mRefused, so the note hides while software
    // parity is on and returns when it is turned off again.
    connect(mSoftParity, &QCheckBox::toggled, this, [this] { showRefusedParity(mRefused); });
    return group;
}

LineTiming TPortConfigForm::lineTiming() const {
    return {mLead->value(), mTrail->value(), mReaction->value(), mSpeedDelay->value()};
}

void TPortConfigForm::setLineTiming(const LineTiming &timing) {
    mLead->setValue(timing.leadMs);
    mTrail->setValue(timing.trailMs);
    mReaction->setValue(timing.reactionMs);
    mSpeedDelay->setValue(timing.speedChangeDelayMs);
}

bool TPortConfigForm::softParity() const {
    return mSoftParity->isChecked();
}

void TPortConfigForm::setSoftParity(bool on) {
    mSoftParity->setChecked(on);
}

void TPortConfigForm::showRefusedParity(bool refused) {
    // Kept so that the software parity toggle can recompute the note without a new refusal report.
    mRefused = refused;
    mRefusedParity->setVisible(refused && !mSoftParity->isChecked());
}

QString TPortConfigForm::portName() const {
    // A device of only spaces counts as empty, so the listed port is used.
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

void TPortConfigForm::deviceChanged(const QString &text) {
    // Example: port at index 2, the user types "/dev/pts/3": index 2 is saved, the list goes to -1
    // and is disabled. Clearing the field re-enables it at index 2. The isEnabled checks make each
    // switch happen once, so further keystrokes cannot overwrite the saved index with -1.
    const bool typed = !text.trimmed().isEmpty();
    if (typed && mPorts->isEnabled()) {
        mPortBeforeDevice = mPorts->currentIndex();
        mPorts->setCurrentIndex(-1);
        mPorts->setEnabled(false);
    } else if (!typed && !mPorts->isEnabled()) {
        mPorts->setEnabled(true);
        // With no saved index the list falls back to its first port, or to -1 when it is empty.
        mPorts->setCurrentIndex(mPortBeforeDevice >= 0 ? mPortBeforeDevice
                                                       : (mPorts->count() > 0 ? 0 : -1));
    }
    updateOk();
}

void TPortConfigForm::reject() {
    // The device goes first: setText fires deviceChanged, which enables or disables the port list
    // to match the restored text.
    mDevice->setText(mShown.device);
    // While a restored device disables the list it must stay at -1, so the saved port index is set
    // only when the list is enabled.
    if (mPorts->isEnabled())
        mPorts->setCurrentIndex(mShown.port);
    mSpeeds->setCurrentIndex(mShown.speed);
    mOnlyStart->setChecked(mShown.onlyStart);
    setLineTiming(mShown.timing);
    setSoftParity(mShown.softParity);
    QDialog::reject();
}

void TPortConfigForm::updateOk() {
    const bool portChosen = mPorts->currentIndex() >= 0 || !mDevice->text().trimmed().isEmpty();
    mOk->setEnabled(portChosen && mSpeeds->currentIndex() >= 0);
}

void TPortConfigForm::showEvent(QShowEvent *event) {
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // so the snapshot is only taken on the program's own show() and is not replaced while edits
    // are pending.
    if (!event->spontaneous())
        mShown = {mPorts->currentIndex(),  mDevice->text(), mSpeeds->currentIndex(),
                  mOnlyStart->isChecked(), lineTiming(),    softParity()};
    updateOk();
    // Centred over the parent window, computed anew on each show.
    if (QWidget *main = parentWidget())
        move(main->geometry().center() - rect().center());
    QDialog::showEvent(event);
}
