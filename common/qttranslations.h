#pragma once

// Makes Qt's own texts Russian (standard dialogs: file, print, font, message box buttons) with the
// platform's Qt translations (qtbase_ru). Called once at start by every program that shows
// windows. False when the translations are not installed; the dialogs then stay in English.
bool installQtRussianTranslations();
