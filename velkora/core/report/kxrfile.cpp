/*
 * Reads and writes the saved-report file. encode serialises a Report through QDataStream into a
 * payload, then puts in front of it the signature, the format version, the payload size and the
 * payload's CRC-32. decode checks those header fields in turn and hands the payload to
 * PayloadReader. PayloadReader walks the title, the pages, the views and, from version 2, the
 * ReportInfo, and refuses any count or value outside the limits below. ViewWriter and writeInfo on
 * one side and the PayloadReader methods on the other must keep the same field order and types,
 * because nothing in the payload names its fields. save and load only add file access around
 * encode and decode.
 */
#include "velkora/core/report/kxrfile.h"

#include "common/safefile.h"

#include "velkora/core/report/savebytes.h"

#include <QDataStream>

#include <optional>
#include <QFile>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr char kSignature[4] = {'K', 'X', 'R', '\x1A'};
// With 4 signature bytes, a 2-byte version and two 4-byte values, the header is 14 bytes, so the
// payload starts at byte 14.
constexpr int kHeaderSize = 4 + 2 + 4 + 4; // signature, version, payload size, CRC-32
// Writer and reader both fix the payload stream to this version, so the encoding of strings and
// numbers does not follow the running Qt's default.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// Limits no report reaches; a count beyond them is a damaged file, not an allocation.
constexpr quint32 kMaxPages = 10000;
constexpr quint32 kMaxViews = 100000;
constexpr quint32 kMaxLines = 100000;
constexpr qint32 kMaxSheet = 100000; // tenths of a millimetre: a sheet of 10 m

// Tag byte written before each view; the reader refuses any other value.
enum ViewKind : quint8 { TextKind = 1, LineKind = 2, ShapeKind = 3 };

