#pragma once

#include "loadprofile.h"

#include <QWidget>

class QChart;
class QChartView;
class QDateTimeAxis;
class QSplitter;
class QLabel;
class QPushButton;
class QTableWidget;

// The load-profile window: the profile of one meter as a chart over time (one line per energy
// direction, named with its unit from the meter's description, the averaging period from it too),
// zoom of the time axis by dragging or with the buttons (the value axis keeps every peak), the
// values in a table beside it, export to PNG and CSV, and its help page. A block without a
// profile shows how to get one instead of an empty chart.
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

    // The time axis only: half or twice the time shown, or the whole profile.
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void showHelp(); // Help/Graph.html

private:
    void rebuild();
    void addAxes(qsizetype entries);
    void fillTable(qsizetype entries);
    QDateTimeAxis *timeAxis() const;
    void zoomTime(double factor);
    QString chooseFile(const QString &filter, const QString &suffix);

    QString mHome;
    QString mMeterType;
    LoadProfile mProfile;
    QChartView *mView;
    QTableWidget *mTable;
    QLabel *mInfo;
    QLabel *mEmpty;
    QSplitter *mSplitter = nullptr;
    QList<QPushButton *> mProfileButtons; // of no use without a profile
    QDateTime mFullFrom;                  // the whole profile's time
    QDateTime mFullTo;
};
