// Pictures of the editing elements: two programming pages with every editing element placed as
// the program editor places it and filled with a kx410 meter's values, and the elements' dialogs.
// Each picture is the whole screen, taken with ImageMagick's "import -window root".
//   velkora-element-screenshots <home folder> <output folder>
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexporttypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QLibrary>
#include <QLibraryInfo>
#include <QProcess>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The output folder, set in main before any shot; shoot writes each picture into it as <name>.png.
QString gOutput;

void shoot(const QString &name) {
    // The window manager maps the windows and the display draws them.
    QEventLoop settle;
    // A nested event loop keeps the application handling show and paint events during the wait,
    // which a plain sleep would not.
    QTimer::singleShot(600, &settle, &QEventLoop::quit);
    settle.exec();
    // Blocks until import exits; its exit status is not checked, so a failed capture simply leaves
    // no file.
    QProcess::execute(u"import"_s, {u"-window"_s, u"root"_s, gOutput + u"/"_s + name + u".png"_s});
}

// The element of `className` with `properties`, placed on `page` and given Active 1, filled by
// the module's SetData with `values`.
TLEElement *place(QWidget *page, QLibrary &module, const QString &className,
                  const QList<std::pair<QString, TLEValue>> &properties, QStringList values) {
    // The registry's owning pointer is released because the page, set as parent below, destroys
    // the element along with itself.
    TLEElement *element = TLEClassRegistry::create(className).release();
    for (const auto &[name, value] : properties)
        element->writeProperty(name, value);
    element->setParent(page);
    element->writeProperty(u"Active", 1);
    // SetData is looked up in the module on each call; when the module does not export it,
    // `values` is dropped and the element keeps only its properties.
    if (auto setData = reinterpret_cast<TSetData>(module.resolve("SetData")))
        setData(element, values);
    return element;
}

// Each caption is drawn as a checked check box at the given page position.
void caption(QWidget *page, const QString &text, int left, int top) {
    auto *box = new QCheckBox(text, page);
    box->setChecked(true);
    box->move(left, top);
}

// Numbering starts at one: items("A", 3) gives A1, A2, A3.
QStringList items(const QString &stem, int count) {
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(stem + QString::number(i));
    return result;
}

// Joins `count` copies of `each`, with a "$$$" entry between copies but none before the first:
// groups(2, {a, b}) gives a, b, $$$, a, b.
QStringList groups(int count, const QStringList &each) {
    QStringList result;
    for (int g = 0; g < count; ++g)
        result += (g ? QStringList{u"$$$"_s} : QStringList{}) + each;
    return result;
}

QStringList scheduleValues() {
    QStringList values{u"00:00:01"_s, u"07:00:02"_s, u"10:00:03"_s, u"17:00:02"_s,
                       u"21:00:03"_s, u"23:00:01"_s, u"23:00:01"_s, u"23:00:01"_s,
                       u"00:00:01"_s, u"08:00:02"_s, u"11:00:03"_s, u"15:00:02"_s,
                       u"18:00:03"_s, u"21:00:02"_s, u"23:00:01"_s, u"23:00:01"_s};
    // Sixteen entries are given, then "00:00:04" pads the list up to 36 × 8 = 288 entries.
    while (values.size() < 36 * 8)
        values.append(u"00:00:04"_s);
    return values;
}

// Runs `act` on the modal dialog the next click opens, once it is drawn.
void onDialog(std::function<void(QDialog &)> act) {
    // A zero-time timer fires only once control is back in an event loop, including the loop the
    // dialog runs after the click.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // No modal dialog yet: another check is queued, and this repeats with no limit until one
        // appears.
        if (!dialog)
            return onDialog(act);
        act(*dialog);
    });
}

