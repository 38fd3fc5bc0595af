#pragma once

#include "velkora/core/layouts/loader/modulelibrary.h"
#include "sysmods/contract/sysmodexporttypes.h"

#include <functional>

// The system modules of the System folder: Ident and NewPar are loaded for each call and
// released right after it; WaitBox is loaded once, when the main window is created, and released
// when it closes.
class SystemModules {
public:
    // Shows a coded error message (an error box with one OK button in the program).
    using ErrorBox = std::function<void(const QString &message)>;

    SystemModules(QString homeFolder, ErrorBox showError);
    ~SystemModules();
    SystemModules(const SystemModules &) = delete;
    SystemModules &operator=(const SystemModules &) = delete;

    // IdentExecute of Ident.dll with the arguments unchanged; true when the user accepted. A
    // missing module shows SYSERR_010, a missing entry point SYSERR_020; the call then fails.
    bool identExecute(const QString &caption, const QString &prompt, const QString &fileMask,
                      qint32 mode, QString &result);
    // SetNewParameter of NewPar.dll and its result; 0 when the module or its entry point is
    // missing (with SYSERR_010 or SYSERR_020).
    qint32 setNewParameter(const QString &descriptionPath, const QString &sectionName,
                           QStringList &requests);

    // Loads WaitBox.dll; without it (no message) every operation runs without a wait box.
    void loadWaitBox();
    void releaseWaitBox();
    // False, with nothing shown, when the entry point is absent.
    bool showWaitBox(const QString &message, bool cancelEnabled);
    bool hideWaitBox();

private:
    // `module` ("Ident.dll") loaded for one call with its export `entry`, or an unloaded library
    // after the coded message.
    ModuleLibrary loadForCall(const QString &module, const char *entry, void *&function);

    QString mHome;
    ErrorBox mShowError;
    ModuleLibrary mWaitBox;
    TShowWaitBox mShowWaitBox = nullptr;
    THideWaitBox mHideWaitBox = nullptr;
    void *mProgram; // the main program's handle, which ShowWaitBox receives
};
