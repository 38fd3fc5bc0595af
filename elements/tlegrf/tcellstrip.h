#pragma once

#include <QWidget>

#include <functional>

// A strip of numbered cells of the time dialog (24 hours, 60 minutes): a row of labels above a
// row of cells; the label cells are painted in the tooltip colour, the chosen cell in teal. A
// click on either row chooses that cell.
class TCellStrip : public QWidget {
public:
    // `labelEvery`: every how many cells a number is written; `marked`: which label cells are
    // painted in the tooltip colour.
    TCellStrip(int count, int cellWidth, int labelEvery, std::function<bool(int)> marked,
               QWidget *parent);

    int chosen() const { return mChosen; }
    void setChosen(int cell);
    // Called after a click chose a cell.
    void setOnChoose(std::function<void(int)> onChoose) { mOnChoose = std::move(onChoose); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect cellRect(int cell, int top, int height) const;

    int mCount;
    int mCellWidth;
    int mLabelEvery;
    std::function<bool(int)> mMarked;
    std::function<void(int)> mOnChoose;
    int mChosen = 0;
};
