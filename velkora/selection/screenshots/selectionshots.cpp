// Pictures of TSomeForm, the NewPar wizard and TParamListForm inside an MDI frame, taken of the
// whole screen with ImageMagick's `import` (the window manager's frames included).
//   velkora-selection-screenshots HOME PARAMETER_TABLE OUTPUT_FOLDER
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/selection/tparamlistform.h"
#include "velkora/selection/tsomeform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>

namespace {

// Output folder for the pictures, set once from the third argument before any shot; shoot builds
// every file path from it.
QString gOut;

// Runs a local event loop for ms milliseconds so windows can show, lay out and repaint meanwhile;
// a blocking sleep would stop the painting the pictures need.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits 700 ms for the screen to settle, then captures the whole root window into the output
// folder. A failed capture is reported on stderr and the run goes on.
void shoot(const char *name) {
    wait(700);
    const QString path = gOut + QLatin1Char('/') + QString::fromLatin1(name);
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), path}) != 0)
        std::fprintf(stderr, "import failed for %s\n", name);
}

// Searches all descendants of parent recursively for an object of type T with this object name.
template <typename T> T *child(QWidget *parent, const char *name) {
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// The active modal widget if it is a QDialog, otherwise null.
QDialog *modal() {
    return qobject_cast<QDialog *>(QApplication::activeModalWidget());
}

// Checks the box of `row`; `user` acts on the wizard when the row opens it.
void checkRow(TSomeForm &form, int row, std::function<void(QDialog *)> user = {}) {
    // The timer is started before the click because a wizard row's click opens a modal dialog
    // whose exec blocks. The timer then fires 300 ms later inside that dialog's event loop and
    // passes it to user.
    if (user)
        QTimer::singleShot(300, [user] {
            if (QDialog *dialog = modal())
                user(dialog);
        });
    // Scrolls the row into view so the picture shows it; row boxes are named after their row, e.g.
    // ParamCheckBox13.
    child<QTableWidget>(&form, "ParamStringGrid")
        ->scrollToItem(child<QTableWidget>(&form, "ParamStringGrid")->item(row, 2));
    child<QCheckBox>(&form, QStringLiteral("ParamCheckBox%1").arg(row).toLatin1().constData())
        ->click();
}

void next(QDialog *dialog) {
    child<QPushButton>(dialog, "NextBtn")->click();
}

// The answer lines of the virtual meter's parameter table (`ADDR<TAB>FLAGS<TAB>SECTION<TAB>
// value...`, UTF-8) for `requests`: `ADDR(v1)`, `(v2)`, ...; a request whose address the table
// lacks is refused as the meter refuses it, with (ERR12).
void readFromTable(const QString &tablePath, const QStringList &requests, QStringList &answers,
                   QStringList &failures) {
    QFile file(tablePath);
    // When the table cannot be opened, answers and failures are left unchanged.
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(tablePath));
        return;
    }
    QHash<QString, QStringList> values;
    // Empty lines and lines starting with '#' or '@' are skipped. A line with at least four
    // tab-separated fields maps its first field to the fourth and later fields, and a later line
    // with the same address replaces an earlier one.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char('@')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() > 3)
            values.insert(fields.at(0), fields.mid(3));
    }
    for (const QString &request : requests) {
        // The address is the text before the first '(', e.g. EM9PE for EM9PE(); an address missing
        // from the table yields the failure line EM9PE()~~~(ERR12).
        const QString address = request.section(QLatin1Char('('), 0, 0);
        if (!values.contains(address)) {
            failures.append(request + QStringLiteral("~~~(ERR12)"));
            continue;
        }
        QStringList found = values.value(address);
        // A load-profile request names its first period and the number of periods.
        const QStringList settings =
            request.section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char('.'));
        if (settings.size() == 4)
            found = found.mid(settings.at(2).toInt(), settings.at(3).toInt());
        // The first answer of a request carries the address and later ones only the parenthesised
        // value, as in CURRE(19.215) followed by (17.640).
        for (qsizetype i = 0; i < found.size(); ++i)
            answers.append((i == 0 ? address : QString()) + QLatin1Char('(') + found.at(i) +
                           QLatin1Char(')'));
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s HOME PARAMETER_TABLE OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    const QString params = QString::fromLocal8Bit(argv[2]);
    gOut = QString::fromLocal8Bit(argv[3]);
    // Creates the output folder with any missing parents, so the capture tool can write into it.
    QDir().mkpath(gOut);
    QApplication::setApplicationDisplayName(QStringLiteral("Velkora"));
    // Qt's own Russian translations are installed when found; otherwise the run continues without
    // them.
    QTranslator russian;
    if (russian.load(QStringLiteral("qtbase_ru"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&russian);

    QMainWindow frame;
    auto *area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    frame.setWindowTitle(QStringLiteral("Velkora"));
    // The frame is maximised and given time to appear before any subwindow is added.
    frame.showMaximized();
    wait(500);

    SystemModules modules(
        home, [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    // The modules are loaded from home, and their error messages go to stderr. The form's wizard
    // is built from those modules.
    auto *form = new TSomeForm(home, QStringLiteral("kx410v6_3"), TSomeForm::newParWizard(modules));
    QMdiSubWindow *someWindow = area->addSubWindow(form);
    someWindow->setGeometry(10, 10, 700, 600);
    form->show();
    wait(300);

    // These rows are ticked without a wizard script; the two rows below get scripted wizard steps
    // with pictures between pages.
    for (int row : {0, 5, 6, 17, 18})
        checkRow(*form, row);
    // "Энергия за месяц": months 0 to 1, active and reactive consumed.
    checkRow(*form, 13, [](QDialog *dialog) {
        child<QSpinBox>(dialog, "FromEdit")->setValue(0);
        child<QSpinBox>(dialog, "ToEdit")->setValue(1);
        shoot("wizard-range.png");
        next(dialog);
        child<QCheckBox>(dialog, "ActiveConsumedCheckBox")->click();
        child<QCheckBox>(dialog, "ReactiveConsumedCheckBox")->click();
        shoot("wizard-energy.png");
        next(dialog);
    });
    // "График нагрузки": active consumed, 25 March, period 12, 4 periods.
    checkRow(*form, 45, [](QDialog *dialog) {
        child<QCheckBox>(dialog, "ActiveConsumedCheckBox")->click();
        next(dialog);
        child<QDateEdit>(dialog, "GraphDateEdit")->setDate(QDate(2025, 3, 25));
        child<QSpinBox>(dialog, "PeriodEdit")->setValue(12);
        child<QSpinBox>(dialog, "CountEdit")->setValue(4);
        shoot("wizard-graph.png");
        next(dialog);
    });
    // Triggering the action shows the side list of selected requests. The grid is then scrolled to
    // the top with row 13 current, all before the form's picture.
    child<QMenu>(form, "PopupMenu1")
        ->findChild<QAction *>(QStringLiteral("ParamWindowItem"))
        ->trigger();
    child<QTableWidget>(form, "ParamStringGrid")->scrollToTop();
    child<QTableWidget>(form, "ParamStringGrid")->setCurrentCell(13, 2);
    shoot("someform.png");

    QMenu *menu = child<QMenu>(form, "PopupMenu1");
    // menu->exec blocks in its own event loop, so the picture and the close are queued first. They
    // run once the menu is open, and the close lets exec return.
    QTimer::singleShot(0, [menu] {
        shoot("someform-menu.png");
        menu->close();
    });
    menu->exec(form->mapToGlobal(QPoint(200, 200)));

    QStringList answers, failures;
    // The first entry of selectedParameters is the configuration name, so it is dropped to leave
    // only requests; EM9PE() is appended as one more request.
    QStringList requests = form->selectedParameters().mid(1);
    requests.append(QStringLiteral("EM9PE()"));
    readFromTable(params, requests, answers, failures);
    // Appended after the table's answers as a bare line with no parenthesised value.
    answers.append(QStringLiteral("ERR12"));
    auto *list = new TParamListForm(home, QStringLiteral("kx410v6_3"), QStringLiteral("monthly"));
    QMdiSubWindow *listWindow = area->addSubWindow(list);
    listWindow->setGeometry(300, 40, 760, 600);
    list->show();
    list->fill(answers, failures);
    shoot("paramlist.png");
    // Moving the cursor to the end scrolls the editor there for the second list picture.
    list->editor()->moveCursor(QTextCursor::End);
    list->editor()->ensureCursorVisible();
    shoot("paramlist-end.png");
    return 0;
}
