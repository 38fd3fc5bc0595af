/*
 * A programming-layout element that keeps mProgCount tariff schedules in mSchedules and shows the
 * one at mShown in a one- or two-column grid. Cells are never edited in place: placeEditors lays a
 * time editor, a tariff box and a dialog button over the current row, and these write their text
 * straight into the cells. storeGrid copies the grid text back into the shown schedule and marks
 * it for sending when the text differs. Every path that replaces the grid or reads the schedules
 * calls storeGrid first: stepping, the IncTarif and AddTarif setters, gather and take. The
 * property setters for count, rows and tariff list rebuild every schedule instead.
 */
#include "elements/tlegrf/tlegrf.h"

#include "elements/editkit/tlebuttons.h"
#include "elements/editkit/tledigits.h"
#include "elements/editkit/tlemessages.h"
#include "elements/editkit/tlenumberbox.h"
#include "elements/tlegrf/tcheckform.h"
#include "elements/tlegrf/tgraphform.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Pixel sizes: the top panel is kPanelHeight tall, and the grid fills the rest of the element
// below it.
constexpr int kPanelHeight = 80;
constexpr int kRowHeight = 21;
constexpr int kColumnWidth = 81;
constexpr int kWidth = 193;

int heightFor(int rows) {
    // The extra row is the header. Eight rows give 80 + 21 × 9 + 16 + 7 = 292.
    return kPanelHeight + kRowHeight * (rows + 1) + 2 * rows + 7;
}

// gather and take put this text in front of the offending piece or value in their error box.
const QString kBadFormat = u"Неверный формат параметра!\r\n"_s;

} // namespace

TLEGRF::TLEGRF() : TLEElement({0, 1, 0, 1}) {
    setFont(TLEFont().toQFont());
    // The schedules must exist before display(0) in the constructor reads them.
    mSchedules = tariffschedules::cleared(mProgCount, mRowCnt);
    buildPanel();
    buildGrid();
    buildEditors();
    setBounds({0, 0, kWidth, heightFor(mRowCnt)});
    display(0);
    // Everything stays disabled until setActive(1).
    enableControls(false);
}

void TLEGRF::buildPanel() {
    mPanel = new QWidget(this);
    mPanel->setObjectName(u"TopPanel"_s);
    mNumbers = new TLENumberBox(u" Номер графика "_s,
                                {u"Первый график"_s, u"Предыдущий график"_s, u"Следующий график"_s,
                                 u"Последний график"_s, u"Выбор графика"_s},
                                56, mPanel);
    mNumbers->setGeometry(4, 2, kWidth - 8, 46);
    mNumbers->setChooser([this](int index) {
        // step stores the grid into the schedule being left before it shows the chosen one.
        step(index);
        return true;
    });
    mCopy = tleFlatButton(mPanel, u"CopyBtn"_s, u":/tlegrf/CP"_s, u"Копирование графика"_s);
    mPaste = tleFlatButton(mPanel, u"PasteBtn"_s, u":/tlegrf/PS"_s, u"Вставка графика"_s);
    mChoice = tleFlatButton(mPanel, u"ChoiceBtn"_s, u":/tlegrf/CB"_s,
                            u"Выбор графиков для передачи в счетчик"_s);
    mChoice->setText(u"Выбор графиков"_s);
    mChoice->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mCopy->setGeometry(6, 52, 24, 24);
    mPaste->setGeometry(32, 52, 24, 24);
    mChoice->setGeometry(58, 52, kWidth - 64, 24);
    connect(mCopy, &QToolButton::clicked, this, [this] {
        // The snapshot is taken from the grid, so edits not yet stored are copied too. Paste stays
        // disabled until the first copy.
        mCopied = gridContent();
        mPaste->setEnabled(true);
    });
    connect(mPaste, &QToolButton::clicked, this, [this] {
        hideEditors();
        // Paste only changes the grid text. The next storeGrid then sees a difference and marks
        // that schedule for sending.
        if (mCopied)
            showContent(*mCopied);
    });
    connect(mChoice, &QToolButton::clicked, this, &TLEGRF::chooseSchedules);
}

