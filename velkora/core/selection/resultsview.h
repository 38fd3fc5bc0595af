#pragma once

#include <functional>
#include <QString>

// Where the answers of a selective or quick read are shown: nothing, the report of the
// selection's configuration (its own report layout), or the parameter list. One rule for the
// program's windows and for the command line.
enum class ResultsView { None, Report, List };

// The question asked before the results are shown when the option "Выводить запрос на открытие"
// is set.
inline const QString kShowResultsQuestion = QStringLiteral("Вывести отчет параметров?");

// The report layout of a configuration, `Config/<configuration name>.rep` below `home` (found
// without regard to letter case), when it exists; empty otherwise, and for an empty name or one
// that is not a plain file name.
QString configurationReport(const QString &home, const QString &configurationName);

// `reportAfterRead` false (option "Не выводить отчет после чтения"): nothing. `askReport`
// ("Выводить запрос на открытие"): `ask` is called with kShowResultsQuestion and false (No)
// means nothing. Then the report when the configuration has a report layout, else the list.
ResultsView chooseResultsView(const QString &home, const QString &configurationName,
                              bool reportAfterRead, bool askReport,
                              const std::function<bool(const QString &question)> &ask);
