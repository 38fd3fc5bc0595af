/*
 * Implements the exceptional days element as a table of CellCount cells, with a frame holding a
 * line edit and a button that floats over the current cell. Typing writes the edit's text into its
 * cell at once and marks the cell set. When the selection moves, `cellChanged` calls `settle`,
 * which checks the text through exdayValue and pulls the selection back if it is refused. `gather`
 * and `take` serve GetData and SetData, and `mSet` decides how many cells `gather` sends.
 * `rebuildCells` runs on every CellCount or ColCount change and clears all marks.
 */
#include "elements/tlexday/tlexday.h"

#include "elements/editkit/tlemessages.h"
#include "elements/tlexday/exdayvalue.h"
#include "elements/tlexday/texdayform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumnWidth = 70;
constexpr int kRowHeight = 18;
const QString kBadFormat = u"Неверный формат параметра!"_s;

} // namespace

TLExday::TLExday() : TLEElement({0, 1, 0, 1}) {
    setFont(TLEFont().toQFont());
    buildGrid();
    buildEditor();
    rebuildCells();
    // 24 cells in 6 columns give 4 rows, so the element starts at 438 by 84.
    setBounds({0, 0, mColCount * 73, rows() * 21});
    mGrid->setEnabled(false);
    mEditor->setEnabled(false);
}

void TLExday::buildGrid() {
    mGrid = new QTableWidget(this);
    mGrid->setObjectName(u"Grid"_s);
    mGrid->horizontalHeader()->hide();
    mGrid->verticalHeader()->hide();
    mGrid->horizontalHeader()->setMinimumSectionSize(1);
    mGrid->verticalHeader()->setMinimumSectionSize(1);
    mGrid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    mGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    mGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Cells are edited only through the floating edit, never by the table's own editors.
    mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(mGrid, &QTableWidget::currentCellChanged, this, &TLExday::cellChanged);
}

void TLExday::buildEditor() {
    mEditor = new QFrame(this);
    mEditor->setObjectName(u"DayEditor"_s);
    mEdit = new QLineEdit(mEditor);
    mEdit->setObjectName(u"DayEdit"_s);
    mEdit->setFrame(false);
    mDayButton = new QToolButton(mEditor);
    mDayButton->setObjectName(u"DayBtn"_s);
    mDayButton->setText(u"..."_s);
    mDayButton->setFocusPolicy(Qt::NoFocus);
    mDayButton->setFixedWidth(14);
    auto *row = new QHBoxLayout(mEditor);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(mEdit);
    row->addWidget(mDayButton);
    mEditor->hide();
    // The filter catches the Alt+arrow moves and Ctrl+Down before the edit sees them.
    mEdit->installEventFilter(this);
    // Typed text is the cell's text at once; it is checked when the selection moves.
    connect(mEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The cell is marked even while its text is invalid, so gather refuses until the text is
        // corrected.
        setCellText(mEditIndex, text);
        markSet(mEditIndex);
    });
    connect(mDayButton, &QToolButton::clicked, this, &TLExday::openDayDialog);
}

void TLExday::resizeEvent(QResizeEvent *) {
    mGrid->setGeometry(rect());
}

int TLExday::rows() const {
    // Rounds up: 30 cells in 8 columns need (30 + 7) / 8 = 4 rows.
    return mColCount > 0 ? (mCellCount + mColCount - 1) / mColCount : 0;
}

int TLExday::indexOf(int row, int column) const {
    return row * mColCount + column;
}

