#pragma once

#include "common/cp1251.h"
#include "velkora/core/selection/selectionmodel.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

// A shipped description of the staged home.
inline MeterDescription shipped(const QString &type) {
    return MeterDescription::ofType(qEnvironmentVariable("VELKORA_HOME"), type);
}

// Writes `text` (LF line ends) as a Windows-1251 file with CR LF line ends.
inline void writeCp1251(const QString &path, const QString &text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(cp1251::encodeOrReplace(QString(text).replace("\n", "\r\n")));
}

// A wizard that answers each section with the requests given for it (none: cancelled) and
// records what it was asked.
struct FakeWizard {
    explicit FakeWizard(QMap<QString, QStringList> sectionReplies = {})
        : replies(std::move(sectionReplies)) {}

    QMap<QString, QStringList> replies; // section -> requests built
    QStringList sections;
    QStringList paths;

    SelectionModel::Wizard function() {
        return [this](const QString &path, const QString &section, QStringList &requests) {
            paths.append(path);
            sections.append(section);
            if (!replies.contains(section))
                return false;
            requests += replies.value(section);
            return true;
        };
    }
};
