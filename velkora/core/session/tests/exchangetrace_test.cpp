// The journal beside the exchange monitor: its text read back line by line by the trace reader
// gives the same marks and bytes, and the times since its clock started.
#include "meterlink/traceline.h"
#include "velkora/core/session/exchangetrace.h"

#include <gtest/gtest.h>

namespace {

// Parses a trace's text back into records. The whole text must end in a newline; it is split on
// '\n' and empty pieces, such as the one after the final newline, are skipped. Every other line
// must parse, and a failure prints the line and its fault's description. Lines that fail to parse
// are left out of the result, so a later size assertion fails as well.
QList<TraceLine> readBack(const QByteArray &text) {
    QList<TraceLine> lines;
    EXPECT_TRUE(text.endsWith('\n'));
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        TraceLine::Fault fault{};
        const std::optional<TraceLine> read = TraceLine::parse(QString::fromUtf8(line), &fault);
        EXPECT_TRUE(read) << line.toStdString() << ": " << TraceLine::describe(fault).toStdString();
        if (read)
            lines.append(*read);
    }
    return lines;
}

// Collects the bytes from `from` to `to`, both included, one char each; allBytes(0x80, 0xFF) gives
// 128 bytes.
QByteArray allBytes(int from, int to) {
    QByteArray bytes;
    for (int b = from; b <= to; ++b)
        bytes += char(b);
    return bytes;
}

// One byte string to journal, with the name gtest gives its case.
struct BytesCase {
    const char *name;
    QByteArray bytes;
};

class TraceBytes : public ::testing::TestWithParam<BytesCase> {};

// The same bytes are journalled once as a sent frame and once as a received chunk. Both records
// must read back with their own mark and exactly these bytes, so whatever the journal writes for a
// byte must be undone exactly on reading.
TEST_P(TraceBytes, ReadBackAsTheyWereSentAndReceived) {
    const QByteArray &bytes = GetParam().bytes;
    ExchangeTrace trace;
    trace.frameSent(bytes);
    trace.chunkReceived(bytes);
    const QList<TraceLine> lines = readBack(trace.text());
    ASSERT_EQ(lines.size(), 2) << trace.text().toStdString();
    EXPECT_EQ(lines[0].mark, TraceLine::Mark::Sent);
    EXPECT_EQ(lines[0].bytes, bytes);
    EXPECT_EQ(lines[1].mark, TraceLine::Mark::Received);
    EXPECT_EQ(lines[1].bytes, bytes);
}

// The cases cover every control byte plus 0x7F, the whole high half, CR LF inside one frame, and
// blanks at both ends that a trimming reader would lose. They also cover text already shaped like
// the byte names or holding bare "<", which must not be taken for an escape, and an empty frame,
// which must still give a record.
INSTANTIATE_TEST_SUITE_P(
    Journal, TraceBytes,
    ::testing::Values(BytesCase{"ControlBytes", allBytes(0x00, 0x1F) + "\x7F"},
                      BytesCase{"HighBytes", allBytes(0x80, 0xFF)},
                      BytesCase{"CrLfInsideAFrame",
                                "\x02TIME_(12:30:00)\r\nDATE_(13.12.26)\r\n\x03q"},
                      BytesCase{"LeadingAndTrailingBlanks", "  R1 "},
                      // Text that spells a control byte's name stays text.
                      BytesCase{"NamesSpelledAsText", "<STX>(<CR><LF>)<LT><<ACK>>"},
                      BytesCase{"LessThanSigns", "a<b>c<<\x02<"}, BytesCase{"Nothing", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The clock is injected, so times are exact. The note at 5000 counts as 0, the frame at 5140 as
// 140 ms (140000 µs) and the chunk at 6300 as 1.3 s (1300000 µs).
TEST(ExchangeTrace, TimesCountFromTheFirstRecordAndAgainAfterClear) {
    qint64 now = 5000;
    ExchangeTrace trace([&now] { return now; });
    EXPECT_TRUE(trace.isEmpty());
    trace.note(QStringLiteral("---- 13.12.2026 чтение ----"));
    now += 140;
    trace.frameSent("/?!\r\n");
    now += 1160;
    trace.chunkReceived("/KXM5kx410v6_3\r\n");
    const QList<TraceLine> lines = readBack(trace.text());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].mark, TraceLine::Mark::Note);
    EXPECT_EQ(lines[0].note, QStringLiteral("---- 13.12.2026 чтение ----"));
    EXPECT_EQ(lines[0].sinceUs, 0);
    EXPECT_EQ(lines[1].sinceUs, 140000);
    EXPECT_EQ(lines[2].sinceUs, 1300000);
    // Index 2 is the third record. Its time since the start is shown as seconds with three
    // decimals, its mark is "<", and its CR LF bytes appear by name.
    EXPECT_TRUE(trace.text().split('\n')[2].contains(" +1.300 < /KXM5kx410v6_3<CR><LF>"));

    // After clear the journal is empty, and the first record after it counts as 0 again, although
    // the clock has run on by a further 60 s.
    trace.clear();
    EXPECT_TRUE(trace.isEmpty());
    now += 60000;
    trace.frameSent("\x06"
                    "050\r\n");
    ASSERT_EQ(readBack(trace.text()).size(), 1);
    EXPECT_EQ(readBack(trace.text())[0].sinceUs, 0);
}

// A note of several lines (a port's refusal, a message) stays one line of the trace.
TEST(ExchangeTrace, ANoteWithLineBreaksIsOneLine) {
    ExchangeTrace trace;
    // The note's CR LF is written by name, so the record stays on one line. The reader then
    // returns those names as text, not as bytes.
    trace.note(QStringLiteral("Порт /dev/pts/3\r\nне принял настройки"));
    const QList<TraceLine> lines = readBack(trace.text());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].mark, TraceLine::Mark::Note);
    EXPECT_EQ(lines[0].note, QStringLiteral("Порт /dev/pts/3<CR><LF>не принял настройки"));
}

struct BadLineCase {
    const char *name;
    const char *line;
    TraceLine::Fault fault;
};

class BadTraceLine : public ::testing::TestWithParam<BadLineCase> {};

// The fault is checked exactly, so each line must be refused for the reason given and for no
// other.
TEST_P(BadTraceLine, IsRefusedWithItsReason) {
    TraceLine::Fault fault{};
    EXPECT_FALSE(TraceLine::parse(QString::fromUtf8(GetParam().line), &fault));
    EXPECT_EQ(fault, GetParam().fault);
}

// The lines refused are one lacking the clock time in front, one whose mark is neither of the
// known ones, and bare monitor text. The last holds characters for which the reader finds no
// Windows-1251 form.
INSTANTIATE_TEST_SUITE_P(
    Reader, BadTraceLine,
    ::testing::Values(
        BadLineCase{"NoTime", "+0.140 > /?!<CR><LF>", TraceLine::Fault::NotATraceLine},
        BadLineCase{"UnknownMark", "12:00:00.140 +0.140 * /?!", TraceLine::Fault::NotATraceLine},
        BadLineCase{"MonitorText", ">/?!", TraceLine::Fault::NotATraceLine},
        BadLineCase{"NoWindows1251Form", "12:00:00.140 +0.140 < R1(€€ü)",
                    TraceLine::Fault::NoWindows1251Form}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
