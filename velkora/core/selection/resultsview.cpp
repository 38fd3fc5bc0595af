/*
 * Decides where the answers of a read are shown. chooseResultsView checks the two options first,
 * and calls the caller's callback only when askReport is set. It then asks configurationReport for
 * the configuration's .rep layout under home's Config folder: a path means Report and an empty
 * string means List.
 */
#include "velkora/core/selection/resultsview.h"

#include "common/pathci.h"

#include <QFileInfo>

QString configurationReport(const QString &home, const QString &configurationName) {
    // A name with a slash, a backslash, '.' or '..' could lead out of Config, so it counts as
    // having no layout. An empty name would resolve to Config/.rep, so it is refused too.
    if (configurationName.isEmpty() || configurationName.contains(QLatin1Char('/')) ||
        configurationName.contains(QLatin1Char('\\')) || configurationName == QLatin1String("..") ||
        configurationName == QLatin1String("."))
        return {};
    const QString path = pathci::resolve(home, QStringLiteral("Config/") + configurationName +
                                                   QStringLiteral(".rep"));
    return QFileInfo(path).isFile() ? path : QString();
}

ResultsView chooseResultsView(const QString &home, const QString &configurationName,
                              bool reportAfterRead, bool askReport,
                              const std::function<bool(const QString &question)> &ask) {
    if (!reportAfterRead)
        return ResultsView::None;
    // A null callback counts as a No, so asking with no way to ask shows nothing.
    if (askReport && !(ask && ask(kShowResultsQuestion)))
        return ResultsView::None;
    return configurationReport(home, configurationName).isEmpty() ? ResultsView::List
                                                                  : ResultsView::Report;
}
