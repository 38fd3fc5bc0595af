#pragma once

#include "common/settingsstore.h"
#include "velkora/core/session/exchangeoptions.h"

#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QProgressBar;
class DataBuffer;
class QWidget;
class SystemModules;
class SelectionSource;

// What the exchange uses of the main window. The main window implements it; tests give a small
// window of their own. Message boxes go through it so that tests can answer them.
class ExchangeHost {
public:
    virtual ~ExchangeHost() = default;

    // The frame: messages are posted to it, the monitor panel sits at its right edge, the
    // exchange's windows are centred on it.
    virtual QMainWindow *frame() = 0;
    virtual QMdiArea *clientArea() const = 0;
    virtual const QString &home() const = 0;
    virtual SettingsStore settings() const = 0;
    virtual SystemModules &systemModules() = 0;
    virtual ExchangeOptions exchangeOptions() const = 0;
    virtual DataBuffer &dataBuffer() = 0;

    virtual void setStatusText(int panel, const QString &text) = 0;
    virtual QProgressBar *progressBar() const = 0;
    // The monitor icon on the status bar and the check item "&Монитор".
    virtual QLabel *monitorIcon() const = 0;
    virtual QAction *monitorMenuItem() const = 0;
    // MainControlBar: enabled only while a port is open.
    virtual QWidget *controlBar() const = 0;
    // The flags that enable the selective-read and write commands; the exchange clears them
    // when the active child window turns out not to be of the kind they promise.
    virtual void setSelectionActive(bool on) = 0;
    virtual void setWriteReady(bool on) = 0;
    // The selection that F6 and the quick read take: by default the active child window's, null
    // when that is not a selective-read window.
    virtual SelectionSource *selectionSource() const;

    // The close-previous rule for child windows of class `className`.
    virtual void closePrevious(bool optionOn, const char *className) = 0;
    // Posts WM_USER+1: the report preview of the data buffer.
    virtual void postBufferReport() = 0;

    virtual void errorBox(const QString &text) = 0;
    virtual void informationBox(const QString &text) = 0;
    // A Yes/No warning; true for Yes.
    virtual bool questionBox(const QString &text) = 0;
};
