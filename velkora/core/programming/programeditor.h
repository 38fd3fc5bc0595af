#pragma once

#include "velkora/core/layouts/stream/layoutreader.h"

#include <functional>
#include <optional>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ModuleTable;
class QWidget;
class TLEElement;

// A programming form without its window: the programming layout of a meter type read into its
// pages, the governing check boxes in layout order with the editors they enable, and what the
// form does with values: gathering them into request lines ADDR(value), filling the editors
// from answer lines, ticking by names, selecting all or none, and the lines of a program file.
// The programming window shows it; the command line uses it without a window, so a program
// file written by hand and one saved in the window give the same requests.
class ProgramEditor : public QObject {
    Q_OBJECT
public:
    // A governing check box and the number of the page it sits on.
    struct Box {
        TLEElement *element;
        int page;
    };
    // A page: its number (from 1), its caption (the layout's PageName of that number) and its
    // elements in layout order.
    struct Page {
        int number;
        QString caption;
        QList<TLEElement *> elements;
    };
    // The window's container for a new page; its elements are placed on it and shown. Null, or
    // no maker at all: the elements stay without a parent and are never shown.
    using PageMaker = std::function<QWidget *(int number, const QString &caption)>;

    // The lines one ticked box gave in a gathering: lines[first] … lines[first + count - 1].
    struct BoxLines {
        TLEElement *box;
        QString address;
        qsizetype first = 0;
        qsizetype count = 0;
        // Every editor of the box takes its value from the computer's clock ("система").
        bool fromClock = false;
        int editors = 0; // governed elements of a module
    };
    // A line whose value is the computer's clock: a time hh:nn:ss, or a date ww.dd.mm.yy.
    struct ClockLine {
        qsizetype index;
        bool date;
    };
    // What a value gathering gave.
    struct Gathering {
        bool ok = true;
        QStringList lines;
        // A refused value: the element (it has shown its own message) and its page number.
        TLEElement *refused = nullptr;
        int page = 0;
        // A ticked box without a readable Address: the coded message (Err430), not yet shown.
        QString message;
        QList<BoxLines> boxes; // per ticked box, in layout order (not in save mode)
        QList<ClockLine> clock;
    };

    // `modules` is the program's element module table; it must outlive the editor, whose
    // elements belong to its modules. `accessLevel` is the login's (0..3).
    ProgramEditor(QString home, ModuleTable &modules, int accessLevel, QObject *parent = nullptr);
    // Frees the elements, which leaves the page containers empty.
    ~ProgramEditor() override;

    // Reads Config/<type>.mtr, loads the modules its header names and places every element on
    // its page: editors disabled, check boxes unticked, boxes with Acces 1 disabled above
    // access level 1. The coded message on failure (ERR410, ERR330, Err420); nothing is kept
    // then and no page was asked for.
    std::optional<QString> open(const QString &type, const PageMaker &makePage = {});

    // The layout file of `type` below `home` (found without regard to case).
    static QString layoutPath(const QString &home, const QString &type);

    const QString &type() const { return mType; }
    const QList<Page> &pages() const { return mPages; }
    const QList<Box> &boxes() const { return mBoxes; }
    // The box of a component name, or null.
    TLEElement *box(const QString &name) const;

    bool isTicked(const TLEElement *box) const;
    // Ticks or unticks a box, whether it is enabled or not; its editors follow.
    void setTicked(TLEElement *box, bool ticked);

    // The request lines of the ticked boxes (`save` clear), or of every box without checking
    // (`save` set: the lines of a program file; element results are then ignored).
    Gathering gather(bool save);
    // Where the values of a fill come from.
    enum class Source { ProgramFile, Meter };
    // Gives every box's editors the values of the answer lines whose address begins with the
    // box's Address, in line order, with their addresses (the run-time property Addresses of an
    // element that writes several parameters); ticks nothing. Values read from the meter leave
    // an editor that follows the computer's clock (run-time property System) as it is: the time
    // of a read is stale by the time it would be written.
    void fill(const QStringList &answerLines, Source source = Source::ProgramFile);
    // Ticks every box whose component name is among `names`, except a box of access class 1
    // above access level 1, which stays unticked whatever a file says; returns the captions of
    // the boxes so kept unticked.
    QStringList tickByNames(const QStringList &names);
    // Whether the login's access level may tick `box` (access class 1 only for levels 0 and 1).
    bool mayTick(const TLEElement *box) const;
    // The caption of a box with its address: "Текущее время (TIME_)".
    QString boxTitle(const TLEElement *box) const;
    // Ticks every enabled box except those of the meter password and device address (keys
    // PASS and IDEN of the type's description, section DATA), which keep their state.
    void selectAll();
    // Unticks every enabled box.
    void deselectAll();
    // The component names of the ticked boxes in layout order.
    QStringList tickedNames() const;
    // The lines of a program file of the form as it stands.
    QStringList programFileLines();

    // Whether `gathering` (of the ticked boxes, after filling from a program file whose answer
    // lines are `answerLines`) writes exactly what the file says for each ticked box: as many
    // values, for the same parameters in the same order (an editor may write a value in its own
    // form, "25" as "0025"). The coded message naming the first box that would write more,
    // fewer or other parameters (a ticked box without a value would write the editor's
    // default); nothing when all agree. A box whose editors take the computer's clock may have
    // no value in the file.
    std::optional<QString> checkAgainstFile(const QStringList &answerLines,
                                            const Gathering &gathering) const;

    // What a write of `gathering` puts into the meter's multi-value parameters, one text per
    // ticked box that gives several lines: its title and the numbers of its parameters (tariff
    // schedules GRF01, GRF05 as "1, 5") or of its positions (season programs, exceptional days
    // as "1-3"): "Графики тарификации (GRF): 1, 2". Shown before the write, so that nobody
    // overwrites schedules unawares.
    QStringList writeSummary(const Gathering &gathering) const;

private Q_SLOTS:
    void boxToggled();

private:
    std::optional<QString> place(const PageMaker &makePage);
    void placeBox(TLEElement *element, int page);
    void followBox(TLEElement *box);
    QList<TLEElement *> governedBy(const Box &box) const;
    int moduleOf(const TLEElement *element) const;
    std::optional<QString> addressOf(const TLEElement *box) const;
    // An editor that writes the computer's clock ("система" checked).
    static bool followsClock(const TLEElement *element);

    QString mHome;
    ModuleTable &mModules;
    int mAccessLevel;
    QString mType;
    Layout mLayout;
    QList<Page> mPages;
    QList<Box> mBoxes;
};