void TLEGRF::buildGrid() {
    mGrid = new QTableWidget(mRowCnt, 2, this);
    mGrid->setObjectName(u"Grid"_s);
    mGrid->verticalHeader()->hide();
    for (QHeaderView *header : {mGrid->horizontalHeader(), mGrid->verticalHeader()}) {
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
    }
    mGrid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    mGrid->horizontalHeader()->setFixedHeight(kRowHeight);
    mGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    mGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no edit triggers, cells change only through the overlay editors and showContent.
    mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    mGrid->setHorizontalHeaderLabels({u"Время"_s, u"Тариф"_s});
    // currentCellChanged passes the new row first, so the editors follow keyboard moves of the
    // selection as well.
    connect(mGrid, &QTableWidget::currentCellChanged, this, [this](int row) { placeEditors(row); });
    // A click on a row means its time is to be typed: the picker takes the keys at once.
    connect(mGrid, &QTableWidget::cellClicked, this, [this](int row) {
        placeEditors(row);
        // placeEditors returns early when the element is inactive or the row is invalid; checking
        // mEditRow confirms the editors were placed on this row.
        if (mEditRow == row && mTime->isVisible()) {
            mTime->setFocus(Qt::MouseFocusReason);
            mTime->setCurrentSection(QDateTimeEdit::HourSection);
        }
    });
}

void TLEGRF::buildEditors() {
    mTime = new QTimeEdit(this);
    mTime->setObjectName(u"TimeEdit"_s);
    mTime->setDisplayFormat(u"HH:mm"_s);
    mTarif = new QComboBox(this);
    mTarif->setObjectName(u"TarifBox"_s);
    mDialog = new QToolButton(this);
    mDialog->setObjectName(u"DialogBtn"_s);
    mDialog->setText(u"..."_s);
    // The editors stay hidden until a row is picked. hideEditors also resets mEditRow.
    hideEditors();
    connect(mTime, &QTimeEdit::timeChanged, this, &TLEGRF::writeTime);
    // activated fires only on a user choice, not on the setCurrentIndex calls in placeEditors and
    // openTimeDialog.
    connect(mTarif, &QComboBox::activated, this, &TLEGRF::writeTarif);
    connect(mDialog, &QToolButton::clicked, this, &TLEGRF::openTimeDialog);
}

void TLEGRF::resizeEvent(QResizeEvent *) {
    mPanel->setGeometry(0, 0, width(), kPanelHeight);
    // The grid height is clamped to zero when the element is shorter than the panel.
    mGrid->setGeometry(0, kPanelHeight, width(), qMax(0, height() - kPanelHeight));
}

void TLEGRF::setProgCount(int count) {
    mProgCount = qMax(0, count);
    // The number box is refreshed only while active; setActive(1) sets the count again anyway.
    if (active() == 1)
        mNumbers->setCount(mProgCount);
    // Every edit and send mark is discarded, and the first schedule is shown.
    clearSchedules();
}

void TLEGRF::setRowCnt(int count) {
    mRowCnt = qMax(0, count);
    mGrid->setRowCount(mRowCnt);
    clearSchedules();
    setHeight(heightFor(mRowCnt));
}

void TLEGRF::setTarifList(const QStringList &names) {
    mTarifList = names;
    if (active() == 1)
        fillTarifBox();
    clearSchedules();
}

void TLEGRF::setIncTarif(int incTarif) {
    // gridContent maps the tariff text back to an index through tarifBoxNames, which depends on
    // mIncTarif. The grid is therefore stored while the names still carry the old offset, and
    // display rebuilds the text with the new one.
    storeGrid();
    hideEditors();
    mIncTarif = incTarif;
    if (active() == 1)
        fillTarifBox();
    display(mShown);
}

void TLEGRF::setAddTarif(bool addTarif) {
    // The grid must be stored while mAddTarif still has its old value, because gridContent reads
    // the tariff column only when mAddTarif is set.
    storeGrid();
    hideEditors();
    mAddTarif = addTarif;
    // With a single column, the second header label has no column to label.
    mGrid->setColumnCount(addTarif ? 2 : 1);
    mGrid->setHorizontalHeaderLabels({u"Время"_s, u"Тариф"_s});
    display(mShown);
}

