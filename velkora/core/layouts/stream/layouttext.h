#pragma once

#include "velkora/core/layouts/stream/streamerror.h"
#include "velkora/core/layouts/stream/streamrecord.h"

#include <QString>

#include <variant>
#include <vector>

// The readable text form of component streams, in which layouts live in the repository:
//
//   object TLEObject
//     PageCount = 2
//     PageName.Strings = (
//       'Служебные параметры'
//       'Параметры тарификации')
//     PageColor = clSilver
//   end
//   object LELabel1: TLELabel
//     Tag = 1
//     Caption = 'Том ''А'''
//     Font.Style = [fsBold, fsItalic]
//     PopupMenu = RepForm.CompPopupMenu
//     SSeparator = #0
//     Itemslist.Strings = ()
//     AutoSize = False
//   end
//
// One "object [component name: ]class … end" block per record, one "Name = value" line per
// property. Integers are decimal and stored in their smallest tag; texts are quoted, '' standing
// for a quote and #n for the byte n (control characters), Cyrillic in UTF-8 here and in
// Windows-1251 in the stream (a text over 255 bytes becomes a long string); True and False are
// booleans, other bare names symbols, [..] sets and (..) lists. toText() writes exactly the form
// that fromText() reads, so a source written by toText() compiles to a stream that decompiles to
// the same source.
namespace layouttext {

struct TextError {
    int line = 0; // from 1
    QString message;
};

// The records of a text; the first error with its line otherwise.
std::variant<std::vector<StreamRecord>, TextError> fromText(QStringView text);

// The text of records. Fails (Unencodable) on a name that the text form cannot hold: empty
// symbols, names with blanks or punctuation, names that read as keywords or numbers.
StreamResult<QString> toText(const std::vector<StreamRecord> &records);

} // namespace layouttext
