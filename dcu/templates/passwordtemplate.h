#pragma once

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// One template of the data collector (record T_Password): a polled meter's number and
// identifier, the lines of the password block, and its parameter list; for a record read from
// the collector, its meter type and whole data block.
struct T_Password {
    QString Number; // six digits: the list caption
    QString Ident;
    QString Passw;
    QString CTime;
    QString CDate;
    QString Corti;
    QString MType;
    QString CList; // lines separated by CR LF

    bool operator==(const T_Password &) const = default;
};

using TemplateList = QList<T_Password>;

namespace dcutemplates {

inline constexpr int kNumberDigits = 6;
// The collector takes a data block of at most this many bytes (its lines with their line ends,
// see templatefields::blockBytes).
inline constexpr qsizetype kBlockLimit = 65536;

// The presets of a new template.
inline const QString kDefaultPassword = QStringLiteral("PASSW(503218)");
inline const QString kDefaultTime = QStringLiteral("TIME_(Hh:Ii:Ss)");
inline const QString kDefaultDate = QStringLiteral("DATE_(0W.Dd.Mm.Yy)");
inline const QString kDefaultCorrection = QStringLiteral("CORTI(00)");

// `number` padded with leading '0' to six digits; nothing when it has more than six.
std::optional<QString> paddedNumber(const QString &number);
// The number proposed for a new template: (count + 1) × 10, or the next multiple of ten that no
// template uses.
QString proposedNumber(const TemplateList &templates);
// The index of the main template of `index` (the first earlier one with the same identifier)
// when `index` is a reference (its own list empty); -1 otherwise.
int mainTemplateOf(const TemplateList &templates, int index);
// The list shown for template `index`: the main template's for a reference, else its own.
QString shownList(const TemplateList &templates, int index);

// The password block of the checked templates (`checked` parallel to `templates`).
QStringList passwordBlock(const TemplateList &templates, const QList<bool> &checked);
// The template block: per checked template with a list, IDENT(…) and its lines; then "IDENT()".
QStringList templateBlock(const TemplateList &templates, const QList<bool> &checked);

// The lines of a CR LF (or LF) text, without an empty last line.
QStringList linesOf(const QString &text);

} // namespace dcutemplates
