#include "velkora/core/selection/selectionfile.h"

#include "common/description/cp1251file.h"
#include "common/filemessages.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

SelectionFile parseSelectionFile(const QStringList &lines) {
    SelectionFile file;
    if (lines.isEmpty()) {
        file.error = SelectionFile::Error::Empty;
        return file;
    }
    file.meterType = lines.constFirst();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype at = line.indexOf(u'@');
        const QString request = at > 0 ? line.mid(at + 1) : QString();
        // A request is an address with its parentheses; anything else would go to the meter as
        // a command it cannot answer.
        if (at <= 0 || !request.contains(u'(')) {
            file.error = SelectionFile::Error::BadLine;
            file.badLine = int(i) + 1;
            file.lines.clear();
            return file;
        }
        // A selection is a read: a request that would end its read frame and carry other frames
        // behind it is refused with the whole file.
        if (const frametext::Fault fault = frametext::check(request, frametext::Grammar::DataSet)) {
            file.error = SelectionFile::Error::UnsafeLine;
            file.badLine = int(i) + 1;
            file.badRequest = request;
            file.fault = fault;
            file.lines.clear();
            return file;
        }
        file.lines.append({line.left(at), request});
    }
    return file;
}

SelectionFile readSelectionFile(const QString &path) {
    FileResult result;
    const std::optional<QStringList> lines = cp1251file::readLines(path, &result);
    if (!lines) {
        SelectionFile file;
        file.error = SelectionFile::Error::Unreadable;
        file.file = result;
        return file;
    }
    return parseSelectionFile(*lines);
}

bool writeSelectionFile(const QString &path, const QStringList &lines) {
    return cp1251file::writeLines(path, lines);
}

QString configurationNameOf(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    if (name.endsWith(u".smr"_s, Qt::CaseInsensitive))
        return name.chopped(4);
    return name;
}
