#pragma once

#include "setup/core/installer.h"
#include "setup/core/installplaces.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A small distribution made by a test: files packed by the real unpacker (so the installation
// runs the package as a separate process, as it does from the wizard) and an install list.
struct TestFile {
    QString name;
    QByteArray bytes;
    bool executable = false;
};

// The package of `files`; empty when a file cannot be written.
QByteArray testPackage(const QList<TestFile> &files);

// An install list text (Windows-1251 from UTF-8 source text, CR LF line ends).
QByteArray testList(const QString &text);

// The usual test distribution: a program "Velkora", the uninstaller, a description, a layout
// and the help, with the folders Config, Help, Save, Config/Ini.
Distribution sampleDistribution();
QString sampleList();
QList<TestFile> sampleFiles();

// Places of a throw-away machine: menu, user settings and machine settings in a temporary folder.
struct TestPlaces {
    QTemporaryDir root;
    InstallPlaces places;
    TestPlaces();
    QString path(const QString &relative) const { return root.filePath(relative); }
};
