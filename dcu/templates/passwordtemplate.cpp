/*
 * Builds and inspects the template list: it pads and proposes six-digit numbers, resolves a
 * reference template (one with an empty list) to the earlier template with the same identifier,
 * and turns the checked templates into the two blocks of lines sent to the collector. In both
 * block functions a missing entry of `checked` counts as unchecked, because QList::value returns
 * false past the end.
 */
#include "dcu/templates/passwordtemplate.h"

#include <QRegularExpression>

namespace dcutemplates {

std::optional<QString> paddedNumber(const QString &number) {
    if (number.size() > kNumberDigits)
        return std::nullopt;
    return number.rightJustified(kNumberDigits, QLatin1Char('0'));
}

QString proposedNumber(const TemplateList &templates) {
    const auto used = [&](qint64 value) {
        // Numbers are compared as padded text, so the value 30 is looked up as "000030".
        const QString text = QString::number(value).rightJustified(kNumberDigits, QLatin1Char('0'));
        for (const T_Password &record : templates)
            if (record.Number == text)
                return true;
        return false;
    };
    // Example: with templates 000010, 000020 and 000040 the search starts at 40, finds it taken,
    // and proposes 50.
    qint64 value = (templates.size() + 1) * 10;
    while (used(value))
        value += 10;
    return QString::number(value);
}

int mainTemplateOf(const TemplateList &templates, int index) {
    // A template with its own list is a main template; only an empty list makes it a reference.
    if (index < 0 || index >= templates.size() || !templates[index].CList.isEmpty())
        return -1;
    for (int i = 0; i < index; ++i)
        if (templates[i].Ident == templates[index].Ident)
            return i;
    return -1;
}

QString shownList(const TemplateList &templates, int index) {
    const int main = mainTemplateOf(templates, index);
    if (main >= 0)
        return templates[main].CList;
    return index >= 0 && index < templates.size() ? templates[index].CList : QString();
}

QStringList linesOf(const QString &text) {
    // "A\r\nB\r\n" splits into A, B and an empty piece, which is dropped below; an empty text
    // gives one empty piece and so no lines at all.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList passwordBlock(const TemplateList &templates, const QList<bool> &checked) {
    QStringList lines;
    for (qsizetype i = 0; i < templates.size(); ++i) {
        if (!checked.value(i))
            continue;
        const T_Password &t = templates[i];
        lines << QStringLiteral("NUMBER(") + t.Number + QLatin1Char(')')
              << QStringLiteral("IDENT(") + t.Ident + QLatin1Char(')') << t.Passw << t.CTime
              << t.CDate << t.Corti;
    }
    return lines;
}

QStringList templateBlock(const TemplateList &templates, const QList<bool> &checked) {
    QStringList lines;
    for (qsizetype i = 0; i < templates.size(); ++i) {
        // A reference adds no IDENT line here; it appears only in the password block.
        if (!checked.value(i) || templates[i].CList.isEmpty())
            continue;
        lines << QStringLiteral("IDENT(") + templates[i].Ident + QLatin1Char(')');
        lines += linesOf(templates[i].CList);
    }
    // The closing line is added even when no template qualifies.
    lines << QStringLiteral("IDENT()");
    return lines;
}

} // namespace dcutemplates
