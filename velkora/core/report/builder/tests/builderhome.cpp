/*
 * Sets up throwaway home folders for the builder tests and records what the builder asks of its
 * host. The constructor creates Config, Config/Ini and Components inside a QTemporaryDir and links
 * the built modules into Components. writeLayout compiles layout text to the stream format and
 * stores it as Config/<type>.rep. reportLayout writes the TLEObject header that pairs element
 * classes with module names.
 */
#include "builderhome.h"

#include "common/cp1251.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

BuilderHome::BuilderHome() {
    QDir home(mDir.path());
    home.mkpath("Config/Ini");
    home.mkpath("Components");
    // The layout lists these modules under .dll names, while the links carry the .so names.
    for (const char *module : {"tlelab.so", "tlelist.so", "tleshp.so"})
        QFile::link(QStringLiteral(VELKORA_COMPONENTS "/") + module,
                    home.filePath(QStringLiteral("Components/") + module));
    QFile::link(QStringLiteral(VELKORA_TEST_MODULES "/tlenoqr.so"),
                home.filePath("Components/tlenoqr.so"));
}

void BuilderHome::writeFile(const QString &relative, const QByteArray &bytes) const {
    QFile file(QDir(mDir.path()).filePath(relative));
    // ASSERT_TRUE here returns only from this helper; the calling test keeps running, marked as
    // failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void BuilderHome::writeLayout(const QString &type, const QString &source) const {
    const auto records = layouttext::fromText(source);
    // The parser's message is streamed only when the assertion fails, so std::get of the error is
    // never reached on success.
    ASSERT_TRUE(std::holds_alternative<std::vector<StreamRecord>>(records))
        << std::get<layouttext::TextError>(records).message.toStdString();
    const StreamResult<QByteArray> bytes = encodeRecords(std::get<0>(records));
    ASSERT_TRUE(bytes.ok());
    writeFile("Config/" + type + ".rep", *bytes);
}

void BuilderHome::writeDescription(const QString &type, const QString &text) const {
    writeFile("Config/Ini/" + type + ".ini", cp1251::encodeOrReplace(text));
}

QString reportLayout(const QStringList &pageNames, const QString &elements,
                     const QString &extraClass, const QString &extraModule) {
    QString names;
    for (const QString &name : pageNames)
        names += "\n    '" + name + "'";
    // PageCount is the number of names given; with no names, the PageName list is left out.
    QString text = "object TLEObject\n  PageCount = " + QString::number(pageNames.size()) +
                   "\n  TypeCfg = 0\n";
    if (!pageNames.isEmpty())
        text += "  PageName.Strings = (" + names + ")\n";
    // The three shipped classes and their modules come first, in matching order; an extra class
    // and module, when given, go last in each list.
    text += "  ObjectName.Strings = (\n    'TLEShape'\n    'TLELabel'\n    'TLEListBox'" +
            (extraClass.isEmpty() ? QString() : "\n    '" + extraClass + "'") +
            ")\n  DLLName.Strings = (\n    'tleshp.dll'\n    'tlelab.dll'\n    'tlelist.dll'" +
            (extraModule.isEmpty() ? QString() : "\n    '" + extraModule + "'") + ")\nend\n";
    return text + elements;
}

void RecordingHost::showWaitBox(const QString &message, bool enabled) {
    waitShown = true;
    waitMessage = message;
    cancelEnabled = enabled;
}

void RecordingHost::resetProgress(qint64 maximum) {
    progressMaximum = maximum;
    progress.append(0);
}

void RecordingHost::setProgress(qint64 position) {
    progress.append(position);
    // Example: with cancelAfter = 2, the reset makes one entry and the first setProgress makes
    // two, which is not more than 2. The second setProgress makes three and sets cancel. Only
    // setProgress checks the count.
    if (cancelAfter >= 0 && progress.size() > cancelAfter)
        cancel = true;
}
