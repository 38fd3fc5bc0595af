/*
 * Shared helpers for the programming tests. They find the staged home through VELKORA_HOME, keep
 * one module table for the whole test program and build a temporary home per test whose Config/Ini
 * links to the staged one. They also compile layout text into Config/<type>.mtr and look up the
 * boxes, editors and elements of an opened ProgramEditor by address or object name. Of the
 * lookups, only boxOf reports a test failure when nothing matches; editorOf and elementOf return
 * null silently.
 */
#include "programtesting.h"

#include "elements/contract/tleelement.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamwriter.h"
#include "velkora/core/programming/programeditor.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

QString stagedHome() {
    // Gives an empty string when the variable is unset.
    return qEnvironmentVariable("VELKORA_HOME");
}

ModuleTable &stagedModules() {
    // A function-local static, built on the first call with the home at that moment and destroyed
    // only when the program exits.
    static ModuleTable modules(stagedHome());
    return modules;
}

// mPath reads mDir, so the class must keep mDir declared before mPath, because members are
// initialised in declaration order.
TestHome::TestHome() : mPath(mDir.path()) {
    QDir home(mPath);
    home.mkpath(QStringLiteral("Config"));
    home.mkpath(QStringLiteral("Save"));
    // A link instead of a copy: the staged descriptions are shared, while layouts written by the
    // test land in this home's own Config folder.
    QFile::link(QDir(stagedHome()).filePath(QStringLiteral("Config/Ini")),
                home.filePath(QStringLiteral("Config/Ini")));
}

bool TestHome::writeLayout(const QString &type, const QString &text) const {
    const auto records = layouttext::fromText(text);
    if (const auto *error = std::get_if<layouttext::TextError>(&records)) {
        // Adds a non-fatal failure and returns false, so the caller decides whether to stop.
        ADD_FAILURE() << "line " << error->line << ": " << error->message.toStdString();
        return false;
    }
    // Reaching this point rules out the error alternative, so index 0 holds the records.
    const StreamResult<QByteArray> stream = encodeRecords(std::get<0>(records));
    if (!stream) {
        ADD_FAILURE() << stream.error().message().toStdString();
        return false;
    }
    writeLayoutBytes(type, *stream);
    return true;
}

void TestHome::writeLayoutBytes(const QString &type, const QByteArray &bytes) const {
    QFile layout(file(QStringLiteral("Config/") + type + QStringLiteral(".mtr")));
    // An ASSERT in a void helper returns only from this helper; the calling test goes on running.
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write(bytes);
}

QString programmingHeader(const QStringList &pages) {
    QStringList quoted;
    for (const QString &page : pages)
        quoted.append(QStringLiteral("    '") + page + QLatin1Char('\''));
    QString text = QStringLiteral("object TLEObject\n  TypeCfg = 1\n  PageName.Strings = (\n") +
                   quoted.join(QLatin1Char('\n'));
    // Five class names and five module file names, each list in the same order.
    text += QStringLiteral(")\n  ObjectName.Strings = (\n    'TLECheckBox'\n    'TLETimDt'\n"
                           "    'TLECmbox'\n    'TLEMaskEdit'\n    'TLELabel')\n"
                           "  DLLName.Strings = (\n    'tlecheck.dll'\n    'tletimdt.dll'\n"
                           "    'tlecmbox.dll'\n    'tlemsked.dll'\n    'tlelab.dll')\nend\n");
    return text;
}

TLEElement *boxOf(const ProgramEditor &editor, const QString &address) {
    for (const ProgramEditor::Box &box : editor.boxes())
        if (box.element->propertyOr<QString>(u"Address", QString()) == address)
            return box.element;
    ADD_FAILURE() << "no box " << address.toStdString();
    return nullptr;
}

TLEElement *editorOf(const ProgramEditor &editor, const QString &address) {
    const TLEElement *box = boxOf(editor, address);
    for (const ProgramEditor::Page &page : editor.pages())
        for (TLEElement *element : page.elements)
            if (box && element->parentCB() == box->objectName() &&
                qstrcmp(element->metaObject()->className(), "TLELabel") != 0)
                return element;
    return nullptr;
}

TLEElement *elementOf(const ProgramEditor &editor, const QString &name) {
    for (const ProgramEditor::Page &page : editor.pages())
        for (TLEElement *element : page.elements)
            if (element->objectName() == name)
                return element;
    return nullptr;
}

void setEditorText(TLEElement *element, const QString &text) {
    // A combo takes precedence over a line edit. findText needs an exact item text and returns -1
    // otherwise, which fails the assertion.
    if (auto *combo = element->findChild<QComboBox *>()) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        return;
    }
    auto *edit = element->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}
