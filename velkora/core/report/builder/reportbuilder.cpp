/*
 * Builds a paged report from a layout file in the Config folder and the meter's answer lines.
 * ReportBuilder::build creates a ReportBuild for one run. The run parses the answers, takes the
 * device address and the transformer ratios from them, and reads the layout's header, which gives
 * page names and the modules to load. It then reads the elements one at a time and places each on
 * the page its Tag names, adding pages as needed. Each module turns its element into a text or
 * shape view. ValueSelection then replaces the text with the element's answers. The host shows a
 * wait box and progress, and can cancel between elements; every return from the run hides the wait
 * box again.
 */
#include "velkora/core/report/builder/reportbuilder.h"

#include "common/description/answerlines.h"
#include "common/pathci.h"
#include "common/safefile.h"
#include "valfmt/valfmt.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/layouts/stream/layoutreader.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/report/builder/pagedecoration.h"
#include "velkora/core/report/builder/ratioscaling.h"
#include "velkora/core/report/builder/reportviewbridge.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

using Code = ReportBuildError::Code;

// More pages than any report has: a layout asking for more is damaged.
constexpr int kMaxPages = 1000;

// The values an element shows, chosen from the answers by its address: the Number-th answer of
// the address (CType 1) or CNumber answers from there (CType 2), scaled and formatted.
class ValueSelection {
public:
    // Holds references only, so it must not outlive the answers, description and ratios it is
    // given.
    ValueSelection(const AnswerLines &answers, const MeterDescription &description,
                   const TransformerRatios &ratios)
        : mAnswers(answers), mDescription(description), mRatios(ratios) {}

    // Nothing when the element has no value to show (another kind, or no Number/CNumber).
    std::optional<QStringList> select(const TLEElement &element, const QString &address,
                                      int cType) const;

private:
    // Gives nothing when the index lies outside the answers or holds an answer of another address.
    std::optional<QString> answerAt(qint64 index, const QString &address) const;

    const AnswerLines &mAnswers;
    const MeterDescription &mDescription;
    const TransformerRatios &mRatios;
};

std::optional<QString> ValueSelection::answerAt(qint64 index, const QString &address) const {
    if (index < 0 || index >= mAnswers.addresses.size() || mAnswers.addresses.at(index) != address)
        return std::nullopt;
    return scaledValue(mAnswers.values.at(index), address, mDescription, mRatios);
}

// Number counts from 1 within the address's answers: if the address first appears at index 5,
// Number 3 selects index 7, and with CType 2 and CNumber 4 indexes 7 to 10.
std::optional<QStringList> ValueSelection::select(const TLEElement &element, const QString &address,
                                                  int cType) const {
    if (cType != 1 && cType != 2)
        return std::nullopt;
    const std::optional<TLEValue> number = element.readProperty(u"Number");
    const std::optional<TLEValue> count = element.readProperty(u"CNumber");
    if (!number || !std::holds_alternative<int>(*number) ||
        (cType == 2 && (!count || !std::holds_alternative<int>(*count))))
        return std::nullopt;
    const qsizetype first = mAnswers.addresses.indexOf(address);
    // An address missing from the answers gives one empty line, so the element shows blank instead
    // of its design text.
    if (first < 0)
        return QStringList{QString()};
    // Computed in 64 bits so a huge Number cannot overflow; a zero or negative Number points
    // before the address's answers and answerAt rejects it.
    const qint64 start = qint64(first) + std::get<int>(*number) - 1;
    if (cType == 1) {
        std::optional<QString> value = answerAt(start, address);
        if (!value)
            return QStringList{QString()};
        // What is shown is read from value after this call, so anything the call leaves in it is
        // shown.
        ReChangeStrData(&element, mDescription, address, *value);
        return QStringList{*value};
    }
    QStringList values;
    // Answers of one address are consecutive: the first index past them ends the list.
    for (qint64 n = 0; n < std::get<int>(*count) && start + n < mAnswers.addresses.size(); ++n)
        if (std::optional<QString> value = answerAt(start + n, address))
            values.append(*value);
    ReChangeListData(&element, mDescription, address, values);
    return values;
}

// One run of the builder over one layout.
class ReportBuild {
public:
    // Used for a single run: run moves the built report out at its end.
    ReportBuild(const QString &home, const QString &meterType, const QString &layoutName,
                ModuleTable &modules, ReportBuildHost &host, const QDateTime &moment);

    ReportBuildResult run(const QStringList &answerLines);

private:
    ReportBuildError fail(Code code, const QString &detail = {});
    std::optional<ReportBuildError> readHeader(LayoutReader &reader);
    std::optional<ReportBuildError> placeElement(TLEElement &element);
    void addPage();
    void convert(TLEElement &element);
    std::optional<ReportView> viewOf(const ElementModule &module, TLEElement &element, int kind);

    const QString mType;
    const QString mPath;
    ModuleTable &mModules;
    ReportBuildHost &mHost;
    const MeterDescription mDescription;
    PageDecoration mDecoration;
    AnswerLines mAnswers;
    TransformerRatios mRatios;
    // Page titles from the layout header, by page number; pages beyond them get a generated title.
    QStringList mPageNames;
    BuiltReport mResult;
};