// Table-driven CRC-32 over the payload: the 256-entry table is built once, on the first call, and
// each byte then costs one lookup and one shift.
quint32 crc32(QByteArrayView bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starts from all ones and inverts at the end, so an empty payload gives 0xFFFFFFFF ^
    // 0xFFFFFFFF = 0.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Writes left, top, width and height, each saturated to ±kMaxReportCoordinate. For example,
// QRect(10, 20, 30, 40) has right() 39, so 39 - 10 + 1 = 30 is written as the width.
void writeRect(QDataStream &out, const QRect &rect) {
    // From the edges in 64 bits: QRect::width() overflows on a rectangle spanning the int range.
    out << qint32(saturatedCoordinate(rect.left())) << qint32(saturatedCoordinate(rect.top()))
        << qint32(saturatedCoordinate(qint64(rect.right()) - rect.left() + 1))
        << qint32(saturatedCoordinate(qint64(rect.bottom()) - rect.top() + 1));
}

// The bounds are inclusive: -1000000 and 1000000 pass, 1000001 does not.
bool isCoordinate(qint32 value) {
    return value >= -kMaxReportCoordinate && value <= kMaxReportCoordinate;
}

// Nothing when a value lies beyond any report (kMaxReportCoordinate).
std::optional<QRect> readRect(QDataStream &in) {
    // On a failed stream the values stay 0 and pass the check; the caller's later ok() test
    // catches that failure.
    qint32 x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    if (!isCoordinate(x) || !isCoordinate(y) || !isCoordinate(w) || !isCoordinate(h))
        return std::nullopt;
    return QRect(x, y, w, h);
}

// Visitor for std::visit: writes the kind tag, the rectangle, and then only the fields its view
// kind holds, in the order PayloadReader::text and shape read them.
struct ViewWriter {
    QDataStream &out;

    void operator()(const ReportTextView &v) const {
        out << quint8(TextKind);
        writeRect(out, v.rect);
        out << quint32(v.lines.size());
        for (const QString &line : v.lines)
            out << line;
        // The size goes out as a double and the alignment as one byte, the same types the reader
        // reads them into.
        out << v.font.name << v.font.size << quint32(v.font.color) << qint32(v.font.style)
            << qint32(v.font.charset) << quint8(v.alignment) << v.wordWrap << v.autoSize;
    }
    void operator()(const ReportLineView &v) const {
        out << quint8(LineKind);
        writeRect(out, v.rect);
    }
    void operator()(const ReportShapeView &v) const {
        out << quint8(ShapeKind);
        writeRect(out, v.rect);
        out << quint8(v.shape) << quint32(v.fill) << quint32(v.frame) << qint32(v.frameWidth);
    }
};

// Since version 2, after the pages: what the report is of. The moment is local time in ISO 8601
// with milliseconds, empty when unknown.
void writeInfo(QDataStream &out, const ReportInfo &info) {
    // An invalid moment is written as an empty string, which the reader turns back into an invalid
    // QDateTime.
    out << info.meterType << info.identifier
        << (info.moment.isValid() ? info.moment.toString(Qt::ISODateWithMs) : QString())
        << quint32(info.pageTitles.size());
    for (const QString &title : info.pageTitles)
        out << title;
}

// Reads what the writer of `version` wrote; false at the first value no report has.
class PayloadReader {
public:
    PayloadReader(QDataStream &in, quint16 version) : mIn(in), mVersion(version) {}

    bool report(Report &report);

private:
    bool page(ReportPage &page);
    bool view(std::vector<ReportView> &views);
    bool text(ReportTextView &view);
    bool shape(ReportShapeView &view);
    bool info(ReportInfo &info);
    bool ok() const { return mIn.status() == QDataStream::Ok; }

    QDataStream &mIn;
    quint16 mVersion;
};

// The page count is checked before resize, so a damaged count costs at most kMaxPages default
// pages. A version 1 payload ends after the pages and keeps a default ReportInfo.
bool PayloadReader::report(Report &report) {
    quint32 pages = 0;
    mIn >> report.title >> pages;
    if (!ok() || pages > kMaxPages)
        return false;
    report.pages.resize(pages);
    for (ReportPage &p : report.pages)
        if (!page(p))
            return false;
    return mVersion < 2 || info(report.info);
}

// An empty moment leaves info.moment invalid; a non-empty one that does not parse fails the whole
// file. The title count shares the page limit.
bool PayloadReader::info(ReportInfo &info) {
    QString moment;
    quint32 titles = 0;
    mIn >> info.meterType >> info.identifier >> moment >> titles;
    if (!ok() || titles > kMaxPages)
        return false;
    if (!moment.isEmpty()) {
        info.moment = QDateTime::fromString(moment, Qt::ISODateWithMs);
        if (!info.moment.isValid())
            return false;
    }
    // The loop stops at the first stream error, so a damaged count does not keep appending empty
    // titles; the final ok() reports that failure.
    for (quint32 i = 0; i < titles && ok(); ++i) {
        QString title;
        mIn >> title;
        info.pageTitles.append(title);
    }
    return ok();
}

// Paper code and bin are taken as they come. The orientation must be Portrait or Landscape, and
// width and height must lie in 1..kMaxSheet.
bool PayloadReader::page(ReportPage &page) {
    qint32 paper = 0, width = 0, height = 0, bin = 0;
    quint8 orientation = 0;
    quint32 views = 0;
    mIn >> paper >> width >> height >> bin >> orientation >> views;
    if (!ok() || orientation > ReportPage::Landscape || width <= 0 || height <= 0 ||
        width > kMaxSheet || height > kMaxSheet || views > kMaxViews)
        return false;
    page.paperSize = paper;
    page.width = width;
    page.height = height;
    page.bin = bin;
    page.orientation = ReportPage::Orientation(orientation);
    for (quint32 i = 0; i < views; ++i)
        if (!view(page.views))
            return false;
    return true;
}

// The rectangle is read before the kind is checked, so an unknown kind fails only after it. Each
// view is pushed first and then filled in place through views.back().
bool PayloadReader::view(std::vector<ReportView> &views) {
    quint8 kind = 0;
    mIn >> kind;
    const std::optional<QRect> read = readRect(mIn);
    if (!read)
        return false;
    const QRect rect = *read;
    switch (kind) {
    case TextKind: {
        ReportTextView text;
        text.rect = rect;
        views.push_back(text);
        return this->text(std::get<ReportTextView>(views.back()));
    }
    case LineKind:
        views.push_back(ReportLineView{rect});
        return ok();
    case ShapeKind: {
        ReportShapeView shape;
        shape.rect = rect;
        views.push_back(shape);
        return this->shape(std::get<ReportShapeView>(views.back()));
    }
    default:
        return false;
    }
}

// The line count is checked before the loop. The font fields are then read whatever the lines
// gave, and the view is judged once at the end.
bool PayloadReader::text(ReportTextView &view) {
    quint32 lines = 0;
    mIn >> lines;
    if (!ok() || lines > kMaxLines)
        return false;
    for (quint32 i = 0; i < lines && ok(); ++i) {
        QString line;
        mIn >> line;
        view.lines.append(line);
    }
    quint32 colour = 0;
    qint32 style = 0, charset = 0;
    quint8 alignment = 0;
    mIn >> view.font.name >> view.font.size >> colour >> style >> charset >> alignment >>
        view.wordWrap >> view.autoSize;
    view.font.color = colour;
    view.font.style = style;
    view.font.charset = charset;
    view.alignment = ReportAlignment(alignment);
    // The alignment must be 0 to 2 and the size strictly between 0 and 1000; a NaN size fails both
    // comparisons and is refused.
    return ok() && alignment <= quint8(ReportAlignment::Center) && view.font.size > 0 &&
           view.font.size < 1000;
}

bool PayloadReader::shape(ReportShapeView &view) {
    quint8 shape = 0;
    quint32 fill = 0, frame = 0;
    qint32 width = 0;
    mIn >> shape >> fill >> frame >> width;
    view.shape = ReportShapeView::Shape(shape);
    view.fill = fill;
    view.frame = frame;
    view.frameWidth = width;
    // Only the shape code is checked; fill, frame and frame width take any value.
    return ok() && shape <= ReportShapeView::Ellipse;
}

} // namespace

