/*
 * A season-program editor: a top panel with a program number chooser, a start-date field with a
 * dialog button and two clear buttons sits above a grid of day types (rows) against schedule
 * numbers (columns). Programs live in mPrograms, one SeasonProgram each, and mShown indexes the
 * one on screen. display moves mShown and refreshes the date field and the grid colours. The
 * number box reaches display only through choose, which refuses to leave a program whose typed
 * date does not parse. Grid clicks, typing, the date dialog and the clear buttons write into the
 * shown program and mark it set; gather turns programs into lines and take fills them from parsed
 * values.
 */
#include "elements/tleseson/tleseson.h"

#include "elements/editkit/tlebuttons.h"
#include "elements/editkit/tlemessages.h"
#include "elements/editkit/tlenumberbox.h"
#include "elements/tleseson/tdateform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Height of the top panel; the grid starts just below it.
constexpr int kPanelHeight = 72;
// Side of every grid cell in pixels; the header row and column take one cell each.
constexpr int kCell = 18;
constexpr int kMinWidth = 361;
// Upper bound for ColCnt, applied in setColCnt.
constexpr int kMaxColumns = 99;
const QColor kTeal(0, 128, 128);
const QColor kTurquoise(96, 224, 208);

// Example: 3 rows give 18 × 3 + 72 + 18 = 144, the last 18 being the header row.
int heightFor(int rows) {
    return kCell * rows + kPanelHeight + kCell;
}

// Example: 8 columns give 18 × 8 + 18 = 162, raised to 361; 99 columns give 1800.
int widthFor(int columns) {
    return qMax(kMinWidth, kCell * columns + kCell);
}

} // namespace

// Panel and grid are built first, because emptyPrograms uses the number box and date field, and
// resizeEvent dereferences mPanel and mGrid. The controls start disabled until setActive(1).
TLESeson::TLESeson() : TLEElement({0, 1, 0, 1}) {
    setFont(TLEFont().toQFont());
    buildPanel();
    buildGrid();
    setBounds({0, 0, widthFor(mColCnt), heightFor(mRowCnt)});
    emptyPrograms();
    enableControls(false);
}

void TLESeson::buildPanel() {
    mPanel = new QWidget(this);
    mPanel->setObjectName(u"TopPanel"_s);
    mNumbers = new TLENumberBox(u" Номер программы "_s,
                                {u"Первая программа"_s,
                                 u"Предыдущая программа"_s,
                                 u"Следующая программа"_s,
                                 u"Последняя программа"_s,
                                 {}},
                                63, mPanel);
    mNumbers->setGeometry(8, 8, 177, 57);
    // Navigation in the number box goes through choose, whose false result reports a typed date
    // that did not parse.
    mNumbers->setChooser([this](int index) { return choose(index); });
    auto *group = new QGroupBox(u" Дата начала сезона "_s, mPanel);
    group->setObjectName(u"DateGroup"_s);
    group->setGeometry(192, 8, 129, 57);
    mDateGroup = group;
    mDate = new QLineEdit(group);
    mDate->setObjectName(u"DateEdit"_s);
    mDate->setFixedWidth(89);
    mDateButton = new QToolButton(group);
    mDateButton->setObjectName(u"DateBtn"_s);
    mDateButton->setText(u"..."_s);
    mDateButton->setToolTip(u"Ввод даты"_s);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(4, 2, 4, 4);
    row->setSpacing(2);
    row->addWidget(mDate);
    row->addWidget(mDateButton);
    row->addStretch();
    mClearAll =
        tleFlatButton(mPanel, u"ClearAllBtn"_s, u":/tleseson/NewB"_s, u"Очистить все программы"_s);
    mClearAll->setGeometry(328, 8, 25, 25);
    mClear = tleFlatButton(mPanel, u"ClearBtn"_s, u":/tleseson/CB"_s, u"Очистить программу"_s);
    mClear->setGeometry(328, 40, 25, 25);
    // Typed text is the shown program's date at once, checked when the program changes.
    connect(mDate, &QLineEdit::textEdited, this, [this](const QString &text) {
        // With no program shown (ProgCount 0), the typed text stays only in the field.
        if (SeasonProgram *program = shown()) {
            program->date = text;
            program->set = true;
        }
    });
    connect(mDateButton, &QToolButton::clicked, this, &TLESeson::openDateDialog);
    connect(mClear, &QToolButton::clicked, this, &TLESeson::clearShown);
    connect(mClearAll, &QToolButton::clicked, this, &TLESeson::clearAll);
}

