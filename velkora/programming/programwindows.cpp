#include "velkora/programming/programwindows.h"

#include "common/description/answerlines.h"
#include "common/pathci.h"
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/messages/shellmessagetexts.h"
#include "velkora/core/programming/programfile.h"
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
// The programming menu stands before this menu of the main menu bar.
const QString kMenuBefore = QStringLiteral("ReportMenu");

} // namespace

ProgramWindows::ProgramWindows(ExchangeHost &host, ExchangeSession &session, ModuleTable &modules,
                               int accessLevel, std::function<bool()> closeProg, QObject *parent)
    : QObject(parent), mHost(host), mSession(session), mModules(modules), mAccessLevel(accessLevel),
      mCloseProg(std::move(closeProg)), mRunDialog([](QDialog &dialog) { return dialog.exec(); }) {
    connect(mHost.clientArea(), &QMdiArea::subWindowActivated, this, &ProgramWindows::activated);
    followWrite();
}

ProgramWindows::~ProgramWindows() {
    showEditMenu(nullptr);
}

void ProgramWindows::useCollectorOf(std::function<const PluginHost *()> host) {
    mPluginCollector = std::make_unique<PluginCollector>(std::move(host));
    mCollector = mPluginCollector.get();
}

void ProgramWindows::activated(QMdiSubWindow *window) {
    auto *form = window ? qobject_cast<TProgramForm *>(window->widget()) : nullptr;
    mHost.setWriteReady(form != nullptr);
    showEditMenu(form ? form->editMenu() : nullptr);
}

void ProgramWindows::showEditMenu(QMenu *menu) {
    if (mShownMenu == menu)
        return;
    QMenuBar *bar = mHost.frame()->menuBar();
    if (mShownMenu)
        bar->removeAction(mShownMenu->menuAction());
    mShownMenu = menu;
    if (!menu)
        return;
    QAction *before = nullptr;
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
        mWrite.reset();
        if (mGathered && action == exchangemessages::kActionProgramming)
            mWrite = std::make_unique<WriteTracker>(*mGathered);
        mGathered.reset();
    });
    connect(session, &ExchangeSession::lineTraffic, this,
            [this](const QByteArray &bytes, bool sent) {
                if (mWrite)
                    sent ? mWrite->sent(bytes) : mWrite->received(bytes);
            });
    connect(session, &ExchangeSession::failed, this, &ProgramWindows::writeFailed);
    connect(session, &ExchangeSession::startFailed, this, [this] { mWrite.reset(); });
    connect(session, &ExchangeSession::ended, this, [this] { mWrite.reset(); });
}

void ProgramWindows::writeFailed(const SessionFailure &) {
    if (!mWrite || mSession.state().operation != ExchangeState::Operation::Programming)
        return;
    const WriteOutcome outcome = mWrite->outcome();
    const int sent = int(mWrite->requests().size());
    mWrite.reset();
    QStringList failures;
    for (const auto &[request, reason] : outcome.refused)
        failures.append(request + QStringLiteral("~~~") + reason);
    for (const QString &request : outcome.notWritten)
        failures.append(request + QStringLiteral("~~~") + kNotWritten);
    TProgRepForm report(sent, failures, mHost.frame());
    mRunDialog(report);
}

// Lines that are no answer lines: the failure of their parse, then the programming command's.
void ProgramWindows::formatError() {
    mHost.errorBox(kAnswerFormatError);
    mHost.errorBox(shellmessages::badFormatError());
}

void ProgramWindows::waitBox(const QString &message) {
    mHost.systemModules().showWaitBox(message, false);
}

void ProgramWindows::hideWaitBox() {
    mHost.systemModules().hideWaitBox();
}

TProgramForm *ProgramWindows::openProgram(const QString &type, const QStringList &answerLines,
                                          const QStringList &tickNames) {
    ProgramFormHooks hooks;
    hooks.errorBox = [this](const QString &text) { mHost.errorBox(text); };
    hooks.questionBox = [this](const QString &text) { return mHost.questionBox(text); };
    hooks.collector = [this] { return mCollector; };
    auto *form = new TProgramForm(mHost.home(), mModules, mAccessLevel, hooks);
    if (const std::optional<QString> failure = form->openFor(type)) {
        delete form;
        hideWaitBox();
        mHost.errorBox(*failure);
        return nullptr;
    }
    if (!answerLines.isEmpty() || !tickNames.isEmpty()) {
        waitBox(kLoading);
        form->editor().fill(answerLines);
        form->editor().tickByNames(tickNames);
    }
    connect(form, &TProgramForm::requestsGathered, this,
            [this](const QStringList &lines) { mGathered = lines; });
    QMdiArea *area = mHost.clientArea();
    QMdiSubWindow *window = area->addSubWindow(form);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QSize wanted = form->preferredSize();
    const QSize room = area->viewport()->size();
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
    if (!mHost.systemModules().identExecute(QStringLiteral("Тип счетчика"),
                                            QStringLiteral("Выберите тип счетчика"), mask, 2, type))
        return;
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openProgramFile(dialog.selectedFiles().constFirst());
}

TProgramForm *ProgramWindows::openProgramFile(const QString &path) {
    const std::optional<programfile::Content> content = programfile::read(path);
    if (!content) {
        formatError();
        return nullptr;
    }
    // Its values fill the data buffer, as a read would: "из &буфера" and the collector's
    // "из буфера программы" take them from there. The file holds them, so nothing is unsaved.
    DataBuffer &buffer = mHost.dataBuffer();
    const qsizetype separator = content->lines.indexOf(programfile::kSeparator);
    buffer.lines = content->lines.mid(separator + 1);
    buffer.meterType = content->type;
    buffer.filled = true;
    buffer.modified = false;
    waitBox(kPreparing);
    mHost.closePrevious(mCloseProg(), "TProgramForm");
    mCurrentType = content->type;
    return openProgram(content->type, content->lines, content->tickNames);
}

void ProgramWindows::programFromBuffer() {
    const DataBuffer &buffer = mHost.dataBuffer();
    if (!programfile::split(QStringList{buffer.meterType} + buffer.lines)) {
        formatError();
        return;
    }
    mHost.closePrevious(mCloseProg(), "TProgramForm");
    waitBox(kPreparing);
    if (openProgram(buffer.meterType, buffer.lines))
        mCurrentType = buffer.meterType;
}
