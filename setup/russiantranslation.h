#pragma once

class QCoreApplication;

// Installs Qt's own Russian texts (standard dialogs and buttons) into `app`, when the system has
// them. The translator lives as long as the application.
void installRussianTranslation(QCoreApplication &app);
