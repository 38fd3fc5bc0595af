/*
 * Test helpers for element modules. TLEModule loads a component library and resolves its exported
 * entry points. readElement turns one layout record text into an element through the layout stream
 * code, and PlacedElement puts that element on a shown page and activates it. MessageCatcher and
 * WhenShown are application-wide event filters: the first answers message boxes and the second
 * acts once on a named dialog, so code that opens modal windows can run inside a test. Each
 * removes its filter when destroyed.
 */
#include "tlemoduletest.h"

#include "velkora/core/layouts/stream/layoutreader.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TLEModule::TLEModule(const QString &fileName)
    : library(QStringLiteral(VELKORA_COMPONENTS "/") + fileName) {
    // With this hint all symbols are resolved at load time, so unresolved references make load()
    // fail here instead of on a later call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    loaded = library.load();
    // Each entry point stays null when the library failed to load or lacks that export, so callers
    // check it before calling.
    const auto entry = [this](auto &pointer, const char *name) {
        pointer =
            reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(library.resolve(name));
    };
    entry(getDllClass, "GetDllClass");
    entry(getCType, "GetCType");
    entry(getPropList, "GetPropList");
    entry(setButton, "SetButton");
    entry(getStringsList, "GetStringsList");
    entry(setListData, "SetListData");
    entry(getData, "GetData");
    entry(setData, "SetData");
    entry(getQRType, "GetQRType");
}

std::unique_ptr<TLEElement> readElement(const QString &record) {
    // The record is prefixed with a minimal top-level object so the text forms a whole layout,
    // which must then yield exactly one element.
    const QString text =
        QStringLiteral("object TLEObject\n  PageCount = 1\n  TypeCfg = 1\nend\n") + record;
    // Three stages follow: text to records, records to stream bytes, and bytes to a Layout. The
    // first stage that fails adds a gtest failure and returns null, so the test goes on.
    const auto records = layouttext::fromText(text);
    if (const auto *error = std::get_if<layouttext::TextError>(&records)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->message.toStdString();
        return nullptr;
    }
    const StreamResult<QByteArray> bytes = encodeRecords(std::get<0>(records));
    if (!bytes.ok()) {
        ADD_FAILURE() << bytes.error().message().toStdString();
        return nullptr;
    }
    StreamResult<Layout> layout = readLayout(*bytes);
    if (!layout.ok() || layout->elements.size() != 1) {
        ADD_FAILURE() << (layout.ok() ? "not one element" : layout.error().message().toStdString());
        return nullptr;
    }
    return std::move(layout->elements.front());
}

PlacedElement::PlacedElement(std::unique_ptr<TLEElement> placed) {
    // A null element leaves page null, and deleting null in the destructor does nothing.
    if (!placed)
        return;
    page = new QWidget;
    page->resize(1000, 700);
    element = placed.release();
    element->setParent(page);
    element->show();
    page->show();
    element->writeProperty(u"Active", 1);
}

PlacedElement::~PlacedElement() {
    // Deleting the page also destroys the element, its child.
    delete page;
}

MessageCatcher::MessageCatcher() {
    qApp->installEventFilter(this);
}

MessageCatcher::~MessageCatcher() {
    qApp->removeEventFilter(this);
}

QStringList MessageCatcher::texts() const {
    QStringList result;
    for (const Message &message : messages)
        result.append(message.text);
    return result;
}

bool MessageCatcher::eventFilter(QObject *watched, QEvent *event) {
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!box || event->type() != QEvent::Show)
        return false;
    messages.push_back({box->objectName(), box->icon(), box->text()});
    // The preset `answer` button is pressed when the box has one; otherwise the default button is
    // pressed, and with neither the box is rejected.
    QAbstractButton *button = box->button(answer);
    if (!button)
        button = box->defaultButton();
    // Answered from the box's own event loop, once it runs.
    QTimer::singleShot(0, box, [box, button] {
        if (button)
            button->click();
        else
            box->reject();
    });
    // Returning false lets the show go on normally.
    return false;
}

WhenShown::WhenShown(const QString &name, std::function<void(QDialog &)> act)
    : mName(name), mAct(std::move(act)) {
    qApp->installEventFilter(this);
}

WhenShown::~WhenShown() {
    qApp->removeEventFilter(this);
}

bool WhenShown::eventFilter(QObject *watched, QEvent *event) {
    auto *dialog = qobject_cast<QDialog *>(watched);
    // Acts once only: the first Show of a dialog named mName triggers it, and later shows, even of
    // the same name, pass through.
    if (mDone || !dialog || event->type() != QEvent::Show || dialog->objectName() != mName)
        return false;
    mDone = true;
    // Deferred with the dialog as context, so the action runs once the dialog's loop is running
    // and is dropped if the dialog is destroyed first; `this` must still exist when it runs.
    QTimer::singleShot(0, dialog, [this, dialog] { mAct(*dialog); });
    return false;
}

void clickCell(QWidget *table, int row, int column) {
    auto *view = qobject_cast<QTableWidget *>(table);
    // ASSERT_TRUE returns from this void function when the widget is not a table, so no click
    // happens.
    ASSERT_TRUE(view);
    const QRect cell = view->visualRect(view->model()->index(row, column));
    // Clicks the centre of the cell's rectangle on the viewport, the widget that takes the view's
    // mouse input.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}
