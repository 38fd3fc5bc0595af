#pragma once

#include "plugins/contract/pluginexports.h"

#include <QString>
#include <QStringList>

class QWidget;

// What the data-collector module uses of the program: the host callbacks (looked up in the
// program at each use; a missing one is reported with ERR_DCU040 and its name), the wait box of
// System/WaitBox, the plug-in Graph, the help files and the module's message boxes.
namespace dcuhost {

// The program folder: $VELKORA_HOME when set (development runs and tests), else the folder of
// the program's executable.
QString programFolder();
// The handle of DCU's own library, the "module" of every host callback.
void *moduleHandle();

// The host callbacks; false (after the message) when the program lacks the export.
bool readDevice(QWidget *parent, bool &started);
bool autoProgDcu(QWidget *parent, const QStringList &lines);
// The data buffer's lines; false when the buffer is empty or the callback is missing (`missing`
// then true after the message).
bool loadBuffer(QWidget *parent, QStringList &lines, bool &missing);
bool showReport(QWidget *parent, const QString &meterType, const QStringList &lines);
void setProgress(int min, int max, int step, int position);
void hideProgress();

void showWaitBox(const QString &message);
void hideWaitBox();

// "Графики": the block of `meterType` in the plug-in Graph.
void showGraph(QWidget *parent, const QString &meterType, const QString &block);

// The module's message boxes: an error with OK, a Yes/No warning (true for Yes).
void error(QWidget *parent, const QString &text);
bool question(QWidget *parent, const QString &text);

// The help file Help/dcu.html at `topic` (empty: contents); `missingMessage` names the file when
// it is absent.
void showHelp(QWidget *parent, const QString &topic, bool fromDialog);
void closeHelp();

} // namespace dcuhost
