#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QTableWidget;

// The splash window: borderless, on top, centred; the program's title and version and, once a
// plug-in loads, the grid of loaded plug-ins. It stays at least 4 seconds after it was shown.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    // Adds a loaded plug-in (file name, version, description) to the grid and shows the grid.
    void addPlugin(const QString &fileName, const QString &version, const QString &description);
    // Closes and frees the splash as soon as it has been shown for 4 seconds.
    void closeWhenShownLongEnough();
    // How long the splash still has to stay, in milliseconds.
    qint64 remainingMs() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTableWidget *mPlugins;
    QElapsedTimer mShown;
};
