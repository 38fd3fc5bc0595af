#pragma once

#include <QString>
#include <QStringList>

// What the user chose on the wizard's pages, held until the end, and the folders the install
// folder page created on the way (removed again, when empty, unless the installation finished).
struct SetupChoices {
    QString folder;
    QString group;
    QStringList createdFolders;
};
