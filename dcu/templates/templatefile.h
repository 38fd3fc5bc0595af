#pragma once

#include "dcu/templates/passwordtemplate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <variant>

// Template files (.ptn): each template as one component stream record of class TPassObj with its
// non-empty text properties Number, Ident, Passw, CTime, CDate, Corti, MType, CList (Windows-1251,
// no component name), the records one after another up to the end of the file.
namespace templatefile {

inline const QByteArray kClassName = QByteArrayLiteral("TPassObj");

// The templates of `data`, or why it is not a template file: a damaged stream, a record of
// another class, an unknown or non-text property, a list longer than the collector takes (the
// detail names it and its offset).
std::variant<TemplateList, QString> parse(QByteArrayView data);
// The stream of `templates`, or why it cannot be written (a text with no Windows-1251 form).
std::variant<QByteArray, QString> encode(const TemplateList &templates);

// The largest template file read: far more templates than one collector polls.
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// The file at `path`: the templates, or the coded message ERR_DCU060 naming why (the caller's
// list is left as it was): a missing, special (pipe, device) or too large file is refused before
// a byte is read; a file without templates, or a template whose fields are not sound, names the
// template and field.
std::variant<TemplateList, QString> load(const QString &path);

// A template's parameter list from a text file ("Загрузить" → "из файла"): its lines, or the coded
// message naming the line that is no request of a list (a selection file's configuration name,
// a control character), ERR_DCU080 for a list beyond the collector's 64 K.
std::variant<QStringList, QString> loadParameterList(const QString &path);
// Writes `templates` to `path` whole (temporary file and rename); the coded message on failure.
std::optional<QString> save(const QString &path, const TemplateList &templates);

} // namespace templatefile
