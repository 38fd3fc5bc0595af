/*
 * Builds a programming form from a layout and moves values between its editors and request or
 * answer lines. open reads and loads the layout; place spreads its elements over pages and records
 * the governing check boxes. Each box's Checked notify signal is connected to boxToggled, which
 * enables or disables the elements on the box's page whose ParentCB names it. gather asks each
 * governed element's module for lines and notes which lines each ticked box gave; checkAgainstFile
 * and writeSummary read those ranges. fill hands answer values back to the same editors. mLayout,
 * mPages and mBoxes are set together by open and cleared together on failure and in the
 * destructor.
 */
#include "velkora/core/programming/programeditor.h"

#include "common/description/answerlines.h"
#include "common/description/meterdescription.h"
#include "common/metertypename.h"
#include "common/pathci.h"
#include "common/safefile.h"
#include "velkora/core/layouts/loader/layoutloading.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/programming/programfile.h"
#include "velkora/core/programming/programmessages.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QWidget>

namespace {

// CType of a governing check box; every other element is disabled when placed and only its box's
// tick enables it.
constexpr int kGoverningBox = 3;
// The property ticked and unticked; its notify signal is the toggle followed by boxToggled.
const char *const kChecked = "Checked";

QString parentOf(const TLEElement *element) {
    return element->propertyOr<QString>(u"ParentCB", QString());
}

// An invalid method when the class has no Checked property or the property has no notify signal;
// followBox then connects nothing, and ticking that box never enables its editors.
QMetaMethod toggleSignal(const QObject *box) {
    const QMetaObject *meta = box->metaObject();
    const int index = meta->indexOfProperty(kChecked);
    return index < 0 ? QMetaMethod() : meta->property(index).notifySignal();
}

// Numbers in order as runs: "1-3, 5".
QString runsOf(const QList<int> &numbers) {
    // Trace for 1, 2, 3, 5: at i=0, j moves to 2 and gives "1-3"; at i=3, j stays and gives "5".
    // Repeated numbers are not consecutive, so 1, 1 gives "1, 1"; an empty list gives an empty
    // text.
    QStringList runs;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        runs.append(j == i
                        ? QString::number(numbers.at(i))
                        : QString::number(numbers.at(i)) + u'-' + QString::number(numbers.at(j)));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

// The number a parameter address carries after its box's address ("GRF07" after "GRF": 7).
int numberAfter(const QString &address, const QString &boxAddress) {
    // A rest that is no number, or an address no longer than the box's, gives 0.
    bool ok = false;
    const int number = address.mid(boxAddress.size()).toInt(&ok);
    return ok ? number : 0;
}

} // namespace

ProgramEditor::ProgramEditor(QString home, ModuleTable &modules, int accessLevel, QObject *parent)
    : QObject(parent), mHome(std::move(home)), mModules(modules), mAccessLevel(accessLevel) {}

// The raw pointers in mBoxes and mPages are dropped first, then the elements the layout owns are
// freed here in the body, while the editor is still whole.
ProgramEditor::~ProgramEditor() {
    mBoxes.clear();
    mPages.clear();
    mLayout.elements.clear();
}

QString ProgramEditor::layoutPath(const QString &home, const QString &type) {
    return pathci::resolve(home, QStringLiteral("Config/") + type + QStringLiteral(".mtr"));
}

std::optional<QString> ProgramEditor::open(const QString &type, const PageMaker &makePage) {
    const QString path = layoutPath(mHome, type);
    // A type that is no plain name would reach files outside Config: no such layout.
    if (!metertypename::isPlain(type) || !QFileInfo(path).isFile())
        return programmessages::layoutMissing(path);
    // A file above kMaxLayoutFileBytes, or one that cannot be read, gives the same message as a
    // layout that does not load.
    const FileContent read = readFileLimited(path, kMaxLayoutFileBytes);
    if (!read.result.ok())
        return programmessages::formNotLoaded();
    const QByteArray &data = read.bytes;
    StreamResult<Layout> layout = loadLayout(data, mModules);
    if (!layout) {
        if (layout.error().kind == StreamError::Kind::ModulesNotLoaded)
            return ModuleTable::loadFailureMessage(layout.error().detail);
        return programmessages::formNotLoaded();
    }
    // place reads mLayout, so the layout and type are stored before it runs; on failure all four
    // are reset, and an empty type means no form is open.
    mLayout = std::move(*layout);
    mType = type;
    if (std::optional<QString> failure = place(makePage)) {
        mBoxes.clear();
        mPages.clear();
        mLayout = {};
        mType.clear();
        return failure;
    }
    return std::nullopt;
}

std::optional<QString> ProgramEditor::place(const PageMaker &makePage) {
    // Pages are made as element tags require them: tags 1 and 3 make pages 1, 2 and 3, page 2 left
    // empty. Its caption is the page name of that number, or empty when the header has fewer
    // names. An element goes onto the last page made so far.
    const QStringList captions = mLayout.header->pageNames();
    QList<QWidget *> containers;
    for (const std::unique_ptr<TLEElement> &owned : mLayout.elements) {
        TLEElement *element = owned.get();
        // A page number below 1 names no page the element could be placed on.
        if (element->tag() < 1)
            return programmessages::formNotLoaded();
        while (mPages.size() < element->tag()) {
            const int number = int(mPages.size()) + 1;
            const QString caption = captions.value(number - 1);
            mPages.append(Page{number, caption, {}});
            containers.append(makePage ? makePage(number, caption) : nullptr);
        }
        Page &page = mPages.last();
        page.elements.append(element);
        if (QWidget *container = containers.last()) {
            element->setParent(container);
            element->show();
        }
        // Written on every element, boxes and editors alike.
        element->writeProperty(u"Active", 1);
        if (element->propertyOr<int>(u"CType", 0) == kGoverningBox)
            placeBox(element, page.number);
        else
            element->setEnabled(false);
    }
    return std::nullopt;
}

void ProgramEditor::placeBox(TLEElement *element, int page) {
    // Unticked before followBox connects it, so this untick does not reach boxToggled.
    element->setProperty(kChecked, false);
    followBox(element);
    mBoxes.append(Box{element, page});
    // A box without Acces counts as class 1 and is disabled above access level 1; mayTick applies
    // the same rule.
    if (element->propertyOr<int>(u"Acces", 1) == 1 && mAccessLevel > 1)
        element->setEnabled(false);
}

void ProgramEditor::followBox(TLEElement *box) {
    const QMetaMethod signal = toggleSignal(box);
    const int slot = metaObject()->indexOfSlot("boxToggled()");
    if (signal.isValid())
        connect(box, signal, this, metaObject()->method(slot));
}

// Enables each governed editor to match the sender's tick, whether the tick came from a click or
// from setTicked.
void ProgramEditor::boxToggled() {
    auto *element = qobject_cast<TLEElement *>(sender());
    for (const Box &box : std::as_const(mBoxes))
        if (box.element == element)
            for (TLEElement *editor : governedBy(box))
                editor->setEnabled(isTicked(element));
}

// Only the box's own page is searched, so an element whose ParentCB names a box on another page is
// never governed by it.
QList<TLEElement *> ProgramEditor::governedBy(const Box &box) const {
    QList<TLEElement *> governed;
    const QString name = box.element->objectName();
    for (TLEElement *element : mPages.at(box.page - 1).elements)
        if (element != box.element && parentOf(element) == name)
            governed.append(element);
    return governed;
}

TLEElement *ProgramEditor::box(const QString &name) const {
    for (const Box &box : mBoxes)
        if (box.element->objectName() == name)
            return box.element;
    return nullptr;
}

bool ProgramEditor::isTicked(const TLEElement *box) const {
    return box->property(kChecked).toBool();
}

void ProgramEditor::setTicked(TLEElement *box, bool ticked) {
    box->setProperty(kChecked, ticked);
}

// -1 when the element's class is not in the module table; callers skip such elements.
int ProgramEditor::moduleOf(const TLEElement *element) const {
    return mModules.find(QString::fromLatin1(element->metaObject()->className()));
}

// Nothing when the property is missing or does not hold a string.
std::optional<QString> ProgramEditor::addressOf(const TLEElement *box) const {
    const std::optional<TLEValue> value = box->readProperty(u"Address");
    const QString *address = value ? std::get_if<QString>(&*value) : nullptr;
    return address ? std::optional<QString>(*address) : std::nullopt;
}

// With save clear, only ticked boxes are gathered and the first refusing element ends the
// gathering, dropping all lines. With save set, every box is gathered, refusals are ignored and no
// boxes or clock lines are recorded.
ProgramEditor::Gathering ProgramEditor::gather(bool save) {
    Gathering result;
    for (const Box &box : std::as_const(mBoxes)) {
        if (!save && !isTicked(box.element))
            continue;
        const std::optional<QString> address = addressOf(box.element);
        // A box without an Address ends the gathering with the message, discarding lines already
        // gathered.
        if (!address) {
            result = Gathering{false, {}, nullptr, 0, programmessages::noAddress()};
            return result;
        }
        const QString prefix = *address + QLatin1Char('(');
        BoxLines lines{box.element, *address, result.lines.size(), 0, false};
        int editors = 0;
        int clocks = 0;
        for (TLEElement *element : governedBy(box)) {
            const int module = moduleOf(element);
            if (module < 0)
                continue;
            const qsizetype before = result.lines.size();
            // The module appends its element's lines, each starting with prefix and ending with
            // ")", to result.lines.
            const bool given = mModules.at(module).getData(prefix, QStringLiteral(")"), element,
                                                           result.lines, save);
            if (!given && !save)
                return Gathering{false, {}, element, box.page, {}};
            // Elements of a module that gives no data are not counted as editors.
            if (!mModules.at(module).givesData())
                continue;
            ++editors;
            // Every line this editor appended is marked as a clock line.
            if (!save && followsClock(element)) {
                ++clocks;
                const bool date = element->propertyOr<int>(u"TimeDate", 0) == 1;
                for (qsizetype i = before; i < result.lines.size(); ++i)
                    result.clock.append(ClockLine{i, date});
            }
        }
        if (save)
            continue;
        // Example: a box with two editors, both following the clock, gets fromClock true; if only
        // one follows it, false.
        lines.count = result.lines.size() - lines.first;
        lines.fromClock = editors > 0 && clocks == editors;
        lines.editors = editors;
        result.boxes.append(lines);
    }
    return result;
}

bool ProgramEditor::followsClock(const TLEElement *element) {
    return element->propertyOr<bool>(u"System", false);
}

// Addresses are matched with startsWith, so the box address "GRF" takes GRF01, GRF02 and any other
// address that begins with those letters.
void ProgramEditor::fill(const QStringList &answerLines, Source source) {
    const AnswerLines parsed = parseAnswerLines(answerLines);
    for (const Box &box : std::as_const(mBoxes)) {
        const std::optional<QString> address = addressOf(box.element);
        if (!address)
            continue;
        QStringList values;
        QStringList addresses;
        for (qsizetype i = 0; i < parsed.addresses.size(); ++i)
            if (parsed.addresses.at(i).startsWith(*address)) {
                values.append(parsed.values.at(i));
                addresses.append(parsed.addresses.at(i));
            }
        // Every editor of the box takes what it needs from the front of the same values.
        for (TLEElement *element : governedBy(box)) {
            const int module = moduleOf(element);
            // Elements of no known module are skipped, as are clock editors when the values come
            // from the meter.
            if (module < 0 || (source == Source::Meter && followsClock(element)))
                continue;
            // The values still in the list are the last ones: their addresses with them.
            element->writeProperty(u"Addresses", addresses.mid(addresses.size() - values.size()));
            mModules.at(module).setData(element, values);
        }
    }
}

// Levels 0 and 1 may tick any box; above them only boxes whose Acces is set to something other
// than 1.
bool ProgramEditor::mayTick(const TLEElement *box) const {
    return mAccessLevel <= 1 || box->propertyOr<int>(u"Acces", 1) != 1;
}

// No caption gives the address alone ("TIME_"); no address gives the caption with empty brackets.
QString ProgramEditor::boxTitle(const TLEElement *box) const {
    const QString caption = box->propertyOr<QString>(u"Caption", QString());
    const QString address = addressOf(box).value_or(QString());
    return caption.isEmpty() ? address : caption + QStringLiteral(" (") + address + u')';
}

// Names matching no box are ignored, and boxes not named keep their tick: nothing is unticked
// here.
QStringList ProgramEditor::tickByNames(const QStringList &names) {
    QStringList kept;
    for (const Box &box : std::as_const(mBoxes)) {
        if (!names.contains(box.element->objectName()))
            continue;
        if (mayTick(box.element))
            setTicked(box.element, true);
        else
            kept.append(boxTitle(box.element));
    }
    return kept;
}

// A box with an empty address matches no file line. Example: file lines GRF01, GRF05 against
// written GRF01, GRF02 give the message, as does a box that wrote lines the file has none for.
std::optional<QString> ProgramEditor::checkAgainstFile(const QStringList &answerLines,
                                                       const Gathering &gathering) const {
    const AnswerLines parsed = parseAnswerLines(answerLines);
    for (const BoxLines &box : gathering.boxes) {
        QStringList fileAddresses;
        for (const QString &address : parsed.addresses)
            if (!box.address.isEmpty() && address.startsWith(box.address))
                fileAddresses.append(address);
        // A box with no file values passes only if all its editors follow the clock or it has no
        // editors; otherwise the comparison below fails for it.
        if (fileAddresses.isEmpty() && (box.fromClock || box.editors == 0))
            continue;
        QStringList written;
        for (qsizetype i = box.first; i < box.first + box.count; ++i) {
            const QString &line = gathering.lines.at(i);
            written.append(line.left(line.indexOf(u'(')));
        }
        // A box ticked without values asks for nothing: also when its editor would send nothing.
        if (written == fileAddresses && !fileAddresses.isEmpty())
            continue;
        return programmessages::fileValuesDiffer(boxTitle(box.box), fileAddresses, written);
    }
    return std::nullopt;
}

// The description is read on each call. Empty key values are not kept, so a box without an Address
// is not kept unticked by matching an empty one.
void ProgramEditor::selectAll() {
    const MeterDescription description = MeterDescription::ofType(mHome, mType);
    QStringList kept;
    for (const char16_t *key : {u"PASS", u"IDEN"})
        if (const QString address = description.text(u"DATA", key); !address.isEmpty())
            kept.append(address);
    // Disabled boxes are left as they are.
    for (const Box &box : std::as_const(mBoxes))
        if (box.element->isEnabled() && !kept.contains(addressOf(box.element).value_or(QString())))
            setTicked(box.element, true);
}

// Disabled boxes, such as those above the login's access, keep their tick.
void ProgramEditor::deselectAll() {
    for (const Box &box : std::as_const(mBoxes))
        if (box.element->isEnabled())
            setTicked(box.element, false);
}

QStringList ProgramEditor::tickedNames() const {
    QStringList names;
    for (const Box &box : mBoxes)
        if (isTicked(box.element))
            names.append(box.element->objectName());
    return names;
}

// The lines of every box, ticked or not, since save mode gathers all boxes; only the ticked names
// mark which to tick on loading.
QStringList ProgramEditor::programFileLines() {
    return programfile::compose(mType, tickedNames(), gather(true).lines);
}

// Boxes giving fewer than two lines are left out.
QStringList ProgramEditor::writeSummary(const Gathering &gathering) const {
    QStringList texts;
    for (const BoxLines &box : gathering.boxes) {
        if (box.count < 2)
            continue;
        QStringList addresses;
        for (qsizetype i = box.first; i < box.first + box.count; ++i) {
            const QString &line = gathering.lines.at(i);
            const QString address = line.left(line.indexOf(u'('));
            if (!addresses.contains(address))
                addresses.append(address);
        }
        QList<int> numbers;
        // Example: box GRF with lines GRF01(…) and GRF05(…) gives the numbers 1, 5; a box whose
        // three lines all carry its own address gives positions 1, 2, 3, shown as "1-3".
        if (addresses != QStringList{box.address}) {
            for (const QString &address : std::as_const(addresses))
                numbers.append(numberAfter(address, box.address));
        } else {
            // One parameter written position by position.
            for (int position = 1; position <= box.count; ++position)
                numbers.append(position);
        }
        texts.append(boxTitle(box.box) + QStringLiteral(": ") + runsOf(numbers));
    }
    return texts;
}