// The device address stays empty until run finds it in the answers.
ReportBuild::ReportBuild(const QString &home, const QString &meterType, const QString &layoutName,
                         ModuleTable &modules, ReportBuildHost &host, const QDateTime &moment)
    : mType(meterType), mPath(pathci::resolve(home, u"Config/"_s + layoutName + u".rep"_s)),
      mModules(modules), mHost(host),
      mDescription(MeterDescription::ofType(home, meterType)), mDecoration{meterType, {}, moment} {}

// Clears progress and hides the wait box before an error is returned, so no error path leaves the
// box showing.
ReportBuildError ReportBuild::fail(Code code, const QString &detail) {
    mHost.resetProgress(0);
    mHost.hideWaitBox();
    return ReportBuildError{code, mPath, detail};
}

ReportBuildResult ReportBuild::run(const QStringList &answerLines) {
    mHost.showWaitBox(ReportBuilder::kWaitMessage, true);
    // A cancel request left over from an earlier job would otherwise stop this build at its first
    // step.
    mHost.clearCancelRequest();
    mAnswers = parseAnswerLines(answerLines);
    mResult.report.title = u"Отчет параметров "_s + mType;
    const QString identifier = mDescription.text(u"DATA", u"IDEN");
    // The description's DATA IDEN key names the address whose first answer becomes the device
    // address in the header.
    if (const qsizetype at = mAnswers.addresses.indexOf(identifier);
        !identifier.isEmpty() && at >= 0)
        mDecoration.deviceAddress = mAnswers.values.at(at);
    if (!QFileInfo(mPath).isFile()) {
        mHost.hideWaitBox();
        // Returned before any progress is set, so only the wait box needs hiding.
        return ReportBuildError{Code::LayoutMissing, mPath, {}};
    }
    // Computed once, before any element is placed, since every value scaling uses the same ratios.
    mRatios = transformerRatios(mDescription, mAnswers);
    const FileContent read = readFileLimited(mPath, kMaxLayoutFileBytes);
    if (!read.result.ok())
        return fail(Code::LayoutFormat, u"cannot be read: "_s + read.result.describe());
    const QByteArray &data = read.bytes;
    // Progress runs over the layout's bytes and advances to the reader's position after each step.
    mHost.resetProgress(data.size());
    LayoutReader reader(data);
    // The first pass always reads the header, even for data with nothing after it; each later pass
    // reads one element until the data ends. A header and three elements take four passes, and
    // cancel is checked before each one.
    for (bool header = true; header || !reader.atEnd(); header = false) {
        if (mHost.cancelRequested())
            return fail(Code::Cancelled);
        if (header) {
            if (std::optional<ReportBuildError> error = readHeader(reader))
                return *error;
        } else {
            StreamResult<std::unique_ptr<TLEElement>> element = reader.readElement();
            if (!element)
                return fail(Code::LayoutFormat, element.error().message());
            if (std::optional<ReportBuildError> error = placeElement(**element))
                return *error;
        }
        mHost.setProgress(reader.position());
    }
    // The report's info comes from the same values the headers and footers show.
    mResult.report.info = {mType, mDecoration.deviceAddress, mDecoration.moment,
                           mResult.pageTitles};
    mHost.resetProgress(0);
    mHost.hideWaitBox();
    return std::move(mResult);
}

std::optional<ReportBuildError> ReportBuild::readHeader(LayoutReader &reader) {
    StreamResult<std::unique_ptr<TLEObject>> header = reader.readHeader();
    if (!header)
        return fail(Code::LayoutFormat, header.error().message());
    mPageNames = (*header)->pageNames();
    // Load outcomes: Loaded continues, Failed reports the module failures, and FormatError falls
    // through to a layout format error.
    switch (mModules.load((*header)->objectNames(), (*header)->dllNames())) {
    case ModuleTable::Load::Loaded:
        return std::nullopt;
    case ModuleTable::Load::Failed:
        return fail(Code::ModulesNotLoaded, mModules.failures().join(u"; "_s));
    case ModuleTable::Load::FormatError:
        break;
    }
    return fail(Code::LayoutFormat, u"a class without a module file"_s);
}

std::optional<ReportBuildError> ReportBuild::placeElement(TLEElement &element) {
    // Tag is the element's 1-based page number; above 1000 the layout counts as damaged.
    if (element.tag() > kMaxPages)
        return fail(Code::LayoutFormat, u"page %1"_s.arg(element.tag()));
    // Missing pages are added up to the Tag: a first element with Tag 3 creates pages 1 to 3, and
    // convert appends to the newest page.
    while (int(mResult.report.pages.size()) < element.tag())
        addPage();
    // An element before the first page (Tag below 1) has no page to go on.
    if (!mResult.report.pages.empty())
        convert(element);
    return std::nullopt;
}

