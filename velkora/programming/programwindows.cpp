/*
 * Opens programming windows from a chosen meter type, a program file or the data buffer, and
 * places each in the host's MDI area. It keeps the menu bar's edit menu and the write-ready flag
 * in step with the active window. A window's gathered request lines wait in mGathered until the
 * session begins a programming exchange. A WriteTracker then follows the line traffic, so that a
 * cancelled or failed write can be listed line by line in a TProgRepForm. Modal result windows run
 * through mRunDialog, which can be replaced.
 */
#include "velkora/programming/programwindows.h"

#include "common/description/answerlines.h"
#include "common/description/cp1251file.h"
#include "common/filemessages.h"
#include "common/pathci.h"
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/messages/shellmessagetexts.h"
#include "velkora/core/programming/programfile.h"
#include "velkora/core/programming/programmessages.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/tprogrepform.h"
#include "velkora/programming/plugincollector.h"
#include "velkora/programming/tprogramform.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

const QString kPreparing = QStringLiteral("Подготовка формы!\r\nПожалуйста, подождите!");
const QString kLoading = QStringLiteral("Загрузка данных!\r\nПожалуйста, подождите!");
const QString kNotWritten = QStringLiteral("Не записан: обмен прерван");
const QString kUnconfirmed =
    QStringLiteral("Без подтверждения: ответ не получен, параметр мог быть записан");
// The programming menu stands before this menu of the main menu bar.
const QString kMenuBefore = QStringLiteral("ReportMenu");

} // namespace

ProgramWindows::ProgramWindows(ExchangeHost &host, ExchangeSession &session, ModuleTable &modules,
                               int accessLevel, std::function<bool()> closeProg, QObject *parent)
    : QObject(parent), mHost(host), mSession(session), mModules(modules), mAccessLevel(accessLevel),
      mCloseProg(std::move(closeProg)), mRunDialog([](QDialog &dialog) { return dialog.exec(); }) {
    // Every activation change, including to no window at all (null), recomputes the write-ready
    // flag and the edit menu.
    connect(mHost.clientArea(), &QMdiArea::subWindowActivated, this, &ProgramWindows::activated);
    // Connects the session handlers once; a second call would run each handler twice.
    followWrite();
}

ProgramWindows::~ProgramWindows() {
    // Takes the shown menu off the bar so that no form's menu stays in it after this object is
    // gone.
    showEditMenu(nullptr);
}

void ProgramWindows::useCollectorOf(std::function<const PluginHost *()> host) {
    // Replaces any hand-over set before, including one from setCollectorHandOver; a previous
    // PluginCollector is freed here.
    mPluginCollector = std::make_unique<PluginCollector>(std::move(host));
    mCollector = mPluginCollector.get();
}

void ProgramWindows::activated(QMdiSubWindow *window) {
    // A sub-window holding anything but a TProgramForm counts as no programming window: writing is
    // disabled and the edit menu removed.
    auto *form = window ? qobject_cast<TProgramForm *>(window->widget()) : nullptr;
    mHost.setWriteReady(form != nullptr);
    showEditMenu(form ? form->editMenu() : nullptr);
}

void ProgramWindows::showEditMenu(QMenu *menu) {
    if (mShownMenu == menu)
        return;
    QMenuBar *bar = mHost.frame()->menuBar();
    // mShownMenu is a QPointer, so a menu already deleted with its form reads as null and is not
    // removed twice.
    if (mShownMenu)
        bar->removeAction(mShownMenu->menuAction());
    mShownMenu = menu;
    if (!menu)
        return;
    QAction *before = nullptr;
    // With no action named ReportMenu, before stays null and insertMenu appends the menu at the
    // end; with several, the last one is used.
    for (QAction *action : bar->actions())
        if (action->objectName() == kMenuBefore)
            before = action;
    bar->insertMenu(before, menu);
}

// The write of the active window: its lines are followed on the line from the moment the
// exchange begins, so that an interrupted write can say which of them went in.
void ProgramWindows::followWrite() {
    ExchangeSession *session = &mSession;
    connect(session, &ExchangeSession::begun, this, [this](const QString &action) {
        // Any new exchange drops the tracker of an earlier one. Only a programming exchange that
        // follows a gathering gets a new tracker, and the gathered lines are used up either way.
        mWrite.reset();
        // The lines as the session writes them (the clock read at the start of the write).
        if (mGathered && action == exchangemessages::kActionProgramming)
            mWrite = std::make_unique<WriteTracker>(mSession.state().writeLines);
        mGathered.reset();
    });
    connect(session, &ExchangeSession::lineTraffic, this,
            [this](const QByteArray &bytes, bool sent) {
                // Traffic with no tracker, such as during a read, is ignored.
                if (mWrite)
                    sent ? mWrite->sent(bytes) : mWrite->received(bytes);
            });
    connect(session, &ExchangeSession::failed, this, &ProgramWindows::writeFailed);
    connect(session, &ExchangeSession::cancelled, this,
            [this] { reportUnfinished(TProgRepForm::Outcome::Cancelled); });
    connect(session, &ExchangeSession::startFailed, this, [this] { mWrite.reset(); });
    // A normal end or a failed start drops the tracker without a report, so only cancelled or
    // failed writes reach reportUnfinished.
    connect(session, &ExchangeSession::ended, this, [this] { mWrite.reset(); });
}

