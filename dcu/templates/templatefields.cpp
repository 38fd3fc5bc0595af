/*
 * Checks, field by field, what a template may hold before it is kept, read from a file or written
 * to the collector. Each record is first sorted into collected data or an entered template.
 * Collected data is only screened for control characters. A template must have a six-digit number,
 * an identifier, four format lines of the form ADDR(value), and a list of such requests. Each
 * check returns the first problem it finds as text, or nothing. writeProblem also measures the
 * block in bytes against the collector's limit.
 */
#include "dcu/templates/templatefields.h"

#include "common/frametext.h"
#include "common/metertypename.h"
#include "dcu/templates/dcumessages.h"

namespace templatefields {

namespace {

// Lines of this kind give the blocks their structure; inside a field or a list they would start a
// polled meter or a template of their own.
bool isBlockAddress(QStringView address) {
    return address == u"NUMBER" || address == u"IDENT";
}

std::optional<QString> controlProblem(QStringView text) {
    const frametext::Fault fault = frametext::check(text, frametext::Grammar::Plain);
    // The check uses the plain grammar; the fault's position is reported 1-based, with the
    // character's code in two hex digits.
    if (!fault)
        return std::nullopt;
    return QStringLiteral("недопустимый знак с кодом 0x%1 в позиции %2")
        .arg(text[fault.position].unicode(), 2, 16, QLatin1Char('0'))
        .arg(fault.position + 1);
}

std::optional<QString> lengthProblem(QStringView text, qsizetype limit) {
    if (text.size() <= limit)
        return std::nullopt;
    return QStringLiteral("длина %1 больше %2").arg(text.size()).arg(limit);
}

// One data set "ADDR(value)": the address without parentheses or blanks and not a block address,
// the value without parentheses.
std::optional<QString> dataSetProblem(QStringView line) {
    if (auto control = controlProblem(line))
        return control;
    const qsizetype open = line.indexOf(QLatin1Char('('));
    // The test open <= 0 refuses both a missing '(' (index -1) and an empty address such as "(x)".
    if (open <= 0 || !line.endsWith(QLatin1Char(')')))
        return QStringLiteral("не имеет вида АДРЕС(значение)");
    const QStringView address = line.first(open);
    if (address.size() > kMaxAddress || address.contains(QLatin1Char(' ')) ||
        address.contains(QLatin1Char(')')))
        return QStringLiteral("неверный адрес параметра");
    if (isBlockAddress(address))
        return QStringLiteral("адрес ") + address.toString() +
               QStringLiteral(" недопустим внутри шаблона");
    // The value lies between the first '(' and the final ')': in "PASSW(503218)" open is 5, so the
    // value is the 13 - 5 - 2 = 6 characters from index 6.
    const QStringView value = line.sliced(open + 1, line.size() - open - 2);
    if (value.contains(QLatin1Char('(')) || value.contains(QLatin1Char(')')))
        return QStringLiteral("скобка внутри значения");
    return std::nullopt;
}

std::optional<QString> numberProblem(const QString &number) {
    if (number.size() != dcutemplates::kNumberDigits)
        return QStringLiteral("нужно ровно шесть цифр");
    // The same text is returned for a wrong length and for a non-digit.
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("нужно ровно шесть цифр");
    return std::nullopt;
}

std::optional<QString> identProblem(const QString &ident) {
    if (ident.isEmpty())
        return QStringLiteral("не задан");
    if (auto length = lengthProblem(ident, kMaxIdent))
        return length;
    if (auto control = controlProblem(ident))
        return control;
    if (ident.contains(QLatin1Char('(')) || ident.contains(QLatin1Char(')')))
        return QStringLiteral("скобка в идентификаторе");
    return std::nullopt;
}

std::optional<QString> formatLineProblem(const QString &line) {
    if (line.isEmpty())
        return QStringLiteral("не задан");
    if (auto length = lengthProblem(line, kMaxLine))
        return length;
    return dataSetProblem(line);
}

// A record read from the collector: its list is the collected block, beginning with NUMBER.
bool isCollected(const T_Password &record) {
    // Either a meter type or a list that starts with NUMBER( marks collected data, so problem()
    // skips the format-line checks for it.
    return !record.MType.isEmpty() || record.CList.startsWith(QStringLiteral("NUMBER("));
}

std::optional<QString> collectedProblem(const T_Password &record) {
    if (auto control = controlProblem(record.Number))
        return QStringLiteral("Номер: ") + *control;
    if (!record.MType.isEmpty() && !metertypename::isPlain(record.MType))
        return QStringLiteral("Тип счетчика: недопустимое имя");
    const QStringList lines = dcutemplates::linesOf(record.CList);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (auto control = controlProblem(lines[i]))
            return QStringLiteral("Данные, строка %1: ").arg(i + 1) + *control;
    return std::nullopt;
}

} // namespace

std::optional<QString> listProblem(const QStringList &lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // An empty line is refused first; length is checked before form, so an over-long line is
        // reported by its length.
        std::optional<QString> why = lines[i].isEmpty() ? QStringLiteral("пустая строка")
                                                        : lengthProblem(lines[i], kMaxListLine);
        if (!why)
            why = dataSetProblem(lines[i]);
        if (why)
            return QStringLiteral("строка %1: ").arg(i + 1) + *why;
    }
    return std::nullopt;
}

namespace {

// The rules for a template the collector is given.
std::optional<QString> templateProblem(const T_Password &record) {
    if (auto why = numberProblem(record.Number))
        return QStringLiteral("Номер: ") + *why;
    if (auto why = identProblem(record.Ident))
        return QStringLiteral("Идентификатор: ") + *why;
    // Fields are checked in the order of the dialog, so the first failing one is the one named.
    const std::pair<const char *, const QString *> lines[] = {
        {"Пароль", &record.Passw},
        {"Формат времени", &record.CTime},
        {"Формат даты", &record.CDate},
        {"Коррекция", &record.Corti},
    };
    for (const auto &[caption, line] : lines)
        if (auto why = formatLineProblem(*line))
            return QString::fromUtf8(caption) + QStringLiteral(": ") + *why;
    if (auto why = listProblem(dcutemplates::linesOf(record.CList)))
        return QStringLiteral("Список параметров, ") + *why;
    return std::nullopt;
}

} // namespace

std::optional<QString> problem(const T_Password &record) {
    return isCollected(record) ? collectedProblem(record) : templateProblem(record);
}

qint64 blockBytes(const QStringList &lines) {
    // Windows-1251: one byte per character; CR LF after each line; the closing "!" CR LF.
    qint64 total = 3;
    for (const QString &line : lines)
        total += line.size() + 2;
    return total;
}

std::optional<QString> writeProblem(const TemplateList &templates, const QList<bool> &checked,
                                    const QStringList &block) {
    for (qsizetype i = 0; i < templates.size(); ++i) {
        if (!checked.value(i))
            continue;
        // Data read from the collector is no template: it is never written back.
        const std::optional<QString> why =
            isCollected(templates[i]) ? QStringLiteral("данные, считанные с УСД, не шаблон")
                                      : templateProblem(templates[i]);
        if (why)
            return dcumessages::badField(templates[i].Number, *why);
    }
    // Size is tested only after every checked template is sound, so a field problem is reported in
    // preference to ERR_DCU080.
    if (blockBytes(block) > dcutemplates::kBlockLimit)
        return dcumessages::kTooLarge;
    return std::nullopt;
}

} // namespace templatefields
