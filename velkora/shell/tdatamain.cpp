/*
 * Creates the meter action list and the main menu bar. Actions are the masters; a menu item is
 * either stand-alone or a client linked to a master. The constructor creates the seven actions,
 * enables only the read-all action, and then builds the menus. buildMenus() must come after the
 * actions exist, because linkedItem() looks masters up by name. Menus and items are registered
 * under their object names in hashes for later lookup.
 */
#include "velkora/shell/tdatamain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// "short|long": the short part is the tool tip, the long part goes to the status bar.
void setHint(QAction *action, const QString &hint) {
    // Example: "Записать|Записать данные в устройство" gives the tool tip "Записать" and the
    // status text after the bar. Without a bar, both get the whole hint; an empty hint gives empty
    // tips.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace

TDataMain::TDataMain(QObject *parent) : QObject(parent), mMainMenu(new QMenuBar) {
    setObjectName(QStringLiteral("DataMain"));
    mMainMenu->setObjectName(QStringLiteral("MainMenu"));
    newAction("Action_ReadMenu", "Meter", QStringLiteral("&все"),
              QStringLiteral("Считать со счетчика|Чтение всех параметров счетчика"));
    newAction("Action_WriteMeter", "Meter", QStringLiteral("&Записать"),
              QStringLiteral("Записать|Записать данные в устройство"));
    newAction("Action_ProgFromBuf", "Meter", QStringLiteral("из &буфера"),
              QStringLiteral("Программировать из буфера|Загрузить данные в форму для "
                             "программирования из буфера"));
    newAction("Action_SomeRead", "Meter", QStringLiteral("&Выборочно"),
              QStringLiteral("Читать выборочно|Чтение выборочных данных"));
    newAction("Action_QuickSome", "Meter", QStringLiteral("Быстрое чтение"),
              QStringLiteral("Быстрое чтение|Быстрое выборочное считывание параметров (вне "
                             "сеанса)"));
    newAction("Action_ShowReport", "Report", QStringLiteral("&Отобразить отчет"), {});
    newAction("SaveBufferAction", "Buffer", QStringLiteral("&Сохранить буфер"), {});
    // The read-all action starts enabled; every other action starts disabled.
    for (QAction *a : std::as_const(mActions))
        a->setEnabled(a->objectName() == QStringLiteral("Action_ReadMenu"));
    buildMenus();
}

QAction *TDataMain::newAction(const char *name, const char *category, const QString &caption,
                              const QString &hint) {
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // The category is kept only as a dynamic property on the action.
    action->setProperty("category", QString::fromLatin1(category));
    setHint(action, hint);
    mActions.append(action);
    return action;
}

QAction *TDataMain::action(const QString &name) const {
    // A linear search; returns null when no action has that name.
    for (QAction *a : mActions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QAction *TDataMain::item(const QString &name) const {
    // QHash::value gives nullptr for an unknown name. Inserting a name twice keeps only the last
    // one.
    return mItems.value(name);
}

QMenu *TDataMain::menu(const QString &name) const {
    return mMenus.value(name);
}

QAction *TDataMain::client(QAction *master, const QString &name, QObject *owner) {
    // The caption, icon and hints are copied once; only the enabled state is followed later.
    auto *client = new QAction(master->icon(), master->text(), owner);
    client->setObjectName(name);
    client->setToolTip(master->toolTip());
    client->setStatusTip(master->statusTip());
    client->setEnabled(master->isEnabled());
    // changed fires on any property change of the master. A restricted client ignores it, so the
    // master being enabled again does not undo restrict().
    connect(master, &QAction::changed, client, [master, client] {
        if (!client->property("restricted").toBool())
            client->setEnabled(master->isEnabled());
    });
    // Triggering the client triggers the master, so handlers connected to the master serve every
    // client.
    connect(client, &QAction::triggered, master, &QAction::trigger);
    return client;
}

void TDataMain::restrict(QAction *client, bool hide) {
    // The property is set before disabling, so a later changed signal from the master cannot
    // re-enable the client.
    client->setProperty("restricted", true);
    client->setEnabled(false);
    if (hide)
        client->setVisible(false);
}

QMenu *TDataMain::newMenu(QMenu *parent, const char *name, const QString &caption, int group) {
    QMenu *menu = parent ? parent->addMenu(caption) : mMainMenu->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu's action gets the same name so it can be found among the bar's or parent menu's
    // actions.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    // A negative group leaves groupIndex unset, as buildMenus() does for submenus.
    if (group >= 0)
        menu->menuAction()->setProperty("groupIndex", group);
    mMenus.insert(menu->objectName(), menu);
    return menu;
}

QAction *TDataMain::newItem(QMenu *menu, const char *name, const QString &caption,
                            const QKeySequence &key) {
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(key);
    mItems.insert(item->objectName(), item);
    return item;
}

QAction *TDataMain::linkedItem(QMenu *menu, const char *name, const char *master,
                               const QKeySequence &key) {
    // The master must already exist in mActions, because action()'s result is used without a
    // check. The client is owned by the menu.
    QAction *item = client(action(QString::fromLatin1(master)), QString::fromLatin1(name), menu);
    item->setShortcut(key);
    menu->addAction(item);
    mItems.insert(item->objectName(), item);
    return item;
}

void TDataMain::buildMenus() {
    // The top-level group indexes rise from left to right (10 … 250). kGroupAdd = 200 falls
    // between "Настройка" (150) and "Окна" (230).
    QMenu *file = newMenu(nullptr, "FileMenu", QStringLiteral("&Файл"), 10);
    linkedItem(file, "SaveBufFileMenu", "SaveBufferAction", Qt::CTRL | Qt::Key_S);
    newItem(file, "LoadBufFileMenu", QStringLiteral("&Загрузить буфер"), Qt::CTRL | Qt::Key_L);
    file->addSeparator();
    newItem(file, "UserFileMenu", QStringLiteral("&Пользователи"), {});
    file->addSeparator();
    newItem(file, "ExitFileMenu", QStringLiteral("Вы&ход"), Qt::ALT | Qt::Key_X);

    QMenu *view = newMenu(nullptr, "ViewMenu", QStringLiteral("&Вид"), 50);
    newItem(view, "Monitor_ViewMenu", QStringLiteral("&Монитор"), Qt::ALT | Qt::Key_M)
        ->setCheckable(true);

    QMenu *meter = newMenu(nullptr, "MeterMenu", QStringLiteral("&Счетчик"), 100);
    QMenu *read = newMenu(meter, "Read_MeterMenu", QStringLiteral("&Читать"), -1);
    linkedItem(read, "AllRead_MeterMenu", "Action_ReadMenu", Qt::Key_F5);
    newItem(read, "SomeRead_MeterMenu", QStringLiteral("&выборочно"), Qt::ALT | Qt::Key_S);
    newItem(read, "StandardRead_MeterMenu", QStringLiteral("&стандартный счетчик (МЭК 62056-21)"),
            {});
    QMenu *program = newMenu(meter, "Program_MeterMenu", QStringLiteral("&Программировать"), -1);
    newItem(program, "NewProgram_MeterMenu", QStringLiteral("&новые данные"), Qt::CTRL | Qt::Key_N);
    newItem(program, "FileProgram_MeterMenu", QStringLiteral("из &файла"), Qt::CTRL | Qt::Key_F);
    linkedItem(program, "BufferProgram_MeterMenu", "Action_ProgFromBuf", Qt::CTRL | Qt::Key_B);
    meter->addSeparator();
    linkedItem(meter, "Some_MeterMenu", "Action_SomeRead", Qt::Key_F6);
    linkedItem(meter, "Write_MeterMenu", "Action_WriteMeter", Qt::Key_F7);
    meter->addSeparator();
    newItem(meter, "Info_MeterMenu", QStringLiteral("Информация..."), Qt::Key_F10);

    QMenu *report = newMenu(nullptr, "ReportMenu", QStringLiteral("О&тчет"), 120);
    linkedItem(report, "ShowReportMenu", "Action_ShowReport", Qt::CTRL | Qt::Key_O);
    newItem(report, "LoadReportMenu", QStringLiteral("&Загрузить отчет"), {});

    QMenu *config = newMenu(nullptr, "ConfigMenu", QStringLiteral("&Настройка"), 150);
    newItem(config, "Port_ConfigMenu", QStringLiteral("Настройка &порта"), {});
    newItem(config, "Program_ConfigMenu", QStringLiteral("&Настройки программы"), {});

    // The menu is registered under "AddMenu", but its bar entry stays hidden until its menu action
    // is made visible.
    newMenu(nullptr, "AddMenu", QStringLiteral("&Дополнительно"), kGroupAdd)
        ->menuAction()
        ->setVisible(false);

    QMenu *windows = newMenu(nullptr, "WindowsMenu", QStringLiteral("&Окна"), 230);
    newItem(windows, "Cascade_WindowsMenu", QStringLiteral("&Каскадом"), Qt::SHIFT | Qt::Key_F5);
    newItem(windows, "Tile_WindowsMenu", QStringLiteral("&Мозайкой"), {});
    newItem(windows, "Arrange_WindowsMenu", QStringLiteral("&Упорядочить"), {});
    newItem(windows, "Minimize_WindowsMenu", QStringLiteral("&Свернуть все"), {});
    newItem(windows, "Close_WindowsMenu", QStringLiteral("&Закрыть все"), {});

    QMenu *help = newMenu(nullptr, "HelpMenu", QStringLiteral("&Помощь"), 250);
    newItem(help, "Help_HelpMenu", QStringLiteral("&Справка"), Qt::Key_F1);
    newItem(help, "About_HelpMenu", QStringLiteral("&О программе"), {});
}
