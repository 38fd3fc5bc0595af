#pragma once

#include <QTimer>
#include <QWidget>

// The wait window while the package unpacks itself: always on top, the text
// "Копирование временных файлов...\r\nПожалуйста, подождите." and a turning copy animation.
class TWaitForm : public QWidget {
    Q_OBJECT
public:
    explicit TWaitForm(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer mTurn;
    int mAngle = 0;
};