void TLExday::rebuildCells() {
    // The edit's cell index may not fit the new shape, so it is dropped first.
    hideEditor();
    // Clearing and refilling would otherwise move the current cell and reach cellChanged.
    const QSignalBlocker quiet(mGrid);
    mGrid->clear();
    mGrid->setColumnCount(mColCount);
    mGrid->setRowCount(rows());
    // After a change of shape no cell counts as set, so gather sends nothing until a cell is typed
    // or loaded.
    mSet.assign(std::size_t(mCellCount), false);
    for (int row = 0; row < rows(); ++row)
        for (int column = 0; column < mColCount; ++column) {
            const bool day = indexOf(row, column) < mCellCount;
            auto *item = new QTableWidgetItem(day ? mSpaceData : QString());
            // Cells beyond CellCount cannot be selected and are never sent.
            item->setFlags(day ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
            mGrid->setItem(row, column, item);
        }
}

QString TLExday::cellText(int index) const {
    // Index 29 with 8 columns is row 3, column 5; a position outside the grid has no item and
    // gives an empty text.
    const QTableWidgetItem *item = mGrid->item(index / mColCount, index % mColCount);
    return item ? item->text() : QString();
}

void TLExday::setCellText(int index, const QString &text) {
    if (index < 0 || index >= mCellCount)
        return;
    if (QTableWidgetItem *item = mGrid->item(index / mColCount, index % mColCount))
        item->setText(text);
}

void TLExday::markSet(int index) {
    if (index >= 0 && index < int(mSet.size()))
        mSet[std::size_t(index)] = true;
}

void TLExday::setCellCount(int count) {
    mCellCount = qMax(0, count);
    rebuildCells();
    setHeight(rows() * 22);
}

void TLExday::setColCount(int count) {
    // ColCount is at least 1, so the index arithmetic never divides by zero.
    mColCount = qMax(1, count);
    rebuildCells();
    setWidth(mColCount * 73);
    setHeight(rows() * 22);
}

void TLExday::setSpaceData(const QString &text) {
    mSpaceData = text;
    // The marks in mSet stay as they are.
    for (int index = 0; index < mCellCount; ++index)
        setCellText(index, text);
    mEdit->setText(text);
}

void TLExday::setActive(int active) {
    TLEElement::setActive(active);
    mGrid->setEnabled(active == 1);
    mEditor->setEnabled(active == 1);
}

void TLExday::setActSave(int actSave) {
    TLEElement::setActSave(actSave);
    mGrid->setVisible(actSave != 0);
    // A hidden grid must not keep the editor floating over it; hideEditor also stops settle and
    // the day dialog.
    if (actSave == 0)
        hideEditor();
}

void TLExday::cellChanged(int row, int column, int previousRow, int previousColumn) {
    // A row or column of -1, or a cell past CellCount, is not a day.
    const bool day = row >= 0 && column >= 0 && indexOf(row, column) < mCellCount;
    // A refused edit, such as 25.12.37 with 36 schedules, puts the selection back; blocking
    // signals keeps that restore from entering cellChanged again.
    if (!day || !settle()) {
        // The selection stays on the cell being edited, and so does the focus.
        const QSignalBlocker quiet(mGrid);
        mGrid->setCurrentCell(previousRow, previousColumn);
        if (mEditor->isVisible())
            mEdit->setFocus();
        return;
    }
    placeEditor(row, column);
}

// The edit's text goes into the cell it was editing: SpaceData when empty, refused when it is
// not a valid day.
bool TLExday::settle() {
    // Nothing is being edited, so the move is allowed.
    if (!mEditor->isVisible() || mEditIndex < 0)
        return true;
    const QString text = mEdit->text();
    // An empty edit writes SpaceData back into the cell.
    if (text.isEmpty() || text == mSpaceData) {
        setCellText(mEditIndex, mSpaceData);
        return true;
    }
    const std::optional<QString> value = exdayValue(text, mGraphCount);
    if (!value) {
        tlemessages::error(this, kBadFormat);
        return false;
    }
    // The cell gets the normalised form: 1.4.36 becomes 01.04.36.
    setCellText(mEditIndex, *value);
    return true;
}

void TLExday::placeEditor(int row, int column) {
    mEditIndex = indexOf(row, column);
    QRect cell = mGrid->visualRect(mGrid->model()->index(row, column));
    // visualRect is in viewport coordinates; this shifts it into the element's coordinates, past
    // the grid's frame.
    cell.translate(mGrid->viewport()->mapTo(this, QPoint(0, 0)));
    mEditor->setGeometry(cell.left() + 3, cell.top() + 3, cell.width() - 3, cell.height() - 3);
    mEdit->setText(cellText(mEditIndex));
    mEditor->show();
    mEditor->raise();
    mEdit->setFocus();
}

void TLExday::hideEditor() {
    mEditIndex = -1;
    if (mEditor)
        mEditor->hide();
}

void TLExday::moveBy(int rows, int columns) {
    const int row = mGrid->currentRow() + rows;
    const int column = mGrid->currentColumn() + columns;
    // Moves off the grid or onto a cell past CellCount are ignored; a valid move goes through
    // cellChanged and so still settles the edit.
    if (row >= 0 && row < mGrid->rowCount() && column >= 0 && column < mColCount &&
        indexOf(row, column) < mCellCount)
        mGrid->setCurrentCell(row, column);
}

bool TLExday::eventFilter(QObject *watched, QEvent *event) {
    if (watched != mEdit || event->type() != QEvent::KeyPress)
        return TLEElement::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Down) {
        openDayDialog();
        return true;
    }
    // Returning false lets the edit handle ordinary typing.
    if (key->modifiers() != Qt::AltModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
        moveBy(0, -1);
        return true;
    case Qt::Key_Right:
        moveBy(0, 1);
        return true;
    case Qt::Key_Up:
        moveBy(-1, 0);
        return true;
    case Qt::Key_Down:
        moveBy(1, 0);
        return true;
    default:
        return false;
    }
}

