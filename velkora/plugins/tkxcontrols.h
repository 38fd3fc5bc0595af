#pragma once

#include <QAction>
#include <QToolButton>

// The controls made for plug-ins. Each remembers which plug-in library it belongs to, the export
// its click calls and the index under which the plug-in described it.

// A tool button of a plug-in (a separator when ProcName is empty).
class TKXToolButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER mFileName)
    Q_PROPERTY(QString ProcName MEMBER mProcName)
    Q_PROPERTY(quintptr ModuleHandle MEMBER mModuleHandle)
    Q_PROPERTY(int ButtonNumber MEMBER mButtonNumber)
public:
    explicit TKXToolButton(QWidget *parent = nullptr) : QToolButton(parent) {}

    QString mFileName;
    QString mProcName;
    quintptr mModuleHandle = 0;
    int mButtonNumber = 0;
};

// A menu item of a plug-in, or a new top-level menu it asked for.
class TKXMenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER mFileName)
    Q_PROPERTY(QString ProcName MEMBER mProcName)
    Q_PROPERTY(quintptr ModuleHandle MEMBER mModuleHandle)
    Q_PROPERTY(int ButtonNumber MEMBER mButtonNumber)
public:
    explicit TKXMenuItem(QObject *parent = nullptr) : QAction(parent) {}

    QString mFileName;
    QString mProcName;
    quintptr mModuleHandle = 0;
    int mButtonNumber = 0;
};
