#pragma once

#include <QObject>
#include <QStringList>

// Takes the message boxes that elements show while values are gathered without a window (the
// command line): each box is closed as soon as it is shown, as if OK were pressed, and its text
// is kept. Active from construction to destruction; one at a time.
class ElementMessages : public QObject {
public:
    ElementMessages();
    ~ElementMessages() override;

    // The texts of the boxes taken so far, in the order they were shown.
    const QStringList &texts() const { return mTexts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList mTexts;
};
