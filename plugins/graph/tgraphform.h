#pragma once

#include "loadprofile.h"

#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QTableWidget;

// The load-profile window: the profile of one meter as a chart over time (one line per energy
// direction, the averaging period from the meter's description), zoom by dragging a rectangle or
// with the buttons, the values in a table beside it, and export to PNG and CSV.
class TGraphForm : public QWidget {
    Q_OBJECT
public:
    // `meterType`: whose description names the profile's addresses; `home`: where it lives.
    TGraphForm(QString home, QString meterType, QWidget *parent = nullptr);

    // The window that was opened last, or null.
    static TGraphForm *current();
    // A new window in the program's client area (or on its own without one).
    static TGraphForm *open(const QString &home, const QString &meterType);

    // Shows the profile found in the data block (ADDR(value) lines).
    void showBlock(const QString &block);
    void showLines(const QStringList &lines);

    const LoadProfile &profile() const { return mProfile; }
    QChart *chart() const;
    // False when the file could not be written.
    bool exportPng(const QString &path);
    bool exportCsv(const QString &path);

    void zoomIn();
    void zoomOut();
    void resetZoom();

private:
    void rebuild();
    QString chooseFile(const QString &filter, const QString &suffix);

    QString mHome;
    QString mMeterType;
    LoadProfile mProfile;
    QChartView *mView;
    QTableWidget *mTable;
    QLabel *mInfo;
};
