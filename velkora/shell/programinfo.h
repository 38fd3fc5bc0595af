#pragma once

#include <QString>
#include <QStringList>

// The program's own version text (the registry section of its home folder, the splash and the
// About window) and its title.
namespace programinfo {

inline const QString kVersion = QStringLiteral(VELKORA_VERSION);
inline const QString kTitle =
    QStringLiteral("Программа обслуживания многофункциональных счетчиков электроэнергии");
// The title lines of the splash and About windows.
inline const QStringList kTitleLines = {QStringLiteral("Программа обслуживания"),
                                        QStringLiteral("многофункциональных"),
                                        QStringLiteral("счетчиков  электроэнергии")};

} // namespace programinfo