void TLExday::openDayDialog() {
    if (mEditIndex < 0)
        return;
    // The calendar opens on the cell's day of this year, or on today.
    const QDate today = QDate::currentDate();
    QDate date = today;
    // Only a valid cell opens on its own day: from 01.04.36 the calendar shows 1 April of the
    // current year.
    if (const std::optional<QString> value = exdayValue(cellText(mEditIndex), mGraphCount)) {
        const QDate day(today.year(), value->mid(3, 2).toInt(), value->left(2).toInt());
        // 29.02.NN in a year without 29 February gives an invalid date, so today is used.
        date = day.isValid() ? day : today;
    }
    TExdayForm form(date, mGraphCount, this);
    if (form.exec() != QDialog::Accepted)
        return;
    // The reset box leaves no result, which writes SpaceData.
    const QString result = form.result().value_or(mSpaceData);
    // setText does not emit textEdited, so the cell is written and marked here.
    mEdit->setText(result);
    setCellText(mEditIndex, result);
    markSet(mEditIndex);
}

bool TLExday::gather(const QString &prefix, const QString &suffix, QStringList &lines) {
    QStringList result;
    // The meter takes the days by position: the cells up to the last one set go, the ones after
    // it keep what the meter holds.
    int last = -1;
    // If only cell 2 is set, last is 2, so cells 0 to 2 are sent.
    for (int index = 0; index < int(mSet.size()); ++index)
        if (mSet[std::size_t(index)])
            last = index;
    for (int index = 0; index <= last && index < mCellCount; ++index) {
        QString text = cellText(index);
        if (text != mSpaceData) {
            const std::optional<QString> value = exdayValue(text, mGraphCount);
            if (!value) {
                tlemessages::error(this, kBadFormat);
                return false;
            }
            text = *value;
        }
        result.append(prefix + text + suffix);
    }
    // Lines are appended only after every cell passed, so a refusal leaves `lines` untouched.
    lines.append(result);
    return true;
}

bool TLExday::take(QStringList &values) {
    const int count = int(qMin<qsizetype>(mCellCount, values.size()));
    QStringList taken;
    // Every value is checked before any cell is written, so a refusal changes no cell.
    for (int index = 0; index < count; ++index) {
        const QString &value = values[index];
        const std::optional<QString> day =
            value == mSpaceData ? std::optional(value) : exdayValue(value, mGraphCount);
        if (!day) {
            tlemessages::error(this, kBadFormat);
            return false;
        }
        taken.append(*day);
    }
    // A still-visible edit would settle its old text back over a loaded cell on the next move.
    hideEditor();
    for (int index = 0; index < count; ++index) {
        setCellText(index, taken[index]);
        markSet(index);
    }
    // The taken values leave the front, so with 40 values the caller keeps the last 8.
    values.remove(0, count);
    // Returns false when the list ran short, though the cells that got a value keep it.
    return count == mCellCount;
}

const TLEPropertyTable &TLExday::publishedProperties() const {
    using T = TLExday;
    using P = TLEPropType;
    using S = TLEStorage;
    // One table, built once, serves every instance; its defaults agree with the member
    // initialisers.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            parentCBProperty(S::Always),
            tleProperty<T>(u"CellCount"_s, P::Integer, S::Always, 24, &T::cellCount,
                           &T::setCellCount),
            tleProperty<T>(u"ColCount"_s, P::Integer, S::Always, 6, &T::colCount, &T::setColCount),
            tleProperty<T>(u"SpaceData"_s, P::String, S::Always, u"00.00.00"_s, &T::spaceData,
                           &T::setSpaceData),
            tleProperty<T>(u"GraphCount"_s, P::Integer, S::Always, 36, &T::graphCount,
                           &T::setGraphCount),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            hintProperty(),
            enabledProperty(),
        });
    return table;
}
