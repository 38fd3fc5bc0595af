#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

// The information window "Информация о счетчике": the meter type and the answers of the
// information session, read-only.
class TInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget *parent = nullptr);

    void setMeterType(const QString &type);
    // Field `index` (0..4: iEdit0..iEdit4) shows `text`; field 5 (iEdit5) shows `lines`.
    void setField(int index, const QString &text);
    void setStateLines(const QStringList &lines);

    static constexpr int kFieldCount = 6;

private:
    QLineEdit *mType;
    QList<QLineEdit *> mFields;
    QPlainTextEdit *mState;
};
