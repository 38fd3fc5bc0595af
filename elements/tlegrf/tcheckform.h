#pragma once

#include <QDialog>

#include <vector>

class QListWidget;

// The dialog "Выбор графиков": one check box "График n" per schedule in three columns, checked
// when the schedule goes to the meter; "Выделить все" and "Отменить все" (small buttons with those
// hints), "ОК" and "Отмена". Object names: "CheckForm", "GraphList", "SelectAllBtn",
// "UnselectAllBtn", "OkBtn", "CancelBtn".
class TCheckForm : public QDialog {
public:
    TCheckForm(const std::vector<bool> &send, QWidget *parent);

    // The boxes' states, one per schedule.
    std::vector<bool> send() const;

private:
    void checkAll(bool checked);
    QLayout *buttons();

    QListWidget *mList;
};
