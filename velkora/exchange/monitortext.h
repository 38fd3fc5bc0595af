#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The exchange monitor's content: the exact bytes it was given (frames, received chunks, the
// monitor's own marks and session lines) and the text it shows for them, with a map from every
// shown character back to its bytes. The bytes are never re-encoded from the text, so saving and
// the detail view give what went over the line whatever the view.
//
// Two views of the same bytes. Readable (the default): Windows-1251 text, control bytes by name
// in angle brackets (`<STX>`, `<ETX>`, `<ACK>`, as the line trace writes them). OEM: the
// terminal manner of the first monitor, control bytes as the OEM glyphs and 0x80..0xFF as code
// page 866. In both a CR LF pair is a line break.
class MonitorText {
public:
    enum class View { Readable, Oem };

    // What the shown text must do to follow an append: remove `removeChars` characters at its
    // end (a CR shown alone becomes half of a line break), then append `text`.
    struct Change {
        qsizetype removeChars = 0;
        QString text;
    };

    explicit MonitorText(View view = View::Readable) : mView(view) {}

    Change append(QByteArrayView bytes);
    void clear();

    View view() const { return mView; }
    // Switches the view; the whole text to show instead of the old one.
    QString setView(View view);

    const QByteArray &bytes() const { return mBytes; }
    qsizetype shownLength() const { return mShownLength; }
    // True when the bytes end inside a line (not after a line break, and not empty).
    bool endsInsideLine() const;
    // The bytes of the shown characters [from, to); a character inside a name (`<STX>`) stands
    // for its whole byte. Empty when the range is empty or outside the text.
    QByteArray bytesOf(qsizetype from, qsizetype to) const;

    // How one unit (a byte, or a CR LF pair) is shown in `view`.
    static QString shownUnit(QByteArrayView unit, View view);

private:
    void addUnit(QByteArrayView unit, QString &text);
    // The unit holding shown character `position` (its index in mUnitChar).
    qsizetype unitAt(qsizetype position) const;

    View mView;
    QByteArray mBytes;
    // Per unit: where its shown text and its bytes begin. A unit ends where the next begins.
    QList<qsizetype> mUnitChar;
    QList<qsizetype> mUnitByte;
    qsizetype mShownLength = 0;
};
