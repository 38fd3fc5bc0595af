#pragma once

#include "elements/contract/tleelement.h"

#include <vector>

class QFrame;
class QLineEdit;
class QTableWidget;
class QToolButton;

// The exceptional days element of programming layouts: CellCount cells, ColCount to a grid row,
// each either SpaceData (empty) or a day "dd.mm.NN" with the tariff schedule NN that applies on
// it; every cell is one value of the governing check box's address (EXDAY). A one-line edit with
// an ellipsis button floats over the selected cell and opens the day dialog. Object names:
// "Grid", "DayEditor" (with "DayEdit" and "DayBtn").
class TLExday : public TLEElement {
    Q_OBJECT

public:
    TLExday();

    const TLEPropertyTable &publishedProperties() const override;

    int cellCount() const { return mCellCount; }
    // Both refill every cell with SpaceData and set the height to rows × 22; ColCount also sets
    // the width to ColCount × 73.
    void setCellCount(int count);
    int colCount() const { return mColCount; }
    void setColCount(int count);
    const QString &spaceData() const { return mSpaceData; }
    // Every cell and the edit get the new text.
    void setSpaceData(const QString &text);
    int graphCount() const { return mGraphCount; }
    void setGraphCount(int count) { mGraphCount = count; }
    void setActive(int active) override;
    void setActSave(int actSave) override;

    // GetData: one line per cell from the first up to the last one the user typed, chose or
    // loaded (the meter takes them by position), none when no cell was; a cell that is neither
    // SpaceData nor a valid day refuses the whole call with "Неверный формат параметра!" (error
    // box): nothing appended, false. Valid days are written "dd.mm.NN".
    bool gather(const QString &prefix, const QString &suffix, QStringList &lines);
    // SetData: the cells in order take the values at the front of the list, which are taken off;
    // true when every cell got one. A value that is neither SpaceData nor a valid day refuses the
    // call with "Неверный формат параметра!": nothing changes, nothing is taken, false.
    bool take(QStringList &values);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrid();
    void buildEditor();
    int rows() const;
    void rebuildCells();
    QString cellText(int index) const;
    void setCellText(int index, const QString &text);
    void markSet(int index);
    int indexOf(int row, int column) const;

    void cellChanged(int row, int column, int previousRow, int previousColumn);
    bool settle();
    void placeEditor(int row, int column);
    void hideEditor();
    void moveBy(int rows, int columns);
    void openDayDialog();

    int mCellCount = 24;
    int mColCount = 6;
    QString mSpaceData = QStringLiteral("00.00.00");
    int mGraphCount = 36;
    int mEditIndex = -1;    // the cell the floating edit writes into
    std::vector<bool> mSet; // per cell: the user set it or it was loaded

    QTableWidget *mGrid = nullptr;
    QFrame *mEditor = nullptr;
    QLineEdit *mEdit = nullptr;
    QToolButton *mDayButton = nullptr;
};