void ReportBuild::addPage() {
    const int number = int(mResult.report.pages.size()) + 1;
    // Example: with two page names in the header, page 3 is titled "Страница 3".
    const QString title = number <= mPageNames.size() ? mPageNames.at(number - 1)
                                                      : u"Страница "_s + QString::number(number);
    ReportPage page = mDecoration.headedPage(title);
    // The title is recorded in the same order pages are added, so pageTitles matches pages one to
    // one.
    mResult.pageTitles.append(title);
    mDecoration.addFooter(page);
    mResult.report.pages.push_back(std::move(page));
}

void ReportBuild::convert(TLEElement &element) {
    const int index = mModules.find(QString::fromLatin1(element.metaObject()->className()));
    // An element whose class no loaded module handles is left out without an error.
    if (index < 0)
        return;
    const ElementModule &module = mModules.at(index);
    // Saturated: a damaged layout's huge position or size must not overflow here or in the
    // element's module.
    const TLEBounds b = element.bounds();
    // Moves the element below the header: left 100 and top 50 become 120 and 130. The element
    // itself is changed, so viewOf and the module see the moved bounds.
    const TLEBounds moved{saturatedCoordinate(qint64(b.left) + kElementShiftX),
                          saturatedCoordinate(qint64(b.top) + kElementShiftY),
                          saturatedCoordinate(b.width), saturatedCoordinate(b.height)};
    element.setBounds(moved);
    std::optional<ReportView> view = viewOf(module, element, module.getQRType());
    if (!view)
        return;
    const int cType = element.propertyOr<int>(u"CType", 0);
    const std::optional<TLEValue> address = element.readProperty(u"Address");
    const QString *text = address ? std::get_if<QString>(&*address) : nullptr;
    auto *textView = std::get_if<ReportTextView>(&*view);
    // Values are filled only into text views of elements with a non-zero CType and a non-empty
    // Address string; other elements keep what the module produced.
    if (cType != 0 && text && !text->isEmpty() && textView) {
        const ValueSelection selection(mAnswers, mDescription, mRatios);
        if (std::optional<QStringList> lines = selection.select(element, *text, cType))
            textView->lines = module.getQRType() == rkLine ? lines->mid(0, 1) : *lines;
    }
    mResult.report.pages.back().views.push_back(std::move(*view));
}

std::optional<ReportView> ReportBuild::viewOf(const ElementModule &module, TLEElement &element,
                                              int kind) {
    const TLEBounds &b = element.bounds();
    const QRect rect = saturatedRect(b.left, b.top, b.width, b.height);
    // Only line, multi-line and shape kinds produce a view; the bridges let the module fill in the
    // view whose rect is already set.
    if (kind == rkLine || kind == rkLines) {
        ReportTextView view;
        view.rect = rect;
        TextViewBridge bridge(view);
        module.reCreateQR(&element, &bridge);
        return view;
    }
    if (kind == rkShape) {
        ReportShapeView view;
        view.rect = rect;
        ShapeViewBridge bridge(view);
        module.reCreateQR(&element, &bridge);
        return view;
    }
    return std::nullopt;
}

} // namespace

ReportBuildHost::~ReportBuildHost() = default;

// A cancelled build gives an empty message.
QString ReportBuildError::message() const {
    switch (code) {
    case Code::LayoutMissing:
        return u"ERR310\r\nФайл конфигурации отчета не найден!\r\n"_s + path;
    case Code::LayoutFormat:
        return u"ERR320\r\nНеверный формат файла конфигурации!\r\n"_s + path +
               (detail.isEmpty() ? QString() : u"\r\n"_s + detail);
    case Code::ModulesNotLoaded:
        return ModuleTable::loadFailureMessage(detail);
    case Code::Cancelled:
        break;
    }
    return {};
}

ReportBuilder::ReportBuilder(QString homeFolder, ModuleTable &modules, ReportBuildHost &host,
                             Clock clock)
    : mHome(std::move(homeFolder)), mModules(modules), mHost(host), mClock(std::move(clock)) {}

// An empty layout name means the layout is named after the meter type. The clock is read once per
// build, so every footer of a report shows the same moment.
ReportBuildResult ReportBuilder::build(const QString &meterType, const QStringList &answerLines,
                                       const QString &layoutName) {
    return ReportBuild(mHome, meterType, layoutName.isEmpty() ? meterType : layoutName, mModules,
                       mHost, mClock())
        .run(answerLines);
}

// A report with one headed page titled "Страница 1" and no layout elements or device address,
// stamped with the current clock time.
BuiltReport ReportBuilder::emptyReport(const QString &meterType) const {
    const PageDecoration decoration{meterType, {}, mClock()};
    BuiltReport result;
    result.report.title = u"Отчет параметров "_s + meterType;
    const QString title = u"Страница 1"_s;
    ReportPage page = decoration.headedPage(title);
    decoration.addFooter(page);
    result.report.pages.push_back(std::move(page));
    result.pageTitles.append(title);
    result.report.info = {meterType, {}, decoration.moment, result.pageTitles};
    return result;
}