void shootDialog(QToolButton *opener, const QString &name) {
    onDialog([name](QDialog &dialog) {
        shoot(name);
        // Rejecting ends the dialog's loop, so click() returns and the next shootDialog can start.
        dialog.reject();
    });
    // The check is queued before the click because the click opens the modal dialog and blocks in
    // its loop; the queued check then runs inside that loop.
    opener->click();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Both the home folder and the output folder are required; with fewer arguments the program
    // exits with 2 before loading anything.
    if (argc < 3)
        return 2;
    const QString components = QString::fromLocal8Bit(argv[1]) + u"/Components/"_s;
    gOutput = QString::fromLocal8Bit(argv[2]);
    QTranslator russian;
    // Qt's own Russian translations are installed when they are found, so Qt's standard texts show
    // in Russian; otherwise the English texts remain.
    if (russian.load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&russian);
    std::map<QString, std::unique_ptr<QLibrary>> modules;
    for (const QString &name :
         {u"tlegrf"_s, u"tleseson"_s, u"tlexday"_s, u"tlegroup"_s, u"tlechgr"_s}) {
        auto library = std::make_unique<QLibrary>(components + name + u".so"_s);
        // Any module that fails to load stops the program with exit code 1 after its loader error
        // is printed, because every page element below needs its module.
        if (!library->load()) {
            qWarning("%s", qPrintable(library->errorString()));
            return 1;
        }
        // The map holds the libraries for the whole run; place() receives them by name through
        // modules[...].
        modules[name] = std::move(library);
    }

    QTabWidget window;
    window.setWindowTitle(u"Программирование счетчика KX410V6_3"_s);
    auto *tariffs = new QWidget;
    auto *modes = new QWidget;
    window.addTab(tariffs, u"Параметры тарификации"_s);
    window.addTab(modes, u"Режимы работы"_s);
    window.resize(1300, 640);
    window.move(20, 20);

    caption(tariffs, u"Графики тарификации"_s, 8, 8);
    // grf and exday are kept for the deferred step that selects their cells and opens their
    // dialogs.
    TLEElement *grf =
        place(tariffs, *modules[u"tlegrf"_s], u"TLEGRF"_s,
              {{u"Left"_s, 8},
               {u"Top"_s, 30},
               {u"TarifList"_s, QStringList{u"нет"_s, u"льг"_s, u"п/п"_s, u"пик"_s, u"рез"_s}}},
              scheduleValues());
    caption(tariffs, u"Сезонные программы"_s, 220, 8);
    place(tariffs, *modules[u"tleseson"_s], u"TLESeson"_s,
          {{u"Left"_s, 220},
           {u"Top"_s, 30},
           {u"ProgCount"_s, 12},
           {u"RowCnt"_s, 7},
           {u"ColCnt"_s, 36},
           {u"ItemList"_s,
            QStringList{u"Вс"_s, u"Пн"_s, u"Вт"_s, u"Ср"_s, u"Чт"_s, u"Пт"_s, u"Сб"_s}}},
          {u"01-01-02-01-01-01-01-01-02"_s, u"01-04-02-01-01-01-01-01-02"_s,
           u"01-10-03-01-01-01-01-01-03"_s});
    caption(tariffs, u"Исключительные дни"_s, 220, 262);
    TLEElement *exday =
        place(tariffs, *modules[u"tlexday"_s], u"TLExday"_s,
              {{u"Left"_s, 220}, {u"Top"_s, 284}, {u"CellCount"_s, 32}, {u"ColCount"_s, 8}},
              {u"01.01.03"_s, u"02.01.03"_s, u"07.01.03"_s, u"23.02.03"_s, u"08.03.03"_s,
               u"01.05.03"_s, u"09.05.03"_s, u"12.06.03"_s, u"04.11.03"_s});
    caption(tariffs, u"Режим работы счетчика"_s, 8, 345);
    place(
        tariffs, *modules[u"tlechgr"_s], u"TLEChGr"_s,
        {{u"Left"_s, 8},
         {u"Top"_s, 367},
         {u"Width"_s, 289},
         {u"Height"_s, 60},
         {u"ItemList"_s, QStringList{u"Программирование без нажатия ДСТП"_s,
                                     u"Учет энергии по модулю"_s, u"Контроль вскрытия крышки"_s}}},
        {u"05"_s});

    caption(modes, u"Скрытые кадры индикации"_s, 8, 8);
    // The three TLEGroup elements share one module; groups(4, ...) gives each of the four boxes
    // the same item list.
    place(modes, *modules[u"tlegroup"_s], u"TLEGroup"_s,
          {{u"Left"_s, 8},
           {u"Top"_s, 30},
           {u"Height"_s, 300},
           {u"BoxCount"_s, 4},
           {u"ItemList"_s, groups(4, items(u"Кадр "_s, 16))},
           {u"Grres"_s, true},
           {u"BoolCheck"_s, true},
           {u"Trend"_s, 1}},
          {u"5,0,0,0"_s});
    caption(modes, u"Режимы импульсных входов"_s, 630, 8);
    place(modes, *modules[u"tlegroup"_s], u"TLEGroup"_s,
          {{u"Left"_s, 630},
           {u"Top"_s, 30},
           {u"Height"_s, 110},
           {u"BoxWidth"_s, 160},
           {u"BoxCount"_s, 4},
           {u"BoxRadio"_s, true},
           {u"ItemList"_s, groups(4, {u"отключен"_s, u"падающий фронт"_s, u"нарастающий фронт"_s,
                                      u"оба фронта"_s})},
           {u"GroupName"_s, QStringList{u"Вход 1"_s, u"Вход 2"_s, u"Вход 3"_s, u"Вход 4"_s}}},
          {u"27"_s});
    caption(modes, u"Режимы телеметрических выходов"_s, 630, 160);
    place(
        modes, *modules[u"tlegroup"_s], u"TLEGroup"_s,
        {{u"Left"_s, 630},
         {u"Top"_s, 182},
         {u"Height"_s, 180},
         {u"BoxWidth"_s, 160},
         {u"BoxCount"_s, 4},
         {u"BoxRadio"_s, true},
         {u"BitCount"_s, 4},
         {u"ItemList"_s, groups(4, {u"выход отключен"_s, u"импульсы A+"_s, u"импульсы A-"_s,
                                    u"импульсы R+"_s, u"импульсы R-"_s, u"сигнал тарифа \"пик\""_s,
                                    u"превышение лимита"_s, u"по интерфейсу"_s})},
         {u"GroupName"_s, QStringList{u"Выход 1"_s, u"Выход 2"_s, u"Выход 3"_s, u"Выход 4"_s}}},
        {u"33"_s});

    window.show();
    // Queued before app.exec, so it runs only after the event loop starts and the shown window has
    // been processed.
    QTimer::singleShot(0, [&] {
        auto *grid = grf->findChild<QTableWidget *>(u"Grid"_s);
        grid->setCurrentCell(2, 0);
        auto *days = exday->findChild<QTableWidget *>(u"Grid"_s);
        days->setCurrentCell(1, 1);
        shoot(u"page-tariffs"_s);
        // Each shootDialog returns only after its dialog has been shot and rejected, so the
        // dialogs are captured one at a time in this order.
        shootDialog(grf->findChild<QToolButton *>(u"DialogBtn"_s), u"graphform"_s);
        shootDialog(exday->findChild<QToolButton *>(u"DayBtn"_s), u"exdayform"_s);
        shootDialog(grf->findChild<QToolButton *>(u"ChoiceBtn"_s), u"checkform"_s);
        shootDialog(window.findChild<QToolButton *>(u"DateBtn"_s), u"dateform"_s);
        window.setCurrentIndex(1);
        shoot(u"page-modes"_s);
        // quit makes app.exec return once this handler ends, and main returns that result.
        app.quit();
    });
    return app.exec();
}
