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

    // What a value gathering gave.
    struct Gathering {
        bool ok = true;
        QStringList lines;
        // A refused value: the element (it has shown its own message) and its page number.
        TLEElement *refused = nullptr;
        int page = 0;
        // A ticked box without a readable Address: the coded message (Err430), not yet shown.
        QString message;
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
    // Gives every box's editors the values of the answer lines whose address begins with the
    // box's Address, in line order; ticks nothing.
    void fill(const QStringList &answerLines);
    // Ticks every box whose component name is among `names`.
    void tickByNames(const QStringList &names);
    // Ticks every enabled box except those of the meter password and device address (keys
    // PASS and IDEN of the type's description, section DATA), which keep their state.
    void selectAll();
    // Unticks every enabled box.
    void deselectAll();
    // The component names of the ticked boxes in layout order.
    QStringList tickedNames() const;
    // The lines of a program file of the form as it stands.
    QStringList programFileLines();

private Q_SLOTS:
    void boxToggled();

private:
    std::optional<QString> place(const PageMaker &makePage);
    void placeBox(TLEElement *element, int page);
    void followBox(TLEElement *box);
    QList<TLEElement *> governedBy(const Box &box) const;
    int moduleOf(const TLEElement *element) const;
    std::optional<QString> addressOf(const TLEElement *box) const;

    QString mHome;
    ModuleTable &mModules;
    int mAccessLevel;
    QString mType;
    Layout mLayout;
    QList<Page> mPages;
    QList<Box> mBoxes;
};
