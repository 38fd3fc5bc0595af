#pragma once

#include "elements/contract/tleelement.h"

class QCheckBox;

// The governing check box of a programming page: its caption names a parameter, its Address is
// the parameter address whose request lines its editors form, and Acces says who may tick it.
// It produces no value itself. The program editor ticks and unticks it through the Checked
// property and follows every change through toggled(), whether the user or a command made it.
class TLECheckBox : public TLEElement {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked NOTIFY toggled)

public:
    TLECheckBox();

    const TLEPropertyTable &publishedProperties() const override;

    const QString &caption() const { return mCaption; }
    void setCaption(const QString &caption);
    const TLEFont &elementFont() const { return mFont; }
    void setElementFont(const TLEFont &font);
    const QString &address() const { return mAddress; }
    void setAddress(const QString &address) { mAddress = address; }
    // 0: any user may tick the box; 1: only users of access level 0 or 1.
    int acces() const { return mAcces; }
    void setAcces(int acces) { mAcces = acces; }

    bool isChecked() const;
    void setChecked(bool checked);

Q_SIGNALS:
    // The check mark changed, by a click or by setChecked().
    void toggled(bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCheckBox *mBox;
    QString mCaption;
    TLEFont mFont;
    QString mAddress;
    int mAcces = 0;
};