void ProgramWindows::writeFailed(const SessionFailure &failure) {
    // Failures of other operations are left alone; this handler keeps their tracker as it is.
    if (mSession.state().operation != ExchangeState::Operation::Programming)
        return;
    // A meter of another type got nothing but the sign-on: its message says so.
    if (failure.kind == SessionFailure::Kind::WrongType) {
        mWrite.reset();
        return;
    }
    reportUnfinished(TProgRepForm::Outcome::Interrupted);
}

// A write that ended early: which lines went in and which did not, in the result window.
void ProgramWindows::reportUnfinished(TProgRepForm::Outcome how) {
    if (!mWrite)
        return;
    const WriteOutcome outcome = mWrite->outcome();
    // Both values are taken before reset, which frees the tracker they come from.
    const int sent = int(mWrite->requests().size());
    mWrite.reset();
    QStringList failures;
    // Each line becomes request~~~reason, with refused lines first, then unconfirmed, then not
    // written; e.g. a refused TAVER(15) with reason R gives TAVER(15)~~~R.
    for (const auto &[request, reason] : outcome.refused)
        failures.append(request + QStringLiteral("~~~") + reason);
    for (const QString &request : outcome.unconfirmed)
        failures.append(request + QStringLiteral("~~~") + kUnconfirmed);
    for (const QString &request : outcome.notWritten)
        failures.append(request + QStringLiteral("~~~") + kNotWritten);
    TProgRepForm report(sent, failures, mHost.frame());
    report.setOutcome(how);
    // The clock note is added only when the session state holds clock lines.
    if (const QStringList &clock = mSession.state().clockLines; !clock.isEmpty())
        report.addNote(programwrite::clockNote(clock));
    mRunDialog(report);
}

// Lines that are no answer lines: the failure of their parse, then the programming command's.
void ProgramWindows::formatError(const QString &fault) {
    mHost.errorBox(fault.isEmpty() ? kAnswerFormatError
                                   : kAnswerFormatError + QStringLiteral("\r\n") + fault);
    mHost.errorBox(shellmessages::badFormatError());
}

void ProgramWindows::waitBox(const QString &message) {
    mHost.systemModules().showWaitBox(message, false);
}

void ProgramWindows::hideWaitBox() {
    mHost.systemModules().hideWaitBox();
}

TProgramForm *ProgramWindows::openProgram(const QString &type, const QStringList &answerLines,
                                          const QStringList &tickNames,
                                          ProgramEditor::Source source) {
    ProgramFormHooks hooks;
    hooks.errorBox = [this](const QString &text) { mHost.errorBox(text); };
    hooks.questionBox = [this](const QString &text) { return mHost.questionBox(text); };
    // mCollector is read on each call, so a hand-over set after the window opened is still used.
    hooks.collector = [this] { return mCollector; };
    auto *form = new TProgramForm(mHost.home(), mModules, mAccessLevel, hooks);
    // The form never reached the MDI area, so it is deleted here; the wait box a caller may have
    // shown is hidden before the message.
    if (const std::optional<QString> failure = form->openFor(type)) {
        delete form;
        hideWaitBox();
        mHost.errorBox(*failure);
        return nullptr;
    }
    QStringList keptUnticked;
    // With nothing to fill or tick, no loading box is shown and keptUnticked stays empty.
    if (!answerLines.isEmpty() || !tickNames.isEmpty()) {
        waitBox(kLoading);
        form->editor().fill(answerLines, source);
        keptUnticked = form->editor().tickByNames(tickNames);
    }
    // A program file writes what it says: a ticked box it gives no values for is refused.
    if (source == ProgramEditor::Source::ProgramFile && !tickNames.isEmpty()) {
        const ProgramEditor::Gathering gathering = form->editor().gather(false);
        std::optional<QString> differ;
        if (gathering.ok)
            differ = form->editor().checkAgainstFile(answerLines, gathering);
        // A failed gathering with an empty message closes the form without any box.
        if (!gathering.ok || differ) {
            delete form;
            hideWaitBox();
            if (differ)
                mHost.errorBox(*differ);
            else if (!gathering.message.isEmpty())
                mHost.errorBox(gathering.message);
            return nullptr;
        }
    }
    connect(form, &TProgramForm::requestsGathered, this,
            [this](const QStringList &lines) { mGathered = lines; });
    // The window still opens; the message only names the boxes left unticked.
    if (!keptUnticked.isEmpty())
        mHost.errorBox(programmessages::notPermitted(keptUnticked));
    QMdiArea *area = mHost.clientArea();
    QMdiSubWindow *window = area->addSubWindow(form);
    // Closing the sub-window deletes it, and the form with it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QSize wanted = form->preferredSize();
    const QSize room = area->viewport()->size();
    // The preferred size, capped by the viewport but never below a 320×240 cap; e.g. 900×700
    // wanted in a 600×100 viewport gives 600×240.
    window->resize(std::min(wanted.width(), std::max(room.width(), 320)),
                   std::min(wanted.height(), std::max(room.height(), 240)));
    window->show();
    area->setActiveSubWindow(window);
    hideWaitBox();
    return form;
}

