#pragma once

#include "elements/contract/tleexporttypes.h"

#include <QLibrary>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// An editing element module loaded from the staged Components folder, as the program loads it,
// with every export the contract names (null where the module has none).
struct EditModule {
    explicit EditModule(const char *fileName);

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
    TReCreateQR reCreateQR = nullptr;
};

// The four modules, loaded once for the whole program (their classes stay registered).
EditModule &checkBoxes();
EditModule &combos();
EditModule &maskEdits();
EditModule &timeDates();

// The first element of programming layout records (a header is put in front), read as the
// program editor reads them; null, with a test failure, when the layout does not read.
std::unique_ptr<TLEElement> readElement(const QString &records);

// The stored record of an element as a layout writer would give it, as text; empty on failure.
QString recordText(const TLEElement &element);

// Catches the message boxes an element shows while it lives: each is recorded and answered
// with OK, as a user would, once its own event loop runs.
class BoxCatcher : public QObject {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    BoxCatcher();
    ~BoxCatcher() override;

    std::vector<Box> boxes;
    QStringList texts() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The base of the element tests: the four modules are loaded, and every message box is caught;
// a box that a test has not taken fails it (and none ever waits for a user).
class ElementTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The texts of the boxes shown since the last call; each must be an error box with one OK
    // button.
    QStringList takeMessages();

private:
    BoxCatcher mCatcher;
};

// A table of element cases on the element test base.
template <class Case>
class ElementTable : public ElementTest, public testing::WithParamInterface<Case> {};

// The row name of a table case: its `name`.
inline constexpr auto kCaseName = [](const auto &info) { return std::string(info.param.name); };
