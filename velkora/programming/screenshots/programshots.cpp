// Pictures of programming a meter in the program's own main window, against the virtual meter on
// a pseudo-terminal: "&новые данные" with the meter type chosen, the programming window, the
// clock, the date and the averaging period ticked, the menu "&Редактирование", the result of
// "&Записать" (F7), the report of a full read that shows the new values, a value refused with
// its message and the error frame, the programming windows of other meter types, a program
// file written by hand loaded into a window, the confirmation that lists the schedules and
// seasons a write puts in, a tariff write cancelled midway with what went in, and a form of
// another type than the meter refused. Each picture
// is the whole screen (ImageMagick's import of the root window), as the user sees it.
//   velkora-program-screenshots HOME OUTPUT_FOLDER
#include "velkora/core/programming/programfile.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/exchange/screenshots/shotsession.h"
#include "velkora/programming/programwindows.h"
#include "velkora/programming/tprogramform.h"
#include "velkora/shell/tmainform.h"

#include "elements/contract/tleelement.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

QString gOut;

void shoot(const char *name) {
    QTest::qWait(400);
    const QString path =
        gOut + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), path}) != 0)
        QApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s\n", qPrintable(path));
}

// Acts on the next modal dialog once it is shown.
void onDialog(std::function<void(QWidget *)> act) {
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(100);
}

TLEElement *boxOf(TProgramForm &form, const QString &address) {
    for (const ProgramEditor::Box &box : form.editor().boxes())
        if (box.element->propertyOr<QString>(u"Address", QString()) == address)
            return box.element;
    return nullptr;
}

TLEElement *editorOf(TProgramForm &form, const QString &address) {
    const TLEElement *box = boxOf(form, address);
    for (const ProgramEditor::Page &page : form.editor().pages())
        for (TLEElement *element : page.elements)
            if (element->parentCB() == box->objectName() &&
                qstrcmp(element->metaObject()->className(), "TLELabel") != 0)
                return element;
    return nullptr;
}

// Clicks a box as the user does, so that its editors come alive.
void tick(TProgramForm &form, const QString &address) {
    TLEElement *box = boxOf(form, address);
    QTest::mouseClick(box->findChild<QWidget *>(), Qt::LeftButton, {}, QPoint(6, 8));
}

bool waitForEnd(ExchangeWindows &exchange, const std::function<void()> &start) {
    QSignalSpy ended(&exchange, &ExchangeWindows::exchangeEnded);
    start();
    return !ended.isEmpty() || ended.wait(30000);
}

TProgramForm *newProgram(TMainForm &main, const QString &type) {
    onDialog([type](QWidget *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("TypeCombo"));
        types->setCurrentIndex(types->findText(type));
        static bool first = true;
        if (std::exchange(first, false))
            shoot("01-choose-type");
        dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
    });
    main.newProgram();
    QMdiSubWindow *window = main.clientArea()->activeSubWindow();
    return window ? qobject_cast<TProgramForm *>(window->widget()) : nullptr;
}

void showEditMenu(TMainForm &main, TProgramForm &form) {
    QMenuBar *bar = main.menuBar();
    bar->setActiveAction(form.editMenu()->menuAction());
    shoot("04-edit-menu");
    form.editMenu()->hide();
    bar->setActiveAction(nullptr);
    QTest::qWait(200);
}

// Two schedules and three seasons set, the confirmation that lists them, and the write cancelled
// (as with Escape) after its fourth data set: the result window says what went in.
void tariffWrite(TMainForm &main, const QString &type) {
    TProgramForm *form = newProgram(main, type);
    if (!form)
        return;
    main.clientArea()->activeSubWindow()->showMaximized();
    QStringList values;
    for (int schedule = 1; schedule <= 2; ++schedule)
        for (int point = 0; point < 8; ++point)
            values.append(QStringLiteral("GRF%1(%2:00:0%3)")
                              .arg(schedule, 2, 10, QLatin1Char('0'))
                              .arg(point * 3, 2, 10, QLatin1Char('0'))
                              .arg(point % 4 + 1));
    for (const char *season :
         {"01-01-01-01-01-01-01-01-02", "01-04-02-02-02-02-02-02-01", "01-10-01-01-01-01-01-01-02"})
        values.append(QStringLiteral("SESON(") + QString::fromLatin1(season) + u')');
    form->editor().fill(values);
    form->pageControl()->setCurrentIndex(3);
    tick(*form, QStringLiteral("GRF"));
    tick(*form, QStringLiteral("SESON"));
    QTest::qWait(300);
    onDialog([](QWidget *box) {
        shoot("13-write-confirmation");
        if (auto *question = qobject_cast<QMessageBox *>(box))
            question->button(QMessageBox::Yes)->click();
    });
    int writes = 0;
    ExchangeSession &session = main.session();
    const QMetaObject::Connection cut = QObject::connect(
        &session, &ExchangeSession::lineTraffic, &main,
        [&session, &writes](const QByteArray &bytes, bool sent) {
            if (sent && bytes.contains("\x01W1\x02") && ++writes == 4)
                QMetaObject::invokeMethod(
                    &session, [&session] { session.cancel(); }, Qt::QueuedConnection);
        });
    main.programs().setDialogRunner([](QDialog &dialog) {
        dialog.show();
        if (QPushButton *details = dialog.findChild<QPushButton *>(QStringLiteral("OpenListBtn")))
            details->click();
        shoot("14-cancelled-tariff-write");
        dialog.hide();
        return int(QDialog::Accepted);
    });
    main.updateActions();
    if (!waitForEnd(main.exchange(), [&] { main.exchange().writeMeter(); }))
        std::fprintf(stderr, "the tariff write did not end\n");
    QObject::disconnect(cut);
    QTest::qWait(500);
}

