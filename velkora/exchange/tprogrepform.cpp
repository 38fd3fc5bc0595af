/*
 * Builds the programming result dialog from the number of data sets sent and their failure lines.
 * The constructor fills both counts, fills a hidden two-column table with each failure's request
 * and explained reason, lays everything out in a grid and fixes the size at kWidth by kShortHeight
 * under the Completed headline. setOutcome can then change the headline, the window title and the
 * caption of the second count. addNote and toggleDetails recompute the fixed height from whether
 * the table is open and how tall the wrapped notes are.
 */
#include "velkora/exchange/tprogrepform.h"

#include "velkora/core/session/failureline.h"
#include "velkora/core/session/programwrite.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The count is shown as a bold number under the given object name.
QLabel *countLabel(const char *name, int count, QWidget *parent) {
    auto *label = new QLabel(QString::number(count), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A cell that shows its whole text, also in its tooltip when the column is narrower.
QTableWidgetItem *fullCell(const QString &text) {
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(text);
    return item;
}

} // namespace

TProgRepForm::TProgRepForm(int sent, const QStringList &failures, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      mFailures(int(failures.size())), mTitle(new QLabel(this)),
      mOk(countLabel("OkParLabel", sent - int(failures.size()), this)),
      mCancel(countLabel("CancelParLabel", int(failures.size()), this)),
      mCancelCaption(new QLabel(QStringLiteral("Игнорировано параметров:"), this)),
      mNotes(new QLabel(this)), mDetails(new QPushButton(QStringLiteral("Подробно"), this)),
      mErrorList(new QTableWidget(int(failures.size()), 2, this)) {
    setObjectName(QStringLiteral("ProgRepForm"));
    setWindowTitle(QStringLiteral("Программирование завершено"));

    mTitle->setObjectName(QStringLiteral("TitleLabel"));
    QFont bold = mTitle->font();
    bold.setBold(true);
    mTitle->setFont(bold);
    mNotes->setObjectName(QStringLiteral("NotesLabel"));
    mNotes->setWordWrap(true);
    mNotes->hide();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    mDetails->setObjectName(QStringLiteral("OpenListBtn"));
    // With no failures the button stays disabled, so the table can never be opened empty.
    mDetails->setEnabled(!failures.isEmpty());
    // Enter closes the window; the details open only on their own button.
    mDetails->setAutoDefault(false);
    connect(mDetails, &QPushButton::clicked, this, &TProgRepForm::toggleDetails);

    mErrorList->setObjectName(QStringLiteral("ErrorList"));
    mErrorList->setHorizontalHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Ошибка")});
    mErrorList->verticalHeader()->hide();
    mErrorList->horizontalHeader()->setStretchLastSection(true);
    mErrorList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mErrorList->setWordWrap(false);
    for (int row = 0; row < failures.size(); ++row) {
        // FailureLine::parse gives the request for the first column and the reason, turned into
        // readable text by explainedReason, for the second.
        const FailureLine line = FailureLine::parse(failures[row]);
        mErrorList->setItem(row, 0, fullCell(line.request));
        mErrorList->setItem(row, 1, fullCell(programwrite::explainedReason(line.reason)));
    }
    // The first column fits the longest request; the stretched last section gives the rest of the
    // width to the reason.
    mErrorList->resizeColumnToContents(0);
    mErrorList->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(mTitle, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Принято параметров:"), this), 1, 0);
    grid->addWidget(mOk, 1, 1);
    grid->addWidget(ok, 1, 2);
    mCancelCaption->setObjectName(QStringLiteral("CancelParCaption"));
    grid->addWidget(mCancelCaption, 2, 0);
    grid->addWidget(mCancel, 2, 1);
    grid->addWidget(mDetails, 2, 2);
    grid->addWidget(mNotes, 3, 0, 1, 3);
    grid->addWidget(mErrorList, 4, 0, 1, 3);
    grid->setRowStretch(4, 1);
    // Completed is the default, so a caller needs setOutcome only when the write ended otherwise.
    setOutcome(Outcome::Completed);
    setFixedSize(kWidth, kShortHeight);
}

void TProgRepForm::setOutcome(Outcome outcome) {
    switch (outcome) {
    // Completed changes only the headline; the caption and window title keep their constructed
    // text.
    case Outcome::Completed:
        // A refused value is no success: the headline says so.
        mTitle->setText(mFailures == 0 ? QStringLiteral("Программирование завершено!")
                                       : QStringLiteral("Программирование завершено с ошибками!"));
        break;
    case Outcome::Interrupted:
        // Refused or never sent: none of them is in the meter.
        mCancelCaption->setText(QStringLiteral("Не записано параметров:"));
        mTitle->setText(QStringLiteral("Программирование прервано! Записано не все."));
        setWindowTitle(QStringLiteral("Программирование прервано"));
        break;
    case Outcome::Cancelled:
        mCancelCaption->setText(QStringLiteral("Не записано параметров:"));
        mTitle->setText(QStringLiteral("Программирование отменено! Записано не все."));
        setWindowTitle(QStringLiteral("Программирование отменено"));
        break;
    }
}

QString TProgRepForm::headline() const {
    return mTitle->text();
}

void TProgRepForm::addNote(const QString &text) {
    const QString earlier = mNotes->text();
    mNotes->setText(earlier.isEmpty() ? text : earlier + u'\n' + text);
    mNotes->show();
    // The extra height of the notes is added to whichever base height the table state needs.
    // Example: notes wrapping to 32 pixels give 178 with the table closed and 319 with it open.
    const int notes = shortHeight() - kShortHeight;
    setFixedSize(kWidth, (mErrorList->isVisibleTo(this) ? kTallHeight : kShortHeight) + notes);
}

int TProgRepForm::shortHeight() const {
    // isVisibleTo(this) is used instead of isVisible, so the height is right even before the
    // dialog is shown; the notes are measured 20 pixels narrower than the dialog.
    return kShortHeight + (mNotes->isVisibleTo(this) ? mNotes->heightForWidth(kWidth - 20) : 0);
}

void TProgRepForm::toggleDetails() {
    // Whether the table is open is likewise read relative to the dialog, so the toggle works
    // before the dialog is first shown.
    const bool open = !mErrorList->isVisibleTo(this);
    mErrorList->setVisible(open);
    const int notes = shortHeight() - kShortHeight;
    // The current width is kept; only the height changes between the short and tall layouts, plus
    // the notes.
    setFixedSize(width(), (open ? kTallHeight : kShortHeight) + notes);
}
