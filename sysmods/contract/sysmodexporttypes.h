#pragma once

// The entry points of the system modules in the System folder (WaitBox, Ident, NewPar) as the
// host calls them, found with dlsym by export name. System modules include sysmodexports.h,
// which declares the exports themselves. Texts are QString, lists the host's QStringList, as at
// the element module boundary.

#include <QString>
#include <QStringList>

// Ident.dll, IdentExecute: asks for an identifier (mode 1) or lets the user choose a meter type
// among the files matching `fileMask` (mode 2). -1 accepted, `result` then holds the answer; 0
// cancelled.
using TIdentExecute = qint16 (*)(const QString &caption, const QString &prompt,
                                 const QString &fileMask, qint32 mode, QString &result);
// NewPar.dll, SetNewParameter: the parameter address wizard of section `sectionName` of the
// meter-type description `descriptionPath`; appends the requests it built to `requests`.
// Non-zero on success.
using TSetNewParameter = qint32 (*)(const QString &descriptionPath, const QString &sectionName,
                                    QStringList &requests);
// WaitBox.dll, ShowWaitBox: shows the wait box with `message` or updates the shown one;
// `callerModule` is the handle (dlopen) of the module whose WaitAbort the box calls when its user
// cancels.
using TShowWaitBox = void (*)(void *callerModule, const QString &message, bool cancelEnabled);
// WaitBox.dll, HideWaitBox: closes and frees the wait box; nothing when none is shown.
using THideWaitBox = void (*)();
