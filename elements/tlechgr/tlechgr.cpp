/*
 * Implements the check group element: a QListWidget child shows ItemList as checkable rows, and
 * gather and take translate the rows' marks to and from one decimal number whose bit i is row i.
 * Published properties go through a static table; toolkit properties that nothing here acts on are
 * kept in a name-keyed map through keptProperty. fillList rebuilds the rows unchecked and runs
 * when the item list is set and when Active or ActSave become 1, so each of these drops earlier
 * check marks.
 */
#include "elements/tlechgr/tlechgr.h"

#include "elements/editkit/tledigits.h"
#include "elements/editkit/tlemessages.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

// A toolkit property kept by name.
TLEProperty keptProperty(const QString &name, TLEPropType type, const TLEValue &defaultValue) {
    // Stored only when it differs from the default; get and set are filled in below with closures
    // that capture the name.
    TLEProperty property{name, type, TLEStorage::IfChanged, defaultValue, nullptr, {}, {}};
    property.get = [name, defaultValue](const QObject &object) {
        // A property never written returns the captured default, so a fresh element reads its
        // class defaults.
        return static_cast<const TLEChGr &>(object).kept(name, defaultValue);
    };
    property.set = [name](QObject &object, const TLEValue &value) {
        static_cast<TLEChGr &>(object).keep(name, value);
    };
    return property;
}

} // namespace

TLEChGr::TLEChGr() : TLEElement({0, 1, 0, 1}), mList(new QListWidget(this)) {
    mList->setObjectName(u"CheckList"_s);
    // Pushes the member defaults into the child list, because only the setters apply them to it.
    setElementFont(mFont);
    setColor(mColor);
}

void TLEChGr::resizeEvent(QResizeEvent *) {
    mList->setGeometry(rect());
    // The column width depends on width(), so the grid is recomputed on every resize.
    setColumns(mColumns);
}

TLEValue TLEChGr::kept(const QString &name, const TLEValue &fallback) const {
    const auto found = mKept.find(name);
    return found == mKept.end() ? fallback : found->second;
}

void TLEChGr::setItemList(const QStringList &items) {
    mItemList = items;
    fillList();
}

void TLEChGr::fillList() {
    // Clearing first means a repeated refill never duplicates rows, and every row starts unchecked
    // whatever its earlier state.
    mList->clear();
    for (const QString &option : mItemList) {
        auto *item = new QListWidgetItem(option, mList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TLEChGr::setBorderStyle(int style) {
    mBorderStyle = style;
    // 0 removes the frame; any other value draws a styled panel.
    mList->setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TLEChGr::setColor(TColor color) {
    mColor = color;
    QPalette colours = mList->palette();
    colours.setColor(QPalette::Base, toQColor(color));
    mList->setPalette(colours);
}

// More than one column: the options run down each column, as many columns across the list.
void TLEChGr::setColumns(int columns) {
    mColumns = columns;
    mList->setFlow(QListView::TopToBottom);
    mList->setWrapping(columns > 1);
    // Example: width 289 and 2 columns give cells 144 wide and 18 high; qMax keeps the width at
    // least 1 on a narrow element. One column or fewer clears the grid size.
    mList->setGridSize(columns > 1 ? QSize(qMax(1, width() / columns), 18) : QSize());
}

void TLEChGr::setElementFont(const TLEFont &font) {
    mFont = font;
    mList->setFont(font.toQFont());
    notifyDesigner(dnFont, 0);
}

void TLEChGr::setActive(int active) {
    TLEElement::setActive(active);
    // Only 1 refills, clearing every mark; other values leave the rows as they are.
    if (active == 1)
        fillList();
}

void TLEChGr::setActSave(int actSave) {
    TLEElement::setActSave(actSave);
    if (actSave == 1)
        fillList();
    else if (actSave == 0)
        mList->clear();
}

bool TLEChGr::gather(const QString &prefix, const QString &suffix, QStringList &lines, bool save) {
    // The options form a number only as bits; there is no other form to send.
    if (!mBinary) {
        if (!save)
            tlemessages::error(this, u"Неверный формат параметра!"_s);
        return false;
    }
    qint64 value = 0;
    // Rows from 62 on are not counted, which keeps the value within a qint64.
    for (int i = 0; i < mList->count() && i < 62; ++i)
        if (mList->item(i)->checkState() == Qt::Checked)
            value |= qint64(1) << i;
    // Example: options 1 and 3 checked give 1 + 4 = 5, padded to "05" with DigitCount 2;
    // rightJustified never truncates, so seven checked rows send "127" in full.
    lines.append(prefix + QString::number(value).rightJustified(mDigitCount, u'0') + suffix);
    return true;
}

bool TLEChGr::take(const QStringList &values) {
    // An empty list gives no value before decimal() is reached; decimal() giving none, as for "x"
    // or "-1" in the tests, also refuses.
    const std::optional<int> value =
        values.isEmpty() ? std::nullopt : tledigits::decimal(values.first());
    if (!mBinary || !value)
        return false;
    // Every option is a bit of the value: those above its highest bit are clear.
    for (int i = 0; i < mList->count(); ++i)
        mList->item(i)->setCheckState(i < 31 && (*value >> i) & 1 ? Qt::Checked : Qt::Unchecked);
    return true;
}

const TLEPropertyTable &TLEChGr::publishedProperties() const {
    using T = TLEChGr;
    using P = TLEPropType;
    using S = TLEStorage;
    // Built once and shared by all instances; the entries are in the order the tests expect them
    // in the stream.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            hintProperty(),
            tleProperty<T>(u"BorderStyle"_s, P::Enumeration, S::IfChanged, 1, &T::borderStyle,
                           &T::setBorderStyle, &TLESymbols::borderStyles()),
            tleProperty<T>(u"Color"_s, P::Integer, S::IfChanged, int(0x80000005), &T::color,
                           &T::setColor, &TLESymbols::colours()),
            tleProperty<T>(u"Columns"_s, P::Integer, S::IfChanged, 0, &T::columns, &T::setColumns),
            keptProperty(u"Ctl3D"_s, P::Boolean, true),
            enabledProperty(),
            tleProperty<T>(u"Font"_s, P::Font, S::IfChanged, TLEFont(), &T::elementFont,
                           &T::setElementFont),
            keptProperty(u"ItemHeight"_s, P::Integer, 16),
            keptProperty(u"ParentColor"_s, P::Boolean, false),
            keptProperty(u"ParentCtl3D"_s, P::Boolean, true),
            keptProperty(u"ParentFont"_s, P::Boolean, true),
            keptProperty(u"ParentShowHint"_s, P::Boolean, true),
            tleReference(u"PopupMenu"_s),
            keptProperty(u"ShowHint"_s, P::Boolean, false),
            keptProperty(u"TabOrder"_s, P::Integer, -1),
            keptProperty(u"TabStop"_s, P::Boolean, true),
            parentCBProperty(S::Always),
            tleProperty<T>(u"ItemList"_s, P::Strings, S::Always, QStringList(), &T::itemList,
                           &T::setItemList),
            tleProperty<T>(u"DigitCount"_s, P::Integer, S::Always, 2, &T::digitCount,
                           &T::setDigitCount),
            tleProperty<T>(u"Binary"_s, P::Boolean, S::Always, true, &T::binary, &T::setBinary),
            tleProperty<T>(u"AItemList"_s, P::String, S::Never, QString(), &T::aItemList, nullptr),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
        });
    return table;
}