// A form of another type than the meter: refused with both types named, nothing written.
void otherType(TMainForm &main) {
    TProgramForm *form = newProgram(main, QStringLiteral("KX220Mv02"));
    if (!form)
        return;
    main.clientArea()->activeSubWindow()->showMaximized();
    tick(*form, QStringLiteral("TAVER"));
    onDialog([](QWidget *box) {
        shoot("15-type-mismatch-refused");
        box->findChild<QPushButton *>()->click();
    });
    main.updateActions();
    if (!waitForEnd(main.exchange(), [&] { main.exchange().writeMeter(); }))
        std::fprintf(stderr, "the refused write did not end\n");
    QTest::qWait(500);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ShotSession session(argc, argv, "velkora-program-screenshots HOME OUTPUT_FOLDER",
                        {{u"IdentDlg", u"0"},
                         {u"AskRep", u"0"},
                         {u"PasswDlg", u"0"},
                         {u"Passw", u"503218"},
                         {u"YesRep", u"1"},
                         {u"NotRep", u"0"}},
                        QSize(1366, 740));
    if (!session.ok())
        return argc == 3 ? 1 : 2;
    gOut = session.outFolder();
    TMainForm &main = session.main();
    main.showMaximized();
    QTest::qWait(500);

    const QString kx410 = QStringLiteral("kx410v6_3");
    TProgramForm *form = newProgram(main, kx410);
    if (!form) {
        std::fprintf(stderr, "no programming window\n");
        return 1;
    }
    main.clientArea()->activeSubWindow()->showMaximized();
    shoot("02-program-window");
    // A program file written by hand, as velkora-cli program takes it, loaded at the end.
    const QStringList handWritten{kx410,
                                  boxOf(*form, QStringLiteral("TIME_"))->objectName(),
                                  boxOf(*form, QStringLiteral("DATE_"))->objectName(),
                                  boxOf(*form, QStringLiteral("TAVER"))->objectName(),
                                  QStringLiteral("-@-"),
                                  QStringLiteral("TAVER(15)")};

    tick(*form, QStringLiteral("TIME_"));
    tick(*form, QStringLiteral("DATE_"));
    tick(*form, QStringLiteral("TAVER"));
    auto *period = editorOf(*form, QStringLiteral("TAVER"))->findChild<QComboBox *>();
    period->setCurrentIndex(period->findText(QStringLiteral("15")));
    shoot("03-clock-date-period-ticked");
    showEditMenu(main, *form);

    // The result window is photographed on the screen, then closed as with OK.
    main.exchange().setDialogRunner([](QDialog &dialog) {
        dialog.show();
        shoot("05-programming-result");
        dialog.hide();
        return int(QDialog::Accepted);
    });
    main.updateActions();
    if (!waitForEnd(main.exchange(), [&] { main.exchange().writeMeter(); }))
        std::fprintf(stderr, "the write did not end\n");

    // A full read of the meter; its report shows the new clock, date and averaging period.
    if (!waitForEnd(main.exchange(), [&] { main.exchange().readMeter(); }))
        std::fprintf(stderr, "the read did not end\n");
    QTest::qWait(3000);
    if (QMdiSubWindow *report = main.clientArea()->activeSubWindow()) {
        report->showMaximized();
        QTest::qWait(300);
        // The page scrolled to the clock, the date and the averaging period.
        for (auto *area : report->findChildren<QAbstractScrollArea *>())
            area->verticalScrollBar()->setValue(260);
    }
    shoot("06-report-after-read");

    // A value the masked edit refuses: its message, then the error frame on its page.
    main.clientArea()->setActiveSubWindow(main.clientArea()->subWindowList().constFirst());
    form->editor().setTicked(boxOf(*form, QStringLiteral("TAVER")), false);
    form->editor().setTicked(boxOf(*form, QStringLiteral("CONST")), true);
    editorOf(*form, QStringLiteral("CONST"))
        ->findChild<QLineEdit *>()
        ->setText(QStringLiteral("12a"));
    onDialog([](QWidget *box) {
        shoot("07-refused-value-message");
        box->findChild<QPushButton *>()->click();
    });
    main.updateActions();
    main.exchange().writeMeter();
    shoot("08-error-frame");

    // The layouts of the other kinds of meter.
    if (TProgramForm *other = newProgram(main, QStringLiteral("KX220Mv02"))) {
        main.clientArea()->activeSubWindow()->showMaximized();
        shoot("09-kx220mv02");
    }
    if (TProgramForm *other = newProgram(main, QStringLiteral("kx410v8_4"))) {
        main.clientArea()->activeSubWindow()->showMaximized();
        other->pageControl()->setCurrentIndex(1);
        shoot("10-kx410v8_4-accounting");
        other->pageControl()->setCurrentIndex(2);
        shoot("11-kx410v8_4-display-texts");
    }
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("x.sav"));
    programfile::write(program, handWritten);
    if (main.programs().openProgramFile(program)) {
        main.clientArea()->activeSubWindow()->showMaximized();
        shoot("12-program-file-loaded");
    }
    tariffWrite(main, kx410);
    otherType(main);
    return 0;
}
