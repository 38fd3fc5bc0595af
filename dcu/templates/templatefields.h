#pragma once

#include "dcu/templates/passwordtemplate.h"

#include <optional>
#include <QString>
#include <QStringList>

// What a template may hold before any of it goes to the collector. The password and template
// blocks are lines of a fixed structure (NUMBER, IDENT, four format lines; IDENT and its
// requests, closed by "IDENT()"): a field that carried a line end, a parenthesis or one of those
// addresses would add a polled meter or a template nobody entered. The template dialog, the
// template files, the parameter list files and both writers (the window and velkora-cli) use these
// checks.
namespace templatefields {

inline constexpr qsizetype kMaxIdent = 64;     // "Идентификатор:" takes 64 characters
inline constexpr qsizetype kMaxLine = 64;      // "Пароль:" and the format fields take 64
inline constexpr qsizetype kMaxAddress = 16;   // a parameter address (OBIS codes included)
inline constexpr qsizetype kMaxListLine = 128; // one request of a parameter list
// The largest parameter list file read: a list of more bytes cannot go to the collector.
inline constexpr qint64 kMaxListFileBytes = 4 * dcutemplates::kBlockLimit;

// Why `record` cannot be kept as a template: the field by its caption in the template dialog and
// what is wrong ("Пароль: знак с кодом 0x0D в позиции 7"); for the parameter list also its line.
// Nothing when every field is sound. A record read from the collector (its list is the
// collected data block, it has a meter type) needs no format lines and its list is data: there
// only control characters are refused.
std::optional<QString> problem(const T_Password &record);

// Why `lines` cannot be a template's parameter list: "строка N: …" (1-based), or nothing. Each
// line is one request ADDR(…) with an address of at most 16 characters that is not NUMBER or
// IDENT, no parenthesis inside, no control character.
std::optional<QString> listProblem(const QStringList &lines);

// The bytes a block takes in the collector's data frame: every line with its CR LF, and the
// closing "!" line.
qint64 blockBytes(const QStringList &lines);

// The coded message that refuses writing `block` made of the checked templates, or nothing: a
// checked template whose fields are not sound (ERR_DCU030 naming the template and field), a
// block beyond the collector's 64 K (ERR_DCU080).
std::optional<QString> writeProblem(const TemplateList &templates, const QList<bool> &checked,
                                    const QStringList &block);

} // namespace templatefields
