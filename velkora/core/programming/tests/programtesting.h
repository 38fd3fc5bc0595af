#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Texts in test failures as readable UTF-8.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

class ModuleTable;
class ProgramEditor;
class TLEElement;

// The staged home folder of the build (Config with the shipped layouts and descriptions,
// Components with the element modules).
QString stagedHome();

// The element module table of the whole test program, loading from the staged Components
// folder: modules stay loaded until the program ends, so elements never outlive them.
ModuleTable &stagedModules();

// A home folder of a test: its own Config folder for layouts written by the test, the staged
// descriptions and Save folder.
class TestHome {
public:
    TestHome();
    const QString &path() const { return mPath; }
    // Compiles the text form of a layout into Config/<type>.mtr; false when it does not compile.
    bool writeLayout(const QString &type, const QString &text) const;
    // Writes raw bytes as Config/<type>.mtr.
    void writeLayoutBytes(const QString &type, const QByteArray &bytes) const;
    // A file of the test folder.
    QString file(const QString &name) const { return QDir(mPath).filePath(name); }

private:
    QTemporaryDir mDir;
    QString mPath;
};

// The header record of a programming layout with the classes of the four editing elements and
// the label, and `pages` page names.
QString programmingHeader(const QStringList &pages = {QStringLiteral("Страница 1"),
                                                      QStringLiteral("Страница 2")});

// The governing check box of `address` in a form, or null (with a test failure).
TLEElement *boxOf(const ProgramEditor &editor, const QString &address);
// The first editor (not a static label) that the box of `address` governs, or null.
TLEElement *editorOf(const ProgramEditor &editor, const QString &address);
// The element of a form by component name, or null.
TLEElement *elementOf(const ProgramEditor &editor, const QString &name);
// Sets the text of a masked edit element, or the current line of a combo element by its text.
void setEditorText(TLEElement *element, const QString &text);