void TLESeson::buildGrid() {
    // One extra row and column hold the headers written by writeHeaders.
    mGrid = new QTableWidget(mRowCnt + 1, mColCnt + 1, this);
    mGrid->setObjectName(u"Grid"_s);
    mGrid->horizontalHeader()->hide();
    mGrid->verticalHeader()->hide();
    for (QHeaderView *header : {mGrid->horizontalHeader(), mGrid->verticalHeader()}) {
        // A minimum of 1 stops the header's style minimum from overriding the 18-pixel default.
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(kCell);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    mGrid->setFrameShape(QFrame::NoFrame);
    mGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid only displays; edits arrive through cellClicked.
    mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mGrid->setSelectionMode(QAbstractItemView::NoSelection);
    mGrid->setFocusPolicy(Qt::NoFocus);
    // Numbers up to 99 and day captions fit a cell of 18 pixels.
    mGrid->setTextElideMode(Qt::ElideNone);
    QFont small = font();
    small.setPixelSize(10);
    mGrid->setFont(small);
    QPalette colours = mGrid->palette();
    colours.setColor(QPalette::Base, Qt::white);
    mGrid->setPalette(colours);
    connect(mGrid, &QTableWidget::cellClicked, this, &TLESeson::cellClicked);
    writeHeaders();
}

// The panel keeps its fixed height and the grid takes the rest. The grid height is clamped at 0
// when the element is shorter than the panel.
void TLESeson::resizeEvent(QResizeEvent *) {
    mPanel->setGeometry(0, 0, width(), kPanelHeight);
    mGrid->setGeometry(0, kPanelHeight, width(), qMax(0, height() - kPanelHeight));
}

// Every item is replaced, so earlier colours are lost until the paintRows call at the end.
// Captions come from mItemList by position, and QList::value gives an empty caption for missing
// ones: 3 rows with 2 captions leave row 3 blank.
void TLESeson::writeHeaders() {
    mGrid->setRowCount(mRowCnt + 1);
    mGrid->setColumnCount(mColCnt + 1);
    const auto fixed = [this](int row, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        // Header cells take the button colour; paintRows touches only rows and columns from 1, so
        // headers keep it.
        item->setBackground(palette().color(QPalette::Button));
        mGrid->setItem(row, column, item);
    };
    // The corner cell is blank; a click on it clears the shown program in cellClicked.
    fixed(0, 0, {});
    for (int column = 1; column <= mColCnt; ++column)
        fixed(0, column, QString::number(column));
    for (int row = 1; row <= mRowCnt; ++row)
        fixed(row, 0, mItemList.value(row - 1));
    for (int row = 1; row <= mRowCnt; ++row)
        for (int column = 1; column <= mColCnt; ++column) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            mGrid->setItem(row, column, item);
        }
    paintRows();
}

void TLESeson::setProgCount(int count) {
    // Negative counts become 0, which leaves no program to show.
    mProgCount = qMax(0, count);
    emptyPrograms();
}

void TLESeson::setRowCnt(int count) {
    mRowCnt = qMax(0, count);
    // Items for the new rows must exist before emptyPrograms repaints them.
    writeHeaders();
    // Schedule texts of another number of day types would be malformed.
    emptyPrograms();
    setHeight(heightFor(mRowCnt));
}

void TLESeson::setColCnt(int count) {
    // Programs are kept; gather checks each schedule against the new column count through
    // wellFormed.
    mColCnt = qBound(0, count, kMaxColumns);
    writeHeaders();
    setWidth(widthFor(mColCnt));
}

