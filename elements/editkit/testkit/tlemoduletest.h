#pragma once

#include "elements/contract/tleexporttypes.h"

#include <QLibrary>
#include <QMessageBox>

#include <functional>
#include <memory>
#include <vector>

class QDialog;

// An element module loaded from the staged Components folder as the program loads it, with the
// entry points resolved by their export names (null when the module lacks one).
struct TLEModule {
    explicit TLEModule(const QString &fileName);

    QLibrary library;
    bool loaded = false;
    TGetDllClass getDllClass = nullptr;
    TGetCType getCType = nullptr;
    TGetPropList getPropList = nullptr;
    TSetButton setButton = nullptr;
    TGetStringsList getStringsList = nullptr;
    TSetListData setListData = nullptr;
    TGetData getData = nullptr;
    TSetData setData = nullptr;
    TGetQRType getQRType = nullptr;
};

// The element of one layout record ("object LEGRF1: TLEGRF … end"), read from its stream as the
// program editor reads it; null, with a test failure recorded, when the read fails.
std::unique_ptr<TLEElement> readElement(const QString &record);

// The element as the program editor places it: shown on a page of its own and given Active 1.
// The page owns the element.
struct PlacedElement {
    explicit PlacedElement(std::unique_ptr<TLEElement> element);
    ~PlacedElement();
    QWidget *page = nullptr;
    TLEElement *element = nullptr;
};

// A control of `parent` found by its object name; null when there is none.
template <class T> T *childNamed(const QObject *parent, const char *name) {
    return parent ? parent->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// Records every message box shown while it lives and answers it with `answer` (the box's
// default button when the box has no such button).
class MessageCatcher : public QObject {
public:
    struct Message {
        QString objectName;
        QMessageBox::Icon icon;
        QString text;
    };

    MessageCatcher();
    ~MessageCatcher() override;

    std::vector<Message> messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    // The texts shown, in order.
    QStringList texts() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Runs `act` once on the dialog (a top-level widget) whose object name is `name`, as soon as it is
// shown, from inside its own event loop; `act` closes it (OK or Cancel). The returned guard stops
// waiting when it goes out of scope; `done()` tells whether `act` ran.
class WhenShown : public QObject {
public:
    WhenShown(const QString &name, std::function<void(QDialog &)> act);
    ~WhenShown() override;
    bool done() const { return mDone; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString mName;
    std::function<void(QDialog &)> mAct;
    bool mDone = false;
};

// A left click in the middle of row `row`, column `column` of a table control.
void clickCell(QWidget *table, int row, int column);
