#pragma once

#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/writetracker.h"
#include "velkora/exchange/tprogrepform.h"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <QPointer>
#include <QStringList>

class CollectorHandOver;
class ExchangeHost;
class ExchangeSession;
class ModuleTable;
class PluginHost;
class QDialog;
class QMdiSubWindow;
class QMenu;
class TProgramForm;
struct SessionFailure;

// The programming windows of the main window: the commands that open them ("&новые данные",
// "из &файла", "из &буфера") with the close-previous rule, the menu "&Редактирование" of the
// active one in the main menu bar, the write-ready flag that enables "&Записать", and the
// result of a write that the meter interrupted (which request lines went in and which did not).
class ProgramWindows : public QObject {
    Q_OBJECT
public:
    // Runs a modal dialog and returns its result; the program executes it, tests answer it.
    using DialogRunner = std::function<int(QDialog &)>;

    // `host` is the main window; `modules` its element module table; `closeProg` reads the
    // option CloseProg. All must outlive this object.
    ProgramWindows(ExchangeHost &host, ExchangeSession &session, ModuleTable &modules,
                   int accessLevel, std::function<bool()> closeProg, QObject *parent = nullptr);
    ~ProgramWindows() override;

    void newProgram(); // "&новые данные": the meter type is chosen among Config/*.mtr
    void programFromFile();   // "из &файла": a program file chosen in Save
    void programFromBuffer(); // "из &буфера": the data buffer

    // Opens a programming window for `type`, filled from `answerLines` and then with the boxes
    // of `tickNames` ticked (boxes the user's level may not tick stay unticked, named in ERR460);
    // null after the coded message (the window is freed). Filled from a program file, each
    // ticked box must get its values from the file (ERR520 naming the box otherwise).
    TProgramForm *openProgram(const QString &type, const QStringList &answerLines = {},
                              const QStringList &tickNames = {},
                              ProgramEditor::Source source = ProgramEditor::Source::ProgramFile);
    // Loads a program file into a new window ("из &файла" after the file was chosen); null after
    // ERR520 or the window's coded message.
    TProgramForm *openProgramFile(const QString &path);

    // The meter type of the programming window opened last.
    const QString &currentProgramType() const { return mCurrentType; }
    // The hand-over to the data-collector module (not owned); null: none (ERR440).
    void setCollectorHandOver(CollectorHandOver *handOver) { mCollector = handOver; }
    // The data-collector module among the plug-ins of `host` (the main window's plug-in host,
    // or null once it is gone) takes the values handed over from now on.
    void useCollectorOf(std::function<const PluginHost *()> host);
    void setDialogRunner(DialogRunner runner) { mRunDialog = std::move(runner); }

private:
    void activated(QMdiSubWindow *window);
    void showEditMenu(QMenu *menu);
    void followWrite();
    void writeFailed(const SessionFailure &failure);
    void reportUnfinished(TProgRepForm::Outcome how);
    // ERR140 (with the line at fault, when known), then ERR520.
    void formatError(const QString &fault = {});
    void waitBox(const QString &message);
    void hideWaitBox();

    ExchangeHost &mHost;
    ExchangeSession &mSession;
    ModuleTable &mModules;
    int mAccessLevel;
    std::function<bool()> mCloseProg;
    CollectorHandOver *mCollector = nullptr;
    std::unique_ptr<CollectorHandOver> mPluginCollector;
    DialogRunner mRunDialog;
    QString mCurrentType;
    QPointer<QMenu> mShownMenu;
    // The lines the active window gathered for a write, until that write begins.
    std::optional<QStringList> mGathered;
    std::unique_ptr<WriteTracker> mWrite;
};
