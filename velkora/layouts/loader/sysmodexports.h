#pragma once

// The exports of the system modules in the System folder (WaitBox, Ident, NewPar), as the host
// calls them. A system module includes this header and defines its exports, so a definition with
// another signature does not compile. Texts are QString, lists the host's QStringList, as at the
// element module boundary.

#include <QString>
#include <QStringList>

#define SYSMOD_EXPORT extern "C" __attribute__((visibility("default")))

// Ident.dll: asks for an identifier (mode 1) or lets the user choose a meter type among the files
// matching `fileMask` (mode 2). -1 accepted, `result` then holds the answer; 0 cancelled.
SYSMOD_EXPORT qint16 IdentExecute(const QString &caption, const QString &prompt,
                                  const QString &fileMask, qint32 mode, QString &result);

// NewPar.dll: the parameter address wizard of section `sectionName` of the meter-type description
// `descriptionPath`; appends the requests it built to `requests`. Non-zero on success.
SYSMOD_EXPORT qint32 SetNewParameter(const QString &descriptionPath, const QString &sectionName,
                                     QStringList &requests);

// WaitBox.dll: shows the wait box with `message` or updates the shown one; `callerModule` is the
// handle (dlopen) of the module whose WaitAbort the box calls when its user cancels.
SYSMOD_EXPORT void ShowWaitBox(void *callerModule, const QString &message, bool cancelEnabled);
// Closes and frees the wait box; nothing when none is shown.
SYSMOD_EXPORT void HideWaitBox();

using TIdentExecute = decltype(&IdentExecute);
using TSetNewParameter = decltype(&SetNewParameter);
using TShowWaitBox = decltype(&ShowWaitBox);
using THideWaitBox = decltype(&HideWaitBox);
