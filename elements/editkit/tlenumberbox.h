#pragma once

#include <QGroupBox>

#include <functional>

class QComboBox;

// The group box with which an element steps through its numbered records (tariff schedules,
// season programs): flat buttons for the first and previous record (bitmaps FB, PB), a drop-down
// list of the numbers 1 … count, flat buttons for the next and last record (NB, LB). Object names:
// "FirstBtn", "PriorBtn", "NumberList", "NextBtn", "LastBtn". Previous and next do nothing at
// the ends.
class TLENumberBox : public QGroupBox {
public:
    struct Hints {
        QString first;
        QString previous;
        QString next;
        QString last;
        QString list; // empty: no hint
    };

    TLENumberBox(const QString &title, const Hints &hints, int listWidth, QWidget *parent);

    // Called with the record (from 0) the user asks for; false keeps the record shown before,
    // and the list goes back to it.
    void setChooser(std::function<bool(int)> choose) { mChoose = std::move(choose); }
    // Refills the list with 1 … count and shows the first number; the chooser is not called.
    void setCount(int count);
    // The record shown (from 0), or -1 with an empty list.
    int current() const { return mShown; }
    // Shows `index` in the list without calling the chooser.
    void setCurrent(int index);

private:
    void choose(int index);
    int count() const;

    QComboBox *mList;
    std::function<bool(int)> mChoose;
    int mShown = -1;
};