void TLEGRF::setActive(int active) {
    TLEElement::setActive(active);
    hideEditors();
    enableControls(active == 1);
    if (active != 1)
        return;
    // mCopied survives deactivation, but paste needs a new copy in each active session.
    mPaste->setEnabled(false);
    mNumbers->setCount(mProgCount);
    fillTarifBox();
    // The grid shows the stored schedule 1, so that the next storing keeps it.
    display(0);
}

void TLEGRF::setActSave(int actSave) {
    TLEElement::setActSave(actSave);
    hideEditors();
    // With actSave 0 both the panel and the grid are hidden. The editors were already hidden in
    // the line above.
    mPanel->setVisible(actSave != 0);
    mGrid->setVisible(actSave != 0);
}

void TLEGRF::clearSchedules() {
    hideEditors();
    mSchedules = tariffschedules::cleared(mProgCount, mRowCnt);
    // With a count of 0, display leaves mShown at -1 and the grid shows an empty schedule.
    display(0);
}

tariffschedules::Format TLEGRF::format() const {
    // An empty tariff list still counts as one tariff.
    return {mRowCnt, mAddTarif, mIncTarif, int(qMax<qsizetype>(1, mTarifList.size()))};
}

QStringList TLEGRF::tarifBoxNames() const {
    // The single "нет" item matches the empty text that tarifNameOf returns for an empty list.
    if (mTarifList.isEmpty())
        return {u"нет"_s};
    // The number the meter gets, as reports show it ("тариф 01"), and the tariff's name.
    QStringList names;
    // With offset 1 and the list {"A", "B"}, the items are "01 A" and "02 B", and code 0 maps to
    // "01 A".
    for (qsizetype code = 0; code < mTarifList.size(); ++code)
        names.append(tledigits::padded(int(code) + mIncTarif, 2) + u' ' + mTarifList[code]);
    return names;
}

void TLEGRF::fillTarifBox() {
    mTarif->clear();
    mTarif->addItems(tarifBoxNames());
}

void TLEGRF::allControls(const std::function<void(QWidget *)> &act) {
    // Each listed control gets the same action, so all of them are enabled or disabled together.
    for (QWidget *control : std::initializer_list<QWidget *>{mNumbers, mCopy, mPaste, mChoice,
                                                             mGrid, mTime, mTarif, mDialog})
        act(control);
}

void TLEGRF::enableControls(bool enabled) {
    allControls([enabled](QWidget *control) { control->setEnabled(enabled); });
}

void TLEGRF::step(int index) {
    storeGrid();
    hideEditors();
    display(index);
}

void TLEGRF::display(int index) {
    // An out-of-range index sets mShown to -1. The grid then shows an empty schedule, and
    // storeGrid stores nothing.
    mShown = index >= 0 && index < int(mSchedules.size()) ? index : -1;
    mNumbers->setCurrent(mShown);
    showContent(mShown >= 0 ? mSchedules[mShown] : TariffSchedule{});
}

void TLEGRF::storeGrid() {
    if (mShown < 0 || mShown >= int(mSchedules.size()))
        return;
    const TariffSchedule content = gridContent();
    TariffSchedule &stored = mSchedules[mShown];
    // A schedule the user changed goes to the meter; one only looked at does not.
    if (content.times != stored.times || content.codes != stored.codes)
        stored.send = true;
    // send is only ever set here; only chooseSchedules and take can clear it.
    stored.times = content.times;
    stored.codes = content.codes;
}

TariffSchedule TLEGRF::gridContent() const {
    QStringList times;
    QStringList codes;
    for (int row = 0; row < mGrid->rowCount(); ++row) {
        const QTableWidgetItem *time = mGrid->item(row, 0);
        const QTableWidgetItem *tarif = mAddTarif ? mGrid->item(row, 1) : nullptr;
        times.append(time ? time->text() : QString());
        // A code is the item's position in tarifBoxNames, not the offset number shown. With offset
        // 1, "02 B" gives code 1. Text that matches no item, and every row without a tariff
        // column, gives 0.
        codes.append(
            QString::number(qMax(0, tarifBoxNames().indexOf(tarif ? tarif->text() : u""_s))));
    }
    // Rows are joined with '@', so two rows give "07:00@22:00".
    return {true, times.join(u'@'), codes.join(u'@')};
}

