#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The turning mark at the left of the wait box (eight positions).
class WaitAnimation : public QWidget {
    Q_OBJECT
public:
    explicit WaitAnimation(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int mFrame = 0;
};

// The wait box: no caption, on top of every window, a message and a cancel button.
class TWaitForm : public QFrame {
    Q_OBJECT
public:
    explicit TWaitForm(QWidget *parent = nullptr);

    void setMessage(const QString &message, bool cancelEnabled);

Q_SIGNALS:
    void cancelled();

private:
    QLabel *mMessage;
    QPushButton *mAbort;
};
