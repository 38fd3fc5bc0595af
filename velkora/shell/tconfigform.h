#pragma once

#include "common/settingsstore.h"

#include <functional>
#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;

// Where the options take effect: the monitor font of the main window, its status panels and the
// meter link driver.
struct OptionsSink {
    std::function<void(const QString &)> setMonitorFontName;
    std::function<void(int)> setMonitorFontSize;
    std::function<void(int panel, const QString &)> setStatusText;
    std::function<void(bool rtsOnWhileSending)> setRtsControl;
    std::function<void(bool bcc)> setControlCode;
};

// The options dialog "Настройки программы". It lives from start to end; its controls are the
// committed option values that the rest of the program reads. Values reach the settings only by
// "ОК"; showing the dialog reloads them, so "Отмена" discards what was changed.
class TConfigForm : public QDialog {
    Q_OBJECT
public:
    TConfigForm(SettingsStore store, OptionsSink sink, QWidget *parent = nullptr);

    // The option values, as the controls hold them.
    bool reportAfterRead() const;
    bool askReport() const;
    bool passwordDialog() const;
    QString meterPassword() const;
    bool monitorOnExchange() const;
    bool identDialog() const;
    void setIdentDialog(bool on);
    bool closeReports() const;
    bool closePrograms() const;
    bool closeWindows() const;
    bool bccCheckCode() const;
    bool rtsDirect() const;
    bool selectBase() const;
    QString baseName() const;

    // Reads every value (a missing one gives its default) into the controls.
    void load();
    // Passes the font (where it differs from the stored one), the status texts and the two driver
    // settings on.
    void apply();
    // Writes every value from its control.
    void save();
    // The database list's pop-up, rebuilt from the settings; entries without a display name or
    // without their file are deleted.
    void showDatabaseList();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Flag {
        const char *name;
        bool fallback;
        QAbstractButton *control;
    };
    QWidget *generalPage();
    QWidget *exchangePage();
    QWidget *databasePage();
    QWidget *reportGroup();
    QWidget *fontGroup();
    QButtonGroup *radioGroup(QWidget *box, const QString &first, const QString &second,
                             const char *firstName, const char *secondName);
    QAbstractButton *flag(const char *name) const;
    int loadIndex(const QString &key, const char *name, QButtonGroup *group);
    void applyFontAndStatus(bool forceFont);
    void chooseFont();
    void updateAskReport();
    void updateBaseName();

    SettingsStore mStore;
    OptionsSink mSink;
    QList<Flag> mFlags;
    QTabWidget *mPages = nullptr;
    QRadioButton *mNotRep = nullptr;
    QRadioButton *mYesRep = nullptr;
    QCheckBox *mAskRep = nullptr;
    QLineEdit *mPassword = nullptr;
    QLabel *mFontName = nullptr;
    QLabel *mFontSize = nullptr;
    QButtonGroup *mCheckCode = nullptr;
    QButtonGroup *mRts = nullptr;
    QCheckBox *mRequestBase = nullptr;
    QLabel *mUseLabel = nullptr;
    QLineEdit *mBaseName = nullptr;
    QToolButton *mBaseList = nullptr;
};
