#pragma once

#include <QHash>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

// The data module of the main window: the main menu `MainMenu` with its group indexes, and the
// action list `ActionList_Meter`. An action's enabled state is decided by the main window on
// every idle update; the menu items and tool buttons showing an action are clients that follow
// it, unless the access restrictions locked them.
class TDataMain : public QObject {
    Q_OBJECT
public:
    explicit TDataMain(QObject *parent = nullptr);

    // The menu bar; the main window takes it over (and its ownership) once.
    QMenuBar *mainMenu() const { return mMainMenu; }

    // The actions of ActionList_Meter and the menu items, by their names.
    QAction *action(const QString &name) const;
    QAction *item(const QString &name) const;
    QMenu *menu(const QString &name) const;
    const QList<QAction *> &actionList() const { return mActions; }

    // A client of `master` (menu item or tool button action) that shows its caption, picture
    // and hint, follows its enabled state and triggers it.
    QAction *client(QAction *master, const QString &name, QObject *owner);
    // Locks a client disabled (and, for menu items, hidden): the access restrictions.
    static void restrict(QAction *client, bool hide);

    // Menu group indexes, which plug-ins use to place their menus.
    static constexpr int kGroupAdd = 200;

private:
    QAction *newAction(const char *name, const char *category, const QString &caption,
                       const QString &hint);
    QMenu *newMenu(QMenu *parent, const char *name, const QString &caption, int group);
    QAction *newItem(QMenu *menu, const char *name, const QString &caption,
                     const QKeySequence &key);
    QAction *linkedItem(QMenu *menu, const char *name, const char *master, const QKeySequence &key);
    void buildMenus();

    QMenuBar *mMainMenu;
    QList<QAction *> mActions;
    QHash<QString, QAction *> mItems;
    QHash<QString, QMenu *> mMenus;
};
