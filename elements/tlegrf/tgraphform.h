#pragma once

#include <QDialog>
#include <QTime>

class QComboBox;
class QLineEdit;
class TCellStrip;

// The time dialog "График" of a schedule point: the hour and minute strips of group " Время "
// with a text field showing the choice, the tariff list of group " Тариф " and the buttons "OK"
// and "Отмена". Object names: "GraphForm", "HourStrip", "MinuteStrip", "ChoiceText",
// "TarifBox", "OkBtn", "CancelBtn".
class TGraphForm : public QDialog {
public:
    // Opens on `time` and on tariff `tarif` of `tarifNames` (the first when it is none); the
    // tariff list is enabled only `withTarif`.
    TGraphForm(QTime time, const QStringList &tarifNames, int tarif, bool withTarif,
               QWidget *parent);

    // The chosen time of day (whole minutes) and tariff index.
    QTime time() const;
    int tarif() const;

private:
    QWidget *timeGroup();
    QWidget *tarifGroup(const QStringList &tarifNames, int tarif, bool withTarif);
    QLayout *buttons();
    void showChoice();

    TCellStrip *mHours;
    TCellStrip *mMinutes;
    QLineEdit *mChoice;
    QComboBox *mTarif;
};
