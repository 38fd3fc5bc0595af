#pragma once

#include "dcu/templates/passwordtemplate.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

// The template dialog "Новый" / "Редактировать": the password block's data of one template.
class TNewForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { New, Edit };

    // `templates`: the list the template goes into (its identifiers are offered, its numbers and
    // identifiers checked); `fromProgram`: the identifier must be new as well.
    TNewForm(Mode mode, const TemplateList &templates, bool fromProgram, QWidget *parent = nullptr);

    // Shows `record`'s fields (Edit) or the number proposed (New).
    void setRecord(const T_Password &record);
    // The fields after "ОК": the number padded to six digits.
    T_Password record() const { return mResult; }

    void accept() override;

private:
    Mode mMode;
    const TemplateList &mTemplates;
    bool mFromProgram;
    QLineEdit *mNumber;
    QComboBox *mIdent;
    QLineEdit *mPassword;
    QLineEdit *mTime;
    QLineEdit *mDate;
    QLineEdit *mCorrection;
    T_Password mResult;
};
