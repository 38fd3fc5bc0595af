/*
 * Writes a report as RTF in code page 1251, with every page as a section and every non-empty text
 * view as an absolutely placed frame. The body is built first because writing frames fills
 * RtfTables with fonts and colours; the header and tables are written only after that. Each
 * escaped() call may clear one shared flag when a character has no Windows-1251 byte. exportRtf
 * then refuses to save; otherwise saveBytes writes the whole document.
 */
#include "velkora/core/report/reportexport.h"

#include "common/cp1251.h"
#include "velkora/core/report/savebytes.h"

#include <QList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One report unit is 1440 / 96 = 15 twips, so 100 units become 1500 twips.
constexpr double kTwipsPerUnit = 15; // 1440 twips an inch, 96 report units an inch

int twips(double units) {
    return int(std::lround(units * kTwipsPerUnit));
}

// The fonts and colours of a document, numbered in the order they are first used.
class RtfTables {
public:
    // Font indices start at 0 and match \f. Colour indices add 1 because entry 0 of \colortbl is
    // the empty default. Alpha is masked off, so colours that differ only in alpha share one
    // entry.
    int font(const QString &name) { return indexOf(mFonts, name); }
    int colour(QRgb rgb) { return indexOf(mColours, rgb & 0xFFFFFF) + 1; } // 0: the default

    QByteArray text(bool *encodable) const;

private:
    // A value not yet present is appended, so indices follow the order of first use and never
    // change once given.
    template <class T> static int indexOf(QList<T> &list, const T &value) {
        qsizetype index = list.indexOf(value);
        if (index < 0) {
            index = list.size();
            list.append(value);
        }
        return int(index);
    }

    QStringList mFonts;
    QList<QRgb> mColours;
};

// `text` as RTF: ASCII as it is, the RTF specials escaped, everything else as its Windows-1251
// byte. False in `encodable` when a character has no Windows-1251 form.
QByteArray escaped(const QString &text, bool *encodable) {
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters below 0x20 other than tab match no branch and are left out without
        // clearing the flag.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            const std::optional<QByteArray> byte = cp1251::encode(QStringView(&c, 1));
            // The character is dropped and the flag is cleared. Nothing here sets it back to true.
            if (!byte) {
                *encodable = false;
                continue;
            }
            out += "\\'" + byte->toHex();
        }
    }
    return out;
}

// The lone ";" after \colortbl is the default entry 0 that colour() counts past.
QByteArray RtfTables::text(bool *encodable) const {
    QByteArray out = "{\\fonttbl";
    for (qsizetype i = 0; i < mFonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 " +
               escaped(mFonts.at(i), encodable) + ";}";
    out += "}\r\n{\\colortbl;";
    for (QRgb rgb : mColours)
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
               QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) + ";";
    return out + "}\r\n";
}

QByteArray alignmentWord(ReportAlignment alignment) {
    switch (alignment) {
    case ReportAlignment::Right:
        return "\\qr";
    case ReportAlignment::Center:
        return "\\qc";
    case ReportAlignment::Left:
        break;
    }
    return "\\ql";
}

QByteArray styleWords(int style) {
    QByteArray out;
    if (style & ReportFont::Bold)
        out += "\\b";
    if (style & ReportFont::Italic)
        out += "\\i";
    if (style & ReportFont::Underline)
        out += "\\ul";
    if (style & ReportFont::StrikeOut)
        out += "\\strike";
    return out;
}

// A view whose lines are all empty gets no frame and adds no font or colour entries.
bool hasText(const ReportTextView &view) {
    for (const QString &line : view.lines)
        if (!line.isEmpty())
            return true;
    return false;
}

// One text view as a frame placed on the page, no wider than the rest of the sheet.
QByteArray frame(const ReportTextView &view, int pageWidth, double scaleX, double scaleY,
                 RtfTables &tables, bool *encodable) {
    // Only the width is scaled by scaleX; x stays as it is. The width is capped at the room left
    // on the sheet and is at least 1 twip. For example, x 100, width 300 and scaleX 1.3 give
    // \posx1500 and \absw5850.
    const int left = twips(view.rect.x());
    const int width = std::max(1, std::min(twips(view.rect.width() * scaleX), pageWidth - left));
    QByteArray out =
        "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(left) + "\\posy" +
        QByteArray::number(twips(view.rect.y() * scaleY)) + "\\absw" + QByteArray::number(width) +
        alignmentWord(view.alignment) + "\\f" + QByteArray::number(tables.font(view.font.name)) +
        "\\fs" + QByteArray::number(std::lround(view.font.size * 2)) + "\\cf" +
        QByteArray::number(tables.colour(view.font.color)) + styleWords(view.font.style) + " ";
    for (qsizetype i = 0; i < view.lines.size(); ++i) {
        // The view's lines stay within one paragraph, separated by \line.
        if (i > 0)
            out += "\\line ";
        out += escaped(view.lines.at(i), encodable);
    }
    return out + "\\par}\r\n";
}

QByteArray section(const ReportPage &page) {
    const QSize units = page.sizeInUnits();
    // Each section gives the page size in twips and zero margins, so \posx and \posy measure from
    // the sheet's edge.
    return "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(units.width())) + "\\pghsxn" +
           QByteArray::number(twips(units.height())) +
           (page.orientation == ReportPage::Landscape ? "\\lndscpsxn" : "") +
           "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\r\n";
}

} // namespace

QByteArray rtfDocument(const Report &report, double scaleX, double scaleY, bool *encodable) {
    bool ok = true;
    RtfTables tables;
    QByteArray body;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        // \sect separates pages, so it comes only before the second and later pages.
        if (p > 0)
            body += "\\sect\r\n";
        const ReportPage &page = report.pages[p];
        body += section(page);
        const int pageWidth = twips(page.sizeInUnits().width());
        for (const ReportView &view : page.views)
            if (const auto *text = std::get_if<ReportTextView>(&view); text && hasText(*text))
                body += frame(*text, pageWidth, scaleX, scaleY, tables, &ok);
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\r\n";
    out += tables.text(&ok);
    out += "{\\info{\\title " + escaped(report.title, &ok) + "}}\r\n";
    out += body + "}\r\n";
    // `encodable` may be null when the caller does not need the flag.
    if (encodable)
        *encodable = ok;
    return out;
}

ExportResult exportRtf(const Report &report, const QString &path, double scaleX, double scaleY) {
    bool encodable = true;
    const QByteArray document = rtfDocument(report, scaleX, scaleY, &encodable);
    if (!encodable)
        return ExportResult::Unencodable;
    return saveBytes(path, document);
}
