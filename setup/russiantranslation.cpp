/*
 * Loads Qt's own Russian base translation from Qt's translations folder and installs it only when
 * loading succeeds.
 */
#include "setup/russiantranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void installRussianTranslation(QCoreApplication &app) {
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
