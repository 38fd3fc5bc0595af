#include "velkora/exchange/tprogrepform.h"

#include "velkora/core/session/failureline.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

QLabel *countLabel(const char *name, int count, QWidget *parent) {
    auto *label = new QLabel(QString::number(count), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TProgRepForm::TProgRepForm(int sent, const QStringList &failures, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      mOk(countLabel("OkParLabel", sent - int(failures.size()), this)),
      mCancel(countLabel("CancelParLabel", int(failures.size()), this)),
      mDetails(new QPushButton(QStringLiteral("Подробно"), this)),
      mErrorList(new QTableWidget(int(failures.size()), 2, this)) {
    setObjectName(QStringLiteral("ProgRepForm"));
    setWindowTitle(QStringLiteral("Программирование завершено"));

    auto *title = new QLabel(QStringLiteral("Программирование завершено!"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    mDetails->setObjectName(QStringLiteral("OpenListBtn"));
    mDetails->setEnabled(!failures.isEmpty());
    connect(mDetails, &QPushButton::clicked, this, &TProgRepForm::toggleDetails);

    mErrorList->setObjectName(QStringLiteral("ErrorList"));
    mErrorList->setHorizontalHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Ошибка")});
    mErrorList->verticalHeader()->hide();
    mErrorList->horizontalHeader()->setStretchLastSection(true);
    mErrorList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < failures.size(); ++row) {
        const FailureLine line = FailureLine::parse(failures[row]);
        mErrorList->setItem(row, 0, new QTableWidgetItem(line.request));
        mErrorList->setItem(row, 1, new QTableWidgetItem(line.reason));
    }
    mErrorList->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Принято параметров:"), this), 1, 0);
    grid->addWidget(mOk, 1, 1);
    grid->addWidget(ok, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Игнорировано параметров:"), this), 2, 0);
    grid->addWidget(mCancel, 2, 1);
    grid->addWidget(mDetails, 2, 2);
    grid->addWidget(mErrorList, 3, 0, 1, 3);
    grid->setRowStretch(3, 1);
    setFixedSize(340, kShortHeight);
}

void TProgRepForm::toggleDetails() {
    const bool open = height() == kShortHeight;
    mErrorList->setVisible(open);
    setFixedSize(width(), open ? kTallHeight : kShortHeight);
}
