#pragma once

#include "common/settingsstore.h"
#include "velkora/core/options/programoptions.h"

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
    std::function<void(iec::CheckCode)> setCheckCode;
};

// The options dialog "Настройки программы". It lives from start to end and holds the committed
// program options that the rest of the program reads; its controls edit a copy, which "ОК"
// applies, commits and saves. Showing the dialog reloads the options from the settings, so
// "Отмена" discards what was changed.
class TConfigForm : public QDialog {
    Q_OBJECT
public:
    TConfigForm(SettingsStore store, OptionsSink sink, QWidget *parent = nullptr);

    // The committed options.
    const ProgramOptions &options() const { return mOptions; }

    // Reads every value from the settings (a missing one gives its default), commits it and shows
    // it in the controls.
    void load();
    // "ОК": the controls' values are applied (the font where it differs from the committed one,
    // the status texts and the two driver settings), committed and saved.
    void commit();
    // The database list's pop-up, rebuilt from the settings; entries without a display name or
    // without their file are deleted.
    void showDatabaseList();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Flag {
        bool ProgramOptions::*member;
        QAbstractButton *control;
    };
    QWidget *generalPage();
    QWidget *exchangePage();
    QWidget *databasePage();
    QWidget *reportGroup();
    QWidget *fontGroup();
    // Radio buttons in a row, numbered from 0 in their order.
    struct Choice {
        QString caption;
        const char *name;
    };
    QButtonGroup *radioGroup(QWidget *box, std::initializer_list<Choice> choices);
    void show(const ProgramOptions &options);
    ProgramOptions edited() const;
    void apply(const ProgramOptions &options, bool forceFont);
    void chooseFont();
    void updateAskReport();
    void updateBaseName();

    SettingsStore mStore;
    OptionsSink mSink;
    ProgramOptions mOptions;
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
