#pragma once

#include "elements/contract/tleelement.h"
#include "elements/tleseson/seasonprograms.h"

class QLineEdit;
class QTableWidget;
class QToolButton;
class TLENumberBox;

// The season program element of programming layouts: ProgCount season programs, each a start
// date and, for each of RowCnt day types (captions ItemList), the tariff schedule 1 … ColCnt that
// applies; sent as one value of the governing check box's address (SESON) per program. One
// program is shown at a time as a grid of day types against schedule numbers, where a click
// assigns a schedule. Object names: "NumberBox" (with "FirstBtn", "PriorBtn", "NumberList",
// "NextBtn", "LastBtn"), "DateEdit", "DateBtn", "ClearAllBtn", "ClearBtn", "Grid".
class TLESeson : public TLEElement {
    Q_OBJECT

public:
    TLESeson();

    const TLEPropertyTable &publishedProperties() const override;

    int progCount() const { return mProgCount; }
    // Empties every program; shows program 1 again when Active is 1.
    void setProgCount(int count);
    int rowCnt() const { return mRowCnt; }
    // Also sets the height to 18 × RowCnt + 72 + 18 and empties every program.
    void setRowCnt(int count);
    int colCnt() const { return mColCnt; }
    // At most 99. Also sets the width to 18 × ColCnt + 18, 361 at least.
    void setColCnt(int count);
    const QStringList &itemList() const { return mItemList; }
    void setItemList(const QStringList &captions);
    // 1 enables the controls, empties every program and shows program 1; other values disable.
    void setActive(int active) override;
    // 0 hides every control, 1 shows them again.
    void setActSave(int actSave) override;

    // GetData: one line per program from program 1 up to the last one the user set, cleared or
    // loaded (the meter takes them by position), none when no program was; a start date that does
    // not exist shows that program and "Неверный формат даты!\r\n" + the date (error box): nothing
    // appended, false.
    bool gather(const QString &prefix, const QString &suffix, QStringList &lines);
    // SetData: value i is program i; the values used are taken off the list; program 1 is shown;
    // true. A malformed value is refused with its message: nothing changes, nothing is taken,
    // false.
    bool take(QStringList &values);

    // Designer name of ItemList: no value of its own.
    QString aItemList() const { return {}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPanel();
    void buildGrid();
    void emptyPrograms();
    void enableControls(bool enabled);
    void writeHeaders();
    bool choose(int index);
    void display(int index);
    void paintRows();
    void cellClicked(int row, int column);
    void clearShown();
    void clearAll();
    void openDateDialog();
    SeasonProgram *shown();

    int mProgCount = 36;
    int mRowCnt = 3;
    int mColCnt = 8;
    QStringList mItemList;
    std::vector<SeasonProgram> mPrograms;
    int mShown = -1;

    QWidget *mPanel = nullptr;
    TLENumberBox *mNumbers = nullptr;
    QWidget *mDateGroup = nullptr;
    QLineEdit *mDate = nullptr;
    QToolButton *mDateButton = nullptr;
    QToolButton *mClearAll = nullptr;
    QToolButton *mClear = nullptr;
    QTableWidget *mGrid = nullptr;
};
