#pragma once

#include "common/description/meterdescription.h"
#include "velkora/core/selection/selectionfile.h"

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

// One row of the selective-read window: a key of the description's SOMEPARAM section.
struct SelectionRow {
    QString name;        // the display name, also the key a selection file names the row by
    bool single = false; // its request does not begin with '~'
    bool checked = false;
};

// One request of the selection and the row that contributed it.
struct SelectionEntry {
    qsizetype row = 0;
    QString request;
    bool operator==(const SelectionEntry &) const = default;
};

// The parameters of one meter type that the user picks for a selective or quick read: the rows
// of SOMEPARAM in file order, which of them are checked, and the selection list (the requests of
// the checked rows in the order in which the rows were checked; a wizard row contributes every
// request its wizard built). Windowless: the selective-read window shows it, a selection file
// stores it. A checked row always has at least one entry and an unchecked row none.
class SelectionModel {
public:
    // The parameter address wizard of `section` in the description at `descriptionPath`:
    // appends the requests it built to `requests`; false when cancelled or impossible.
    using Wizard = std::function<bool(const QString &descriptionPath, const QString &section,
                                      QStringList &requests)>;

    // The rows of `description`'s SOMEPARAM as it reads now; none when it has no such section.
    SelectionModel(MeterDescription description, QString meterType, Wizard wizard);

    const QString &meterType() const { return mMeterType; }
    const MeterDescription &description() const { return mDescription; }
    const QList<SelectionRow> &rows() const { return mRows; }
    const QList<SelectionEntry> &entries() const { return mEntries; }

    // Checks `row` as a click on its box does: its request is read from the description now;
    // a request beginning with "~~" runs the wizard of that section. The row stays unchecked
    // when the wizard is cancelled or builds nothing, and when the description no longer gives
    // a request for the row: the returned ERR300 message then tells the user so (empty
    // otherwise). An already checked row or a row out of range changes nothing.
    QString check(qsizetype row);
    // Unchecks `row` and removes every entry it contributed.
    void uncheck(qsizetype row);
    // "Выделить одиночные": checks every single row not checked yet, in row order, as check()
    // does; rows checked before keep their entries. Returns the messages check() gave.
    QStringList selectSingles();
    // "Отменить все": no row checked, no entry.
    void clear();

    // The requests of the selection in order (what the window's right-hand list shows).
    QStringList requests() const;
    // The selection list as "<row>@<request>", the row zero-based.
    QStringList entryLines() const;
    // What the exchange reads: the configuration name (empty until a selection file was saved or
    // loaded), then the requests.
    QStringList selectedParameters() const;
    // The selection file's lines: the meter type, then "<display name>@<request>" per entry.
    QStringList fileLines() const;

    const QString &configurationName() const { return mConfigurationName; }
    void setConfigurationName(const QString &name) { mConfigurationName = name; }

    // Replaces the selection by the entries of a selection file: each line goes to the first row
    // of its display name, whose box is checked. A name that matches no row is skipped when
    // `skipUnknownRows` (a file of another meter type the user chose to load anyway); otherwise
    // it makes the load fail: false, and nothing changed.
    bool load(const QList<SelectionFileLine> &lines, bool skipUnknownRows);

private:
    qsizetype rowOf(const QString &name) const;
    void setEntries(qsizetype row, const QStringList &requests);

    MeterDescription mDescription;
    QString mMeterType;
    Wizard mWizard;
    QList<SelectionRow> mRows;
    QList<SelectionEntry> mEntries;
    QString mConfigurationName;
};