void TLEGRF::showContent(const TariffSchedule &content) {
    const QStringList times = tariffschedules::rowsOf(content.times, mRowCnt, u"00:00"_s);
    const QStringList codes = tariffschedules::rowsOf(content.codes, mRowCnt, u"0"_s);
    const auto put = [this](int row, int column, const QString &text) {
        // Items are created on first use, so rows added by setRowCnt get cells here.
        if (!mGrid->item(row, column))
            mGrid->setItem(row, column, new QTableWidgetItem);
        mGrid->item(row, column)->setText(text);
    };
    for (int row = 0; row < mRowCnt; ++row) {
        put(row, 0, times[row]);
        // The cell shows the box item text, so gridContent and placeEditors can find the index
        // again by text.
        if (mAddTarif)
            put(row, 1, tarifNameOf(codes[row]));
    }
}

QString TLEGRF::tarifNameOf(const QString &code) const {
    if (mTarifList.isEmpty())
        return {};
    const QStringList names = tarifBoxNames();
    // A code that does not parse gives 0, and an index past the list shows the first name.
    const int index = tledigits::decimal(code).value_or(0);
    return index < names.size() ? names[index] : names.first();
}

void TLEGRF::placeEditors(int row) {
    if (active() != 1 || row < 0 || row >= mGrid->rowCount())
        return;
    mEditRow = row;
    const auto cell = [this, row](int column) {
        // visualRect is in viewport coordinates. The editors are children of the element, so the
        // rectangle is shifted by the viewport's position within the element.
        QRect rect = mGrid->visualRect(mGrid->model()->index(row, column));
        return rect.translated(mGrid->viewport()->mapTo(this, QPoint(0, 0)));
    };
    const QRect timeCell = cell(0);
    const QString text = mGrid->item(row, 0) ? mGrid->item(row, 0)->text() : QString();
    {
        // Without the blocker, setTime would fire timeChanged, and writeTime would rewrite the
        // cell. An empty cell, for example, would become "00:00" just by being clicked.
        const QSignalBlocker quiet(mTime);
        mTime->setTime(tariffschedules::timeOf(text).value_or(QTime(0, 0)));
    }
    const int top = timeCell.top() + 1;
    const int height = kRowHeight - 2;
    mTime->setGeometry(timeCell.left() + 3, top, kColumnWidth - 6, height);
    mTime->show();
    mTime->raise();
    if (mAddTarif) {
        const QRect tarifCell = cell(1);
        const QString name = mGrid->item(row, 1) ? mGrid->item(row, 1)->text() : QString();
        // A name that is not in the box selects the first item.
        mTarif->setCurrentIndex(qMax(0, tarifBoxNames().indexOf(name)));
        mTarif->setGeometry(tarifCell.left() + 3, top, kColumnWidth - 6, height);
        mTarif->show();
        mTarif->raise();
    }
    mDialog->setGeometry(mAddTarif ? 168 : 88, top, 20, height);
    mDialog->show();
    mDialog->raise();
}

void TLEGRF::hideEditors() {
    // With mEditRow at -1, writeTime, writeTarif and openTimeDialog do nothing until a row is
    // picked again.
    mEditRow = -1;
    for (QWidget *editor : std::initializer_list<QWidget *>{mTime, mTarif, mDialog})
        if (editor)
            editor->hide();
}

void TLEGRF::writeTime() {
    // Only an existing item is written, always in the "hh:mm" form.
    if (mEditRow >= 0 && mGrid->item(mEditRow, 0))
        mGrid->item(mEditRow, 0)->setText(mTime->time().toString(u"hh:mm"_s));
}

void TLEGRF::writeTarif() {
    if (mEditRow >= 0 && mAddTarif && mGrid->item(mEditRow, 1))
        mGrid->item(mEditRow, 1)->setText(mTarif->currentText());
}

