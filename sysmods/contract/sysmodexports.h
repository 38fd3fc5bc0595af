#pragma once

// The exports of the system modules, by name: a system module includes this header in the file
// that defines its exports, so that each has C linkage, default visibility and, checked here, the
// signature the host calls (sysmodexporttypes.h).

#include "sysmods/contract/sysmodexporttypes.h"

#include <type_traits>

#define SYSMOD_EXPORT extern "C" __attribute__((visibility("default")))

SYSMOD_EXPORT qint16 IdentExecute(const QString &caption, const QString &prompt,
                                  const QString &fileMask, qint32 mode, QString &result);
SYSMOD_EXPORT qint32 SetNewParameter(const QString &descriptionPath, const QString &sectionName,
                                     QStringList &requests);
SYSMOD_EXPORT void ShowWaitBox(void *callerModule, const QString &message, bool cancelEnabled);
SYSMOD_EXPORT void HideWaitBox();

static_assert(std::is_same_v<decltype(&IdentExecute), TIdentExecute>);
static_assert(std::is_same_v<decltype(&SetNewParameter), TSetNewParameter>);
static_assert(std::is_same_v<decltype(&ShowWaitBox), TShowWaitBox>);
static_assert(std::is_same_v<decltype(&HideWaitBox), THideWaitBox>);
