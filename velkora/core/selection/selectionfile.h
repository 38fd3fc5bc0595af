#pragma once

#include "common/safefile.h"
#include "common/frametext.h"

#include <QList>
#include <QString>
#include <QStringList>

// Selection files (`Save/*.smr`): Windows-1251 text with CR LF line ends; the first line is the
// meter type of the window that saved it, every further line one entry of the selection,
// "<display name>@<request>" ("Энергия за месяц@EM0PE()").

struct SelectionFileLine {
    QString name;
    QString request;
    bool operator==(const SelectionFileLine &) const = default;
};

struct SelectionFile {
    enum class Error {
        None,
        Unreadable, // the file cannot be read
        Empty,      // not even the meter type line
        BadLine,    // a line without '@', with nothing before it, or a request without '('
        UnsafeLine, // a request that would break its frame on the line (frametext)
    };
    Error error = Error::None;
    FileResult file; // Unreadable: why (missing, a pipe or device, too large)
    int badLine = 0;        // BadLine, UnsafeLine: the line's number in the file, from 1
    QString badRequest;     // UnsafeLine: the request as it stands
    frametext::Fault fault; // UnsafeLine: what is wrong with it
    QString meterType;
    QList<SelectionFileLine> lines;
};

// The file at `path`, parsed; on any error `lines` is empty and `error` tells why.
SelectionFile readSelectionFile(const QString &path);


// The lines of a SelectionFile from the text lines of one.
SelectionFile parseSelectionFile(const QStringList &lines);

// Writes `lines` (SelectionModel::fileLines()) so that the file is replaced only when all of it
// was written; false, with the file on disk as it was, otherwise.
bool writeSelectionFile(const QString &path, const QStringList &lines);

// The configuration name a selection file gives: its file name without the extension ".smr"
// (in any letter case); a name with another extension is taken whole.
QString configurationNameOf(const QString &path);