namespace kxr {

// An out-of-range Error value falls past the switch and gives an empty string.
QString errorText(Error error) {
    switch (error) {
    case Error::CannotOpen:
        return u"cannot be read"_s;
    case Error::NotAReport:
        return u"not a saved report"_s;
    case Error::NewerVersion:
        return u"written by a newer version"_s;
    case Error::Damaged:
        return u"damaged"_s;
    case Error::CannotWrite:
        return u"cannot be written"_s;
    }
    return {};
}

// The payload is built in its own scope, so its stream is finished before the size and CRC are
// taken. The header is then appended after the signature with a default-version stream, which
// decode reads the same way.
QByteArray encode(const Report &report, quint16 version) {
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << report.title << quint32(report.pages.size());
        for (const ReportPage &page : report.pages) {
            out << qint32(page.paperSize) << qint32(page.width) << qint32(page.height)
                << qint32(page.bin) << quint8(page.orientation) << quint32(page.views.size());
            for (const ReportView &view : page.views)
                std::visit(ViewWriter{out}, view);
        }
        // Versions below 2 leave out ReportInfo, and the reader of such a version does not look
        // for it.
        if (version >= 2)
            writeInfo(out, report.info);
    }
    QByteArray file(kSignature, sizeof kSignature);
    QDataStream header(&file, QIODevice::Append);
    header << version << quint32(payload.size()) << crc32(payload);
    return file + payload;
}

// The checks run in this order: signature (NotAReport), at least 14 bytes (Damaged), version above
// kVersion (NewerVersion), then version 0, size and CRC (Damaged). So a 10-byte input with the
// signature is Damaged, and one without it is NotAReport.
std::variant<Report, Error> decode(const QByteArray &bytes) {
    if (!bytes.startsWith(QByteArrayView(kSignature, sizeof kSignature)))
        return Error::NotAReport;
    if (bytes.size() < kHeaderSize)
        return Error::Damaged;
    QDataStream header(bytes.mid(sizeof kSignature, kHeaderSize - sizeof kSignature));
    quint16 version = 0;
    quint32 size = 0, crc = 0;
    header >> version >> size >> crc;
    if (version > kVersion)
        return Error::NewerVersion;
    // The stored size must equal every byte after the header, so trailing bytes also make the file
    // Damaged.
    const QByteArray payload = bytes.mid(kHeaderSize);
    if (version == 0 || quint32(payload.size()) != size || crc32(payload) != crc)
        return Error::Damaged;
    QDataStream in(payload);
    in.setVersion(kStreamVersion);
    Report report;
    // The reader must use up the payload exactly; bytes left over after a valid report make it
    // Damaged as well.
    if (!PayloadReader(in, version).report(report) || !in.atEnd())
        return Error::Damaged;
    return report;
}

// Always writes the current version; any saveBytes result other than Done becomes CannotWrite.
std::optional<Error> save(const Report &report, const QString &path) {
    if (saveBytes(path, encode(report)) != ExportResult::Done)
        return Error::CannotWrite;
    return std::nullopt;
}

// Any failure readFileLimited reports becomes CannotOpen; only bytes it read successfully reach
// decode.
std::variant<Report, Error> load(const QString &path) {
    // A pipe or a device is refused unopened; a file beyond the limit unread.
    const FileContent read = readFileLimited(path, kMaxFileBytes);
    if (!read.result.ok())
        return Error::CannotOpen;
    return decode(read.bytes);
}

} // namespace kxr
