#pragma once

#include "elements/contract/tleelement.h"
#include "elements/tlegrf/tariffschedules.h"

class QComboBox;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class TLENumberBox;

// The tariff schedule element of programming layouts: ProgCount schedules of RowCnt switching
// points (a time and, with AddTarif, the tariff that starts at it), sent as the parameters
// GRF01 … of the governing check box's address. It keeps every schedule in memory and shows one
// at a time in a grid ("Время", "Тариф"), with stepping, copy and paste, the time dialog and the
// choice of the schedules to send. Object names of its controls: "NumberBox" (with "FirstBtn",
// "PriorBtn", "NumberList", "NextBtn", "LastBtn"), "CopyBtn", "PasteBtn", "ChoiceBtn", "Grid",
// "TimeEdit", "TarifBox", "DialogBtn".
class TLEGRF : public TLEElement {
    Q_OBJECT

public:
    TLEGRF();

    const TLEPropertyTable &publishedProperties() const override;

    int progCount() const { return mProgCount; }
    // Each of these three also clears every schedule.
    void setProgCount(int count);
    int rowCnt() const { return mRowCnt; }
    // Also sets the height to 80 + 21 × (RowCnt + 1) + 2 × RowCnt + 7.
    void setRowCnt(int count);
    const QStringList &tarifList() const { return mTarifList; }
    void setTarifList(const QStringList &names);
    bool addTarif() const { return mAddTarif; }
    void setAddTarif(bool addTarif);
    int incTarif() const { return mIncTarif; }
    // The tariff cells show the numbers sent: they follow the new offset.
    void setIncTarif(int incTarif);
    // 1 enables the controls and shows schedule 1; any other value disables them.
    void setActive(int active) override;
    // 0 hides every control, 1 shows them again.
    void setActSave(int actSave) override;

    // GetData: the lines of the schedules to send, for the meter and for a program file alike
    // (a schedule is sent once the user changed it in the grid, loaded it or chose it in
    // "Выбор графиков"), appended only when every time and code can be sent; otherwise
    // "Неверный формат параметра!\r\n" and the bad piece in an error box, nothing appended,
    // false.
    bool gather(const QString &prefix, const QString &suffix, QStringList &lines, bool save);
    // SetData: the schedules of the values at the front of `values` (by the parameter addresses
    // of `valueAddresses` when the host gave them, else GRF01, GRF02, … in order), which are
    // taken off; true. The other schedules stay as they were. Malformed values, or a schedule
    // given fewer or more values than its points, are refused with "Неверный формат
    // параметра!\r\n" and the bad value: nothing changes, nothing is taken, false.
    bool take(QStringList &values);
    // The parameter address of each value the host passes with the next SetData (the run-time
    // property Addresses); empty: the values are in schedule order.
    const QStringList &valueAddresses() const { return mValueAddresses; }
    void setValueAddresses(const QStringList &addresses) { mValueAddresses = addresses; }
    // The numbers (from 1) of the schedules that go to the meter.
    QList<int> sentSchedules() const;

    // Designer name of TarifList: no value of its own.
    QString aTarifList() const { return {}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPanel();
    void buildGrid();
    void buildEditors();
    void clearSchedules();
    tariffschedules::Format format() const;
    QStringList tarifBoxNames() const;
    void fillTarifBox();
    void enableControls(bool enabled);
    void allControls(const std::function<void(QWidget *)> &act);

    void step(int index);
    void display(int index);
    void storeGrid();
    TariffSchedule gridContent() const;
    void showContent(const TariffSchedule &content);
    QString tarifNameOf(const QString &code) const;

    void placeEditors(int row);
    void hideEditors();
    void writeTime();
    void writeTarif();
    void openTimeDialog();
    void chooseSchedules();

    int mProgCount = 36;
    int mRowCnt = 8;
    QStringList mTarifList;
    bool mAddTarif = true;
    int mIncTarif = 0;

    std::vector<TariffSchedule> mSchedules;
    int mShown = 0;
    std::optional<TariffSchedule> mCopied;
    int mEditRow = -1;
    QStringList mValueAddresses;

    QWidget *mPanel = nullptr;
    TLENumberBox *mNumbers = nullptr;
    QToolButton *mCopy = nullptr;
    QToolButton *mPaste = nullptr;
    QToolButton *mChoice = nullptr;
    QTableWidget *mGrid = nullptr;
    QTimeEdit *mTime = nullptr;
    QComboBox *mTarif = nullptr;
    QToolButton *mDialog = nullptr;
};