void TLESeson::setItemList(const QStringList &captions) {
    mItemList = captions;
    writeHeaders();
}

void TLESeson::setActive(int active) {
    // The base value is stored first, since cellClicked reads active(). Activation discards every
    // program edit made so far.
    TLEElement::setActive(active);
    enableControls(active == 1);
    if (active == 1)
        emptyPrograms();
}

void TLESeson::setActSave(int actSave) {
    TLEElement::setActSave(actSave);
    // Any nonzero value shows the panel and grid.
    mPanel->setVisible(actSave != 0);
    mGrid->setVisible(actSave != 0);
}

void TLESeson::enableControls(bool enabled) {
    for (QWidget *control :
         std::initializer_list<QWidget *>{mNumbers, mDateGroup, mClearAll, mClear, mGrid})
        control->setEnabled(enabled);
}

void TLESeson::emptyPrograms() {
    // mProgCount default programs, none marked set, so gather sends none of them until edited.
    mPrograms.assign(mProgCount, {});
    mNumbers->setCount(mProgCount);
    // Shows program 1, or nothing (-1) when ProgCount is 0.
    display(0);
}

SeasonProgram *TLESeson::shown() {
    // Null when nothing is shown; callers must check before writing.
    return mShown >= 0 && mShown < int(mPrograms.size()) ? &mPrograms[mShown] : nullptr;
}

bool TLESeson::choose(int index) {
    const QString typed = mDate->text();
    // An empty field is accepted; only a non-empty date that startDate rejects keeps the current
    // program.
    if (!typed.isEmpty() && !seasonprograms::startDate(typed)) {
        tlemessages::error(this, seasonprograms::kBadDate + typed);
        return false;
    }
    display(index);
    return true;
}

void TLESeson::display(int index) {
    // Any out-of-range index, for example 0 with no programs, shows nothing and empties the field.
    mShown = index >= 0 && index < int(mPrograms.size()) ? index : -1;
    mNumbers->setCurrent(mShown);
    mDate->setText(shown() ? shown()->date : QString());
    paintRows();
}

void TLESeson::paintRows() {
    // Same lookup as shown(), done inline because this method is const-free but reads only.
    const SeasonProgram *program =
        mShown >= 0 && mShown < int(mPrograms.size()) ? &mPrograms[mShown] : nullptr;
    for (int row = 1; row <= mRowCnt; ++row) {
        // The chosen schedule in teal, the ones before it as a light bar.
        const int chosen = program ? seasonprograms::scheduleOf(program->schedule, row - 1) : 0;
        for (int column = 1; column <= mColCnt; ++column) {
            QTableWidgetItem *item = mGrid->item(row, column);
            // Example with 8 columns and chosen 3: columns 1 and 2 turquoise, 3 teal, 4 to 8
            // white; chosen 0 leaves the row white.
            if (item)
                item->setBackground(column < chosen    ? kTurquoise
                                    : column == chosen ? kTeal
                                                       : QColor(Qt::white));
        }
    }
}

void TLESeson::cellClicked(int row, int column) {
    SeasonProgram *program = shown();
    // Clicks count only while Active is 1 and a program is shown.
    if (active() != 1 || !program)
        return;
    if (row == 0 && column == 0)
        return clearShown();
    // Other header cells are ignored.
    if (row < 1 || column < 1)
        return;
    // Day type row - 1 gets schedule number column inside a schedule text sized for mRowCnt day
    // types.
    program->schedule = seasonprograms::withSchedule(program->schedule, mRowCnt, row - 1, column);
    program->set = true;
    paintRows();
}

void TLESeson::clearShown() {
    // A program cleared on purpose goes to the meter empty.
    if (SeasonProgram *program = shown())
        *program = {{}, {}, true};
    // The field is cleared even when no program is shown.
    mDate->clear();
    paintRows();
}

void TLESeson::clearAll() {
    if (!tlemessages::question(this, u"Удалить все данные?"_s))
        return;
    // After confirmation, every program becomes empty but set, so gather sends all of them.
    mPrograms.assign(mPrograms.size(), {{}, {}, true});
    // Redisplays the same program so the field and grid show the cleared state.
    display(mShown);
}

