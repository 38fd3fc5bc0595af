#include "velkora/core/programming/programrequests.h"

#include "common/description/answerlines.h"
#include "velkora/core/messages/shellmessagetexts.h"
#include "velkora/core/programming/elementmessages.h"
#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/programfile.h"

#include "elements/contract/tleelement.h"

std::variant<ProgramRequests, ProgramRequestsError>
programRequests(const QString &home, const QString &path, ModuleTable &modules) {
    QString fault;
    const std::optional<programfile::Content> content = programfile::read(path, &fault);
    // Lines that are no answer lines: the failure of their parse (and the line at fault, when
    // one is), then the command's own.
    if (!content)
        return ProgramRequestsError{kAnswerFormatError + QStringLiteral("\r\n") +
                                    (fault.isEmpty() ? QString() : fault + QStringLiteral("\r\n")) +
                                    shellmessages::badFormatError()};
    ProgramEditor editor(home, modules, 0);
    if (std::optional<QString> failure = editor.open(content->type))
        return ProgramRequestsError{*failure};
    ElementMessages messages;
    editor.fill(content->lines);
    // An element that refuses a value of the file keeps its earlier values; writing those
    // instead of the file's would overwrite the meter with what nobody asked for.
    if (!messages.texts().isEmpty())
        return ProgramRequestsError{messages.texts().join(QStringLiteral("\r\n"))};
    editor.tickByNames(content->tickNames);
    ProgramRequests requests{content->type, {}, {}};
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
    requests.lines = gathering.lines;
    return requests;
}
