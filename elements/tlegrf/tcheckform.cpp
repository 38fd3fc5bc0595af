/*
 * Shows one check box per schedule in a wrapping list and reports the boxes' states after the
 * dialog closes. The constructor fills the list from send, sizes it to three columns and at most
 * kMostRows rows, and adds the button row. The two small buttons call checkAll, OK and Cancel end
 * the dialog, and the caller reads send() afterwards.
 */
#include "elements/tlegrf/tcheckform.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumns = 3;
constexpr int kColumnWidth = 100;
constexpr int kRowHeight = 20;
constexpr int kMostRows = 16;

// The style's own check box, ticked or not, as the picture of a small button.
QIcon checkIcon(const QWidget *widget, bool checked) {
    // Draws the current style's check-box indicator into a transparent 16 by 16 pixmap, so each
    // small button shows a ticked or an empty box.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionButton option;
    option.rect = picture.rect();
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(picture);
}

} // namespace

TCheckForm::TCheckForm(const std::vector<bool> &send, QWidget *parent)
    : QDialog(parent), mList(new QListWidget(this)) {
    setObjectName(u"CheckForm"_s);
    setWindowTitle(u"Выбор графиков"_s);
    mList->setObjectName(u"GraphList"_s);
    // Top-to-bottom flow with wrapping fills one column before starting the next; the grid size
    // gives every item 100 by 20 pixels.
    mList->setFlow(QListView::TopToBottom);
    mList->setWrapping(true);
    mList->setGridSize(QSize(kColumnWidth, kRowHeight));
    for (std::size_t i = 0; i < send.size(); ++i) {
        auto *item = new QListWidgetItem(u"График "_s + QString::number(i + 1), mList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(send[i] ? Qt::Checked : Qt::Unchecked);
    }
    // Three columns of all the schedules; many schedules scroll sideways.
    const int rows = int((send.size() + kColumns - 1) / kColumns);
    // Up to 48 schedules (16 rows of three) fit without a sideways scroll bar; with 50, rows is
    // 17, the list stays 16 rows high and scrolls sideways.
    if (rows <= kMostRows)
        mList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both frames and 6 more pixels are added to the grid size in each direction.
    mList->setFixedSize(kColumns * kColumnWidth + 2 * mList->frameWidth() + 6,
                        qMin(rows, kMostRows) * kRowHeight + 2 * mList->frameWidth() + 6);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mList);
    layout->addLayout(buttons());
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLayout *TCheckForm::buttons() {
    auto *row = new QHBoxLayout;
    const auto small = [this, row](const QString &name, const QString &hint, bool checked) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(checkIcon(this, checked));
        // checked is captured by value, so one button always checks every box and the other always
        // clears them.
        connect(button, &QToolButton::clicked, this, [this, checked] { checkAll(checked); });
        row->addWidget(button);
    };
    small(u"SelectAllBtn"_s, u"Выделить все"_s, true);
    small(u"UnselectAllBtn"_s, u"Отменить все"_s, false);
    row->addStretch();
    const auto push = [this, row](const QString &name, const QString &text, const QString &hint) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setToolTip(hint);
        row->addWidget(button);
        return button;
    };
    QPushButton *ok = push(u"OkBtn"_s, u"ОК"_s, u"Применить настройки"_s);
    QPushButton *cancel = push(u"CancelBtn"_s, u"Отмена"_s, u"Отменить настройки"_s);
    // OK is the default button, so Enter accepts the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

void TCheckForm::checkAll(bool checked) {
    for (int i = 0; i < mList->count(); ++i)
        mList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Reads the boxes in list order, so index i is schedule i + 1, the order the constructor added
// them in.
std::vector<bool> TCheckForm::send() const {
    std::vector<bool> result;
    for (int i = 0; i < mList->count(); ++i)
        result.push_back(mList->item(i)->checkState() == Qt::Checked);
    return result;
}
