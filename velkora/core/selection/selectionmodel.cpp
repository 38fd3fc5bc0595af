/*
 * Keeps the rows of a meter description's SOMEPARAM section and the ordered list of requests that
 * the checked rows contributed. check reads a row's request from the description again; a "~~"
 * request instead asks the wizard callback for a list. setEntries then appends the requests and
 * marks the row, so the order of checking becomes the order of the list. uncheck, clear and load
 * keep the rule that a row is checked exactly when it has entries. The list is read out three
 * ways: bare requests, "<row>@<request>" lines, and file lines headed by the meter type.
 */
#include "velkora/core/selection/selectionmodel.h"

#include "velkora/core/selection/selectionmessages.h"

using namespace Qt::StringLiterals;

namespace {

// Two tildes mark a wizard section. A request with one '~' is not a wizard reference and is sent
// as it stands.
bool isWizardReference(const QString &request) {
    return request.startsWith(u"~~"_s);
}

} // namespace

SelectionModel::SelectionModel(MeterDescription description, QString meterType, Wizard wizard)
    : mDescription(std::move(description)), mMeterType(std::move(meterType)),
      mWizard(std::move(wizard)) {
    // single is fixed here from the request as it reads now. A later edit of the description does
    // not change it, even though check reads the request again.
    for (const IniEntry &parameter : mDescription.parameters())
        mRows.append({parameter.key, !parameter.value.startsWith(u'~'), false});
}

QString SelectionModel::check(qsizetype row) {
    // A checked row returns early, so checking it twice never doubles its entries.
    if (row < 0 || row >= mRows.size() || mRows.at(row).checked)
        return {};
    // The description may have been edited since the rows were built.
    const QString request = mDescription.parameterRequest(mRows.at(row).name);
    if (request.isEmpty())
        return selectionmessages::requestMissing(mRows.at(row).name);
    if (!isWizardReference(request)) {
        setEntries(row, {request});
        return {};
    }
    QStringList built;
    // A null wizard, a cancel or an empty result all leave the row unchecked and return no
    // message. Only a missing request gives ERR300.
    if (mWizard && mWizard(mDescription.path(), request, built))
        setEntries(row, built);
    return {};
}

void SelectionModel::setEntries(qsizetype row, const QStringList &requests) {
    // A wizard that built nothing leaves nothing to read: the row stays unchecked rather than
    // showing a mark that reads nothing.
    if (requests.isEmpty())
        return;
    for (const QString &request : requests)
        mEntries.append({row, request});
    mRows[row].checked = true;
}

void SelectionModel::uncheck(qsizetype row) {
    if (row < 0 || row >= mRows.size())
        return;
    // A wizard row may have several entries; all of them go, and the other rows' entries keep
    // their order.
    mEntries.removeIf([row](const SelectionEntry &entry) { return entry.row == row; });
    mRows[row].checked = false;
}

QStringList SelectionModel::selectSingles() {
    QStringList messages;
    for (qsizetype row = 0; row < mRows.size(); ++row) {
        if (!mRows.at(row).single || mRows.at(row).checked)
            continue;
        const QString message = check(row);
        if (!message.isEmpty())
            messages.append(message);
    }
    return messages;
}

void SelectionModel::clear() {
    mEntries.clear();
    for (SelectionRow &row : mRows)
        row.checked = false;
}

QStringList SelectionModel::requests() const {
    QStringList out;
    for (const SelectionEntry &entry : mEntries)
        out.append(entry.request);
    return out;
}

QStringList SelectionModel::entryLines() const {
    QStringList out;
    for (const SelectionEntry &entry : mEntries)
        out.append(QString::number(entry.row) + u'@' + entry.request);
    return out;
}

QStringList SelectionModel::selectedParameters() const {
    // The name comes first even when it is empty, so the requests always start at index 1.
    return QStringList{mConfigurationName} + requests();
}

QStringList SelectionModel::fileLines() const {
    QStringList out{mMeterType};
    // entry.row indexes mRows, whose size is fixed by the constructor, so it stays in range.
    for (const SelectionEntry &entry : mEntries)
        out.append(mRows.at(entry.row).name + u'@' + entry.request);
    return out;
}

// The first match wins: if two rows share a display name, a file line always lands on the earlier
// one.
qsizetype SelectionModel::rowOf(const QString &name) const {
    for (qsizetype row = 0; row < mRows.size(); ++row) {
        if (mRows.at(row).name == name)
            return row;
    }
    return -1;
}

bool SelectionModel::load(const QList<SelectionFileLine> &lines, bool skipUnknownRows) {
    // Entries are collected in a local list so that an unknown name can return false with the
    // model untouched. Only after every line has matched is the old selection cleared.
    // configurationName is not touched either way.
    QList<SelectionEntry> entries;
    for (const SelectionFileLine &line : lines) {
        const qsizetype row = rowOf(line.name);
        if (row < 0) {
            if (!skipUnknownRows)
                return false;
            continue;
        }
        entries.append({row, line.request});
    }
    clear();
    mEntries = entries;
    // A name given twice gives its row two entries, in file order, and the row is marked once.
    for (const SelectionEntry &entry : mEntries)
        mRows[entry.row].checked = true;
    return true;
}
