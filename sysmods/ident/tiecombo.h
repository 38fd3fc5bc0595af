#pragma once

#include <QComboBox>

// The identifier entry: an editable combo box that completes the typed text from its items. A
// typed character allows completion; any other key (backspace, delete, arrows) forbids it and
// closes the drop-down list, so deleting the completed part does not complete it again.
class TIECombo : public QComboBox {
    Q_OBJECT
public:
    explicit TIECombo(QWidget *parent = nullptr);

    // The item the last completion chose, -1 before one.
    int lastCompleted() const { return mLastCompleted; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void complete(const QString &typed);

    int mLastCompleted = -1;
    bool mSelfChange = false;
    bool mCompletionAllowed = true;
};