void TLESeson::openDateDialog() {
    const QDate today = QDate::currentDate();
    QDate date = today;
    // The typed day and month move to the current year when that date exists. For example, 29.02
    // in a non-leap year is invalid, so the date startDate gave is used.
    if (const std::optional<QDate> typed = seasonprograms::startDate(mDate->text())) {
        const QDate thisYear(today.year(), typed->month(), typed->day());
        date = thisYear.isValid() ? thisYear : *typed;
    }
    TDateForm form(date, this);
    if (form.exec() != QDialog::Accepted)
        return;
    // The field holds day and month only.
    mDate->setText(form.date().toString(u"dd.MM"_s));
    if (SeasonProgram *program = shown()) {
        program->date = mDate->text();
        program->set = true;
    }
}

bool TLESeson::gather(const QString &prefix, const QString &suffix, QStringList &lines) {
    QStringList result;
    // The meter takes the programs by position: those up to the last one set go, the ones after
    // it keep what the meter holds.
    int last = -1;
    // Example: programs 1 and 5 set give last 4; programs 2 to 4 go too, unset, and those after 5
    // are skipped.
    for (int index = 0; index < int(mPrograms.size()); ++index)
        if (mPrograms[index].set)
            last = index;
    for (int index = 0; index <= last; ++index) {
        SeasonProgram &program = mPrograms[index];
        if (program.schedule.isEmpty())
            program.schedule = seasonprograms::noSchedules(mRowCnt);
        const std::optional<QString> value = seasonprograms::valueOf(program, mRowCnt);
        const bool wellFormed = seasonprograms::wellFormed(program.schedule, mRowCnt, mColCnt);
        // A missing value means a bad date; a value with a malformed schedule gives the structure
        // message. The failing program is shown first so the user sees it.
        if (!value || !wellFormed) {
            display(index);
            tlemessages::error(this, value ? seasonprograms::kBadStructure
                                           : seasonprograms::kBadDate + program.date);
            return false;
        }
        result.append(prefix + *value + suffix);
    }
    // Lines are gathered aside and appended only after every program passed, so a failure adds
    // nothing.
    lines.append(result);
    return true;
}

bool TLESeson::take(QStringList &values) {
    // parse checks every value first; on error mPrograms and values stay untouched.
    seasonprograms::Parsed parsed = seasonprograms::parse(values, mProgCount, mRowCnt, mColCnt);
    if (parsed.error) {
        tlemessages::error(this, *parsed.error);
        return false;
    }
    // Parsed programs overwrite mPrograms from the start.
    std::copy(parsed.programs.begin(), parsed.programs.end(), mPrograms.begin());
    // Example: ProgCount 36 with 40 values removes 36 and leaves 4 for later readers; with 20
    // values all 20 go.
    values.remove(0, qMin(values.size(), qsizetype(mProgCount)));
    display(0);
    return true;
}

const TLEPropertyTable &TLESeson::publishedProperties() const {
    using T = TLESeson;
    using P = TLEPropType;
    using S = TLEStorage;
    // Built once and shared; the defaults 36, 3 and 8 match the member initialisers. AItemList is
    // never stored and has no setter.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            parentCBProperty(S::Always),
            tleProperty<T>(u"ProgCount"_s, P::Integer, S::Always, 36, &T::progCount,
                           &T::setProgCount),
            tleProperty<T>(u"RowCnt"_s, P::Integer, S::Always, 3, &T::rowCnt, &T::setRowCnt),
            tleProperty<T>(u"ColCnt"_s, P::Integer, S::Always, 8, &T::colCnt, &T::setColCnt),
            tleProperty<T>(u"ItemList"_s, P::Strings, S::Always, QStringList(), &T::itemList,
                           &T::setItemList),
            tleProperty<T>(u"AItemList"_s, P::String, S::Never, QString(), &T::aItemList, nullptr),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            hintProperty(),
            enabledProperty(),
        });
    return table;
}
