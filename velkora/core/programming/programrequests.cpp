#include "velkora/core/programming/programrequests.h"

#include "common/description/answerlines.h"
#include "common/description/cp1251file.h"
#include "common/filemessages.h"
#include "velkora/core/messages/shellmessagetexts.h"
#include "velkora/core/programming/elementmessages.h"
#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/programfile.h"
#include "velkora/core/programming/programmessages.h"

#include "elements/contract/tleelement.h"

std::variant<ProgramRequests, ProgramRequestsError>
programRequests(const QString &home, const QString &path, ModuleTable &modules, int accessLevel) {
    FileResult file;
    QString fault;
    const std::optional<programfile::Content> content = programfile::read(path, &file, &fault);
    if (!file.ok())
        return ProgramRequestsError{shellmessages::unreadableFileError(
            path, readProblemText(file, cp1251file::kMaxFileBytes))};
    // Lines that are no answer lines: the failure of their parse (and the line at fault, when
    // one is), then the command's own.
    if (!content)
        return ProgramRequestsError{kAnswerFormatError + QStringLiteral("\r\n") +
                                    (fault.isEmpty() ? QString() : fault + QStringLiteral("\r\n")) +
                                    shellmessages::badFormatError()};
    ProgramEditor editor(home, modules, accessLevel);
    if (std::optional<QString> failure = editor.open(content->type))
        return ProgramRequestsError{*failure};
    ElementMessages messages;
    editor.fill(content->lines);
    // An element that refuses a value of the file keeps its earlier values; writing those
    // instead of the file's would overwrite the meter with what nobody asked for.
    if (!messages.texts().isEmpty())
        return ProgramRequestsError{messages.texts().join(QStringLiteral("\r\n"))};
    if (const QStringList kept = editor.tickByNames(content->tickNames); !kept.isEmpty())
        return ProgramRequestsError{programmessages::notPermitted(kept)};
    ProgramRequests requests{content->type, {}, {}, {}, {}};
    for (const QString &name : content->tickNames)
        if (!editor.box(name))
            requests.unknownNames.append(name);
    ProgramEditor::Gathering gathering = editor.gather(false);
    if (!gathering.ok) {
        if (!gathering.message.isEmpty())
            return ProgramRequestsError{gathering.message};
        QStringList texts = messages.texts();
        if (texts.isEmpty())
            texts.append(gathering.refused->objectName());
        return ProgramRequestsError{texts.join(QStringLiteral("\r\n"))};
    }
    // A ticked box writes what the file gives, never an editor's default in its place.
    if (std::optional<QString> differ = editor.checkAgainstFile(content->lines, gathering))
        return ProgramRequestsError{*differ};
    requests.lines = gathering.lines;
    requests.clock = gathering.clock;
    requests.summary = editor.writeSummary(gathering);
    return requests;
}