void ProgramWindows::newProgram() {
    // The type just read is offered first.
    QString type = mHost.dataBuffer().meterType;
    const QString mask =
        pathci::resolve(mHost.home(), QStringLiteral("Config")) + QStringLiteral("/*.mtr");
    // identExecute offers and may change type; a false result leaves everything as it was.
    if (!mHost.systemModules().identExecute(QStringLiteral("Тип счетчика"),
                                            QStringLiteral("Выберите тип счетчика"), mask, 2, type))
        return;
    // The previous window is closed according to the CloseProg option, before the new one opens.
    mHost.closePrevious(mCloseProg(), "TProgramForm");
    mCurrentType = type;
    openProgram(type);
}

void ProgramWindows::programFromFile() {
    // The program file becomes the data buffer: a read not yet saved is not lost unasked.
    if (mHost.dataBuffer().modified &&
        !mHost.questionBox(exchangemessages::bufferReplaceQuestion()))
        return;
    QFileDialog dialog(mHost.frame());
    dialog.setObjectName(QStringLiteral("OpenProgDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(pathci::resolve(mHost.home(), QStringLiteral("Save")));
    dialog.setDefaultSuffix(QStringLiteral("sav"));
    dialog.setNameFilter(QStringLiteral("Файл с данными (*.sav)"));
    // Cancelling, or choosing nothing, does nothing more; the buffer question was already
    // answered.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openProgramFile(dialog.selectedFiles().constFirst());
}

TProgramForm *ProgramWindows::openProgramFile(const QString &path) {
    FileResult file;
    QString fault;
    const std::optional<programfile::Content> content = programfile::read(path, &file, &fault);
    // A file that cannot be read gets the unreadable-file message. A file that was read but not
    // parsed gets the format messages, with the parse fault.
    if (!file.ok()) {
        mHost.errorBox(shellmessages::unreadableFileError(
            path, readProblemText(file, cp1251file::kMaxFileBytes)));
        return nullptr;
    }
    if (!content) {
        formatError(fault);
        return nullptr;
    }
    // Its values fill the data buffer, as a read would: "из &буфера" and the collector's
    // "из буфера программы" take them from there. The file holds them, so nothing is unsaved.
    DataBuffer &buffer = mHost.dataBuffer();
    // Without the separator, indexOf gives -1 and mid(0) keeps every line; otherwise only the
    // lines after it are kept, e.g. a, b, separator, v gives v.
    const qsizetype separator = content->lines.indexOf(programfile::kSeparator);
    buffer.lines = content->lines.mid(separator + 1);
    buffer.meterType = content->type;
    buffer.filled = true;
    buffer.modified = false;
    // The buffer is filled before the window opens, so it keeps the file's values even if opening
    // fails.
    waitBox(kPreparing);
    mHost.closePrevious(mCloseProg(), "TProgramForm");
    mCurrentType = content->type;
    // The default source, ProgramFile, applies the check that each ticked box gets values from the
    // file.
    return openProgram(content->type, content->lines, content->tickNames);
}

void ProgramWindows::programFromBuffer() {
    const DataBuffer &buffer = mHost.dataBuffer();
    // The buffer is checked in the shape programfile::split takes, with the meter type in front;
    // if it is refused, nothing is closed.
    if (!programfile::split(QStringList{buffer.meterType} + buffer.lines)) {
        formatError();
        return;
    }
    mHost.closePrevious(mCloseProg(), "TProgramForm");
    waitBox(kPreparing);
    // Source Meter and no tick names skip the file check; the current type changes only when the
    // window opens.
    if (openProgram(buffer.meterType, buffer.lines, {}, ProgramEditor::Source::Meter))
        mCurrentType = buffer.meterType;
}
