/*
 * Gives the element tests their shared tools: the element modules loaded from the staged
 * Components folder, a layout record read into an element and an element written back as record
 * text, and a catcher that records and answers every message box. ElementTest checks before each
 * test that all four modules loaded, and after it that every caught box was taken.
 */
#include "editmodules.h"

#include "elements/contract/tleelement.h"
#include "velkora/core/layouts/stream/layoutreader.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamproperties.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// QLibrary::resolve gives null for a missing export, so the entry point stays null when a module
// lacks it.
template <class F> F resolved(QLibrary &library, const char *name) {
    return reinterpret_cast<F>(library.resolve(name));
}

} // namespace

EditModule::EditModule(const char *fileName)
    : library(QStringLiteral(VELKORA_COMPONENTS "/") + QString::fromLatin1(fileName)) {
    // On failure loaded stays false, and SetUp reports library.errorString().
    loaded = library.load();
    getDllClass = resolved<TGetDllClass>(library, "GetDllClass");
    getCType = resolved<TGetCType>(library, "GetCType");
    getPropList = resolved<TGetPropList>(library, "GetPropList");
    setButton = resolved<TSetButton>(library, "SetButton");
    getStringsList = resolved<TGetStringsList>(library, "GetStringsList");
    setListData = resolved<TSetListData>(library, "SetListData");
    getData = resolved<TGetData>(library, "GetData");
    setData = resolved<TSetData>(library, "SetData");
    getQRType = resolved<TGetQRType>(library, "GetQRType");
    reCreateQR = resolved<TReCreateQR>(library, "ReCreateQR");
}

EditModule &checkBoxes() {
    // Loaded on first call and kept until the program ends, so every test shares one instance of
    // each module.
    static EditModule module("tlecheck.so");
    return module;
}

EditModule &combos() {
    static EditModule module("tlecmbox.so");
    return module;
}

EditModule &maskEdits() {
    static EditModule module("tlemsked.so");
    return module;
}

EditModule &timeDates() {
    static EditModule module("tletimdt.so");
    return module;
}

// The header record (one page, TypeCfg 1) comes first so the element records form a whole layout;
// the text then goes through record parsing, stream encoding and layout reading, each failure
// adding a test failure and giving null.
std::unique_ptr<TLEElement> readElement(const QString &records) {
    const QString text =
        QStringLiteral("object TLEObject\n  PageCount = 1\n  TypeCfg = 1\nend\n") + records;
    const auto parsed = layouttext::fromText(text);
    const auto *parsedRecords = std::get_if<std::vector<StreamRecord>>(&parsed);
    if (!parsedRecords) {
        ADD_FAILURE() << "layout text: " << qPrintable(std::get<1>(parsed).message);
        return nullptr;
    }
    const StreamResult<QByteArray> bytes = encodeRecords(*parsedRecords);
    if (!bytes.ok()) {
        ADD_FAILURE() << "stream: " << qPrintable(bytes.error().message());
        return nullptr;
    }
    StreamResult<Layout> layout = readLayout(*bytes);
    if (!layout.ok()) {
        ADD_FAILURE() << "layout: " << qPrintable(layout.error().message());
        return nullptr;
    }
    // A layout without element records gives null with no failure recorded.
    if (layout->elements.empty())
        return nullptr;
    // Only the first element is taken; any others go with the layout.
    return std::move(layout->elements.front());
}

// The reverse path: the element's published properties become one record named by its class and
// object name, then text; any failure gives an empty text.
QString recordText(const TLEElement &element) {
    const StreamResult<StreamRecord> record =
        recordOf(element, element.publishedProperties(),
                 QString::fromLatin1(element.metaObject()->className()), element.objectName());
    if (!record.ok())
        return {};
    const StreamResult<QString> text = layouttext::toText({*record});
    return text.ok() ? *text : QString();
}

BoxCatcher::BoxCatcher() {
    // A filter on the application sees the events of every object, so boxes opened by any element
    // are caught.
    qApp->installEventFilter(this);
}

BoxCatcher::~BoxCatcher() {
    qApp->removeEventFilter(this);
}

QStringList BoxCatcher::texts() const {
    QStringList result;
    for (const Box &box : boxes)
        result.append(box.text);
    return result;
}

bool BoxCatcher::eventFilter(QObject *watched, QEvent *event) {
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (box && event->type() == QEvent::Show) {
        // Captured at Show, before the box is answered, with its buttons for takeMessages to
        // check.
        boxes.push_back({box->icon(), box->text(), box->standardButtons()});
        // The box may be gone by the time the queued call runs; the guarded pointer then reads
        // null.
        QPointer<QMessageBox> shown(box);
        // Queued, the answer runs from the event loop the box's exec is running, after the box is
        // shown.
        QMetaObject::invokeMethod(
            box,
            [shown] {
                if (!shown)
                    return;
                // Boxes without OK, such as Yes/No questions, are rejected instead.
                if (QAbstractButton *ok = shown->button(QMessageBox::Ok))
                    ok->click();
                else
                    shown->reject();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void ElementTest::SetUp() {
    for (EditModule *module : {&checkBoxes(), &combos(), &maskEdits(), &timeDates()})
        ASSERT_TRUE(module->loaded) << qPrintable(module->library.errorString());
}

void ElementTest::TearDown() {
    EXPECT_EQ(takeMessages(), QStringList()) << "message boxes nobody expected";
}

// Checks that each box caught so far is an error box with only OK, returns their texts in order
// and forgets them, so TearDown sees only boxes that no test took.
QStringList ElementTest::takeMessages() {
    for (const BoxCatcher::Box &box : mCatcher.boxes) {
        EXPECT_EQ(box.icon, QMessageBox::Critical) << qPrintable(box.text);
        EXPECT_EQ(box.buttons, QMessageBox::Ok) << qPrintable(box.text);
    }
    const QStringList texts = mCatcher.texts();
    mCatcher.boxes.clear();
    return texts;
}