void TLEGRF::openTimeDialog() {
    if (mEditRow < 0)
        return;
    // The dialog opens on the editor's time and tariff, and its tariff list is disabled when there
    // is no tariff column.
    TGraphForm form(mTime->time(), tarifBoxNames(), mTarif->currentIndex(), mAddTarif, this);
    if (form.exec() != QDialog::Accepted)
        return;
    mTime->setTime(form.time());
    // timeChanged has already written a changed time. The direct call also covers an unchanged one
    // and puts the same text again.
    writeTime();
    if (mAddTarif) {
        // setCurrentIndex does not emit activated, so the cell is written explicitly.
        mTarif->setCurrentIndex(form.tarif());
        writeTarif();
    }
}

void TLEGRF::chooseSchedules() {
    // There is one flag per schedule, in schedule order. The form shows and returns them.
    std::vector<bool> send;
    for (const TariffSchedule &schedule : mSchedules)
        send.push_back(schedule.send);
    TCheckForm form(send, this);
    if (form.exec() != QDialog::Accepted)
        return;
    send = form.send();
    // Only the overlapping length is copied; any extra flags from the form are ignored.
    for (std::size_t i = 0; i < mSchedules.size() && i < send.size(); ++i)
        mSchedules[i].send = send[i];
}

bool TLEGRF::gather(const QString &prefix, const QString &suffix, QStringList &lines, bool save) {
    // Storing first makes edits to the shown schedule part of the lines and marks that schedule
    // for sending.
    Q_UNUSED(save)
    storeGrid();
    // A program file keeps what a write would send: its schedules are read back by address.
    const tariffschedules::Lines result =
        tariffschedules::linesOf(mSchedules, format(), prefix, suffix);
    // On a bad piece nothing is appended, so lines stays as the caller passed it.
    if (result.badPiece) {
        tlemessages::error(this, kBadFormat + *result.badPiece);
        return false;
    }
    lines.append(result.lines);
    return true;
}

QList<int> TLEGRF::sentSchedules() const {
    QList<int> numbers;
    for (std::size_t s = 0; s < mSchedules.size(); ++s)
        if (mSchedules[s].send)
            numbers.append(int(s) + 1);
    return numbers;
}

bool TLEGRF::take(QStringList &values) {
    storeGrid();
    QList<int> numbers;
    // The addresses are used by a single take, even a failing one, so each SetData needs fresh
    // addresses.
    const QStringList addresses = std::exchange(mValueAddresses, {});
    // When the counts differ, parse gets an empty number list.
    if (addresses.size() == values.size())
        for (const QString &address : addresses)
            numbers.append(tariffschedules::numberOf(address));
    // parse is given the current schedules as its starting point.
    tariffschedules::Parsed parsed = tariffschedules::parse(values, numbers, format(), mSchedules);
    if (parsed.badValue) {
        tlemessages::error(this, kBadFormat + *parsed.badValue);
        return false;
    }
    mSchedules = std::move(parsed.schedules);
    // On success all of values is emptied, not only a front part.
    values.clear();
    hideEditors();
    display(0);
    return true;
}

const TLEPropertyTable &TLEGRF::publishedProperties() const {
    using T = TLEGRF;
    using P = TLEPropType;
    using S = TLEStorage;
    // The table is static, so it is built once and shared by every instance.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            parentCBProperty(S::Always),
            tleProperty<T>(u"ProgCount"_s, P::Integer, S::Always, 36, &T::progCount,
                           &T::setProgCount),
            tleProperty<T>(u"RowCnt"_s, P::Integer, S::Always, 8, &T::rowCnt, &T::setRowCnt),
            tleProperty<T>(u"TarifList"_s, P::Strings, S::Always, QStringList(), &T::tarifList,
                           &T::setTarifList),
            tleProperty<T>(u"AddTarif"_s, P::Boolean, S::Always, true, &T::addTarif,
                           &T::setAddTarif),
            tleProperty<T>(u"IncTarif"_s, P::Integer, S::Always, 0, &T::incTarif, &T::setIncTarif),
            tleProperty<T>(u"ATarifList"_s, P::String, S::Never, QString(), &T::aTarifList,
                           nullptr),
            tleProperty<T>(u"Addresses"_s, P::List, S::Never, QStringList(), &T::valueAddresses,
                           &T::setValueAddresses),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            hintProperty(),
            enabledProperty(),
        });
    return table;
}
