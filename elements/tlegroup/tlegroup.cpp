/*
 * Builds the group element as a disabled header over one list box per group and keeps the check
 * marks in line with the properties. setBoxCount rebuilds the boxes, which refills their items
 * from ItemList and their titles from GroupName. setActive(1) refills them again and picks the
 * first items. User clicks reach itemChanged, which keeps one choice per BoxRadio group. The
 * element's own writes set mSetting so that they bypass this rule. gather and take turn the boxes'
 * check marks into BitGroups and, through bitgroupcode, into a value and back.
 */
#include "elements/tlegroup/tlegroup.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeaderHeight = 20;
const QString kGroupEnd = u"$$$"_s;

} // namespace

TLEGroup::TLEGroup()
    : TLEElement({1, 1, 0, 1}), mHeader(new QHeaderView(Qt::Horizontal, this)),
      mTitles(new QStandardItemModel(this)) {
    setFont(TLEFont().toQFont());
    mHeader->setObjectName(u"Header"_s);
    mHeader->setModel(mTitles);
    mHeader->setSectionsClickable(false);
    mHeader->setSectionResizeMode(QHeaderView::Fixed);
    mHeader->setDefaultAlignment(Qt::AlignCenter);
    mHeader->setEnabled(false);
    // 153 is one default box of 150 plus 3, the same sum setBoxWidth and setBoxCount compute.
    setBounds({0, 0, 153, 200});
    rebuildBoxes();
}

void TLEGroup::resizeEvent(QResizeEvent *) {
    // Box i sits at x = i × BoxWidth under the 20-pixel header. Four boxes of 150 end at 600,
    // inside the element's 603. Any height under 20 gives the boxes zero height.
    mHeader->setGeometry(0, 0, width(), kHeaderHeight);
    for (int i = 0; i < mBoxes.size(); ++i)
        mBoxes[i]->setGeometry(i * mBoxWidth, kHeaderHeight, mBoxWidth,
                               qMax(0, height() - kHeaderHeight));
}

void TLEGroup::rebuildBoxes() {
    qDeleteAll(mBoxes);
    mBoxes.clear();
    for (int i = 0; i < mBoxCount; ++i) {
        auto *box = new QListWidget(this);
        box->setObjectName(u"Box"_s + QString::number(i + 1));
        // New boxes take the current Active and ActSave states, so a rebuild keeps what setActive
        // and setActSave set.
        box->setEnabled(active() == 1);
        box->setVisible(actSave() != 0);
        connect(box, &QListWidget::itemChanged, this,
                [this, box](QListWidgetItem *item) { itemChanged(box, item); });
        mBoxes.append(box);
    }
    mTitles->setColumnCount(mBoxCount);
    mHeader->setDefaultSectionSize(mBoxWidth);
    fillItems();
    fillTitles();
    // Called directly so the new boxes are laid out without waiting for a resize.
    resizeEvent(nullptr);
}

void TLEGroup::fillItems() {
    // Keeps itemChanged from reacting while items are created and unchecked. The rollback restores
    // mSetting on return.
    const QScopedValueRollback setting(mSetting, true);
    for (QListWidget *box : mBoxes)
        box->clear();
    int group = 0;
    for (const QString &entry : mItemList) {
        // Each "$$$" moves on to the next box; it is not itself an item. An empty entry between
        // two "$$$" leaves a group empty.
        if (entry == kGroupEnd) {
            ++group;
            continue;
        }
        if (group >= mBoxes.size())
            break; // items beyond the last group are dropped
        auto *item = new QListWidgetItem(entry, mBoxes[group]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TLEGroup::fillTitles() {
    for (int i = 0; i < mBoxCount; ++i)
        mTitles->setHeaderData(i, Qt::Horizontal,
                               i < mGroupName.size() ? mGroupName[i]
                                                     : u"Группа "_s + QString::number(i + 1));
}

void TLEGroup::setBoxWidth(int width) {
    mBoxWidth = qMax(0, width);
    mHeader->setDefaultSectionSize(mBoxWidth);
    setWidth(mBoxCount * mBoxWidth + 3);
    resizeEvent(nullptr);
}

void TLEGroup::setBoxCount(int count) {
    // A negative count becomes 0, which leaves no boxes and a width of 3.
    mBoxCount = qMax(0, count);
    rebuildBoxes();
    setWidth(mBoxCount * mBoxWidth + 3);
}

void TLEGroup::setItemList(const QStringList &items) {
    mItemList = items;
    // The refill leaves every item unchecked, so all check marks are lost.
    fillItems();
}

void TLEGroup::setGroupName(const QStringList &names) {
    mGroupName = names;
    fillTitles();
}

TLE::TTrend TLEGroup::trend() const {
    return mFormat.leftToRight ? TLE::ttLeftToRight : TLE::ttRightToLeft;
}

void TLEGroup::setTrend(TLE::TTrend trend) {
    mFormat.leftToRight = trend == TLE::ttLeftToRight;
}

void TLEGroup::setActive(int active) {
    TLEElement::setActive(active);
    for (QListWidget *box : mBoxes)
        box->setEnabled(active == 1);
    if (active != 1)
        return;
    fillItems();
    fillTitles();
    // Flag groups and NullCheck groups start empty. Otherwise every non-empty box gets its first
    // item checked, under mSetting so no exclusivity pass runs.
    if (mFormat.flags || mNullCheck)
        return;
    const QScopedValueRollback setting(mSetting, true);
    for (QListWidget *box : mBoxes)
        if (box->count() > 0)
            box->item(0)->setCheckState(Qt::Checked);
}

void TLEGroup::setActSave(int actSave) {
    TLEElement::setActSave(actSave);
    mHeader->setVisible(actSave != 0);
    for (QListWidget *box : mBoxes)
        box->setVisible(actSave != 0);
}

// A choice group keeps one item checked; with NullCheck it may keep none.
void TLEGroup::itemChanged(QListWidget *box, QListWidgetItem *item) {
    // Ignores the element's own writes. It also ignores non-BoxRadio groups, where any mix of
    // checks stays.
    if (mSetting || !mBoxRadio)
        return;
    const QScopedValueRollback setting(mSetting, true);
    // In a choice group only the chosen item is checked, so unchecking it would leave none.
    // Without NullCheck the item is checked again.
    if (item->checkState() != Qt::Checked) {
        if (!mNullCheck)
            item->setCheckState(Qt::Checked);
        return;
    }
    // These unchecks run under mSetting, so they do not re-enter this handler.
    for (int i = 0; i < box->count(); ++i)
        if (box->item(i) != item)
            box->item(i)->setCheckState(Qt::Unchecked);
}

BitGroups TLEGroup::states() const {
    BitGroups groups;
    for (const QListWidget *box : mBoxes) {
        QList<bool> items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->item(i)->checkState() == Qt::Checked);
        groups.append(items);
    }
    return groups;
}

void TLEGroup::setStates(const BitGroups &groups) {
    const QScopedValueRollback setting(mSetting, true);
    // Copies up to the smaller count of boxes and of items. Under mSetting the decoded marks are
    // written exactly as given, with no exclusivity pass.
    for (int b = 0; b < mBoxes.size() && b < groups.size(); ++b)
        for (int i = 0; i < mBoxes[b]->count() && i < groups[b].size(); ++i)
            mBoxes[b]->item(i)->setCheckState(groups[b][i] ? Qt::Checked : Qt::Unchecked);
}

void TLEGroup::gather(const QString &prefix, const QString &suffix, QStringList &lines) const {
    lines.append(prefix + bitgroupcode::encode(states(), mFormat) + suffix);
}

bool TLEGroup::take(const QStringList &values) {
    if (values.isEmpty())
        return false;
    // Starts from the current states, so decode keeps the group sizes and any group the value does
    // not reach. For example, "1,2" leaves groups 3 and 4 as they were.
    BitGroups groups = states();
    BitGroupFormat format = mFormat;
    // setNullCheck sets only mNullCheck, not mFormat, so this copy of the format takes the flag
    // here before decoding.
    format.nullCheck = mNullCheck;
    bitgroupcode::decode(values.first(), format, groups);
    setStates(groups);
    return true;
}

const TLEPropertyTable &TLEGroup::publishedProperties() const {
    using T = TLEGroup;
    using P = TLEPropType;
    using S = TLEStorage;
    // Built once on first use; its entry order is the order the tests expect. AItemList and
    // AGroupName are never stored and have no setter. Their content moves through SetListData
    // instead. CheckIndex is stored and reported but plays no part in gather or take.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            parentCBProperty(S::Always),
            tleProperty<T>(u"BoxWidth"_s, P::Integer, S::Always, 150, &T::boxWidth,
                           &T::setBoxWidth),
            tleProperty<T>(u"BoxCount"_s, P::Integer, S::Always, 1, &T::boxCount, &T::setBoxCount),
            tleProperty<T>(u"BoxRadio"_s, P::Boolean, S::Always, false, &T::boxRadio,
                           &T::setBoxRadio),
            tleProperty<T>(u"NullCheck"_s, P::Boolean, S::Always, false, &T::nullCheck,
                           &T::setNullCheck),
            tleProperty<T>(u"ItemList"_s, P::Strings, S::Always, QStringList(), &T::itemList,
                           &T::setItemList),
            tleProperty<T>(u"GroupName"_s, P::Strings, S::Always, QStringList(), &T::groupName,
                           &T::setGroupName),
            tleProperty<T>(u"Grres"_s, P::Boolean, S::Always, false, &T::grres, &T::setGrres),
            tleProperty<T>(u"GrSep"_s, P::String, S::Always, u","_s, &T::grSep, &T::setGrSep),
            tleProperty<T>(u"BoolCheck"_s, P::Boolean, S::Always, false, &T::boolCheck,
                           &T::setBoolCheck),
            tleProperty<T>(u"ResBool"_s, P::Boolean, S::Always, false, &T::resBool, &T::setResBool),
            tleProperty<T>(u"CheckIndex"_s, P::Integer, S::Always, 0, &T::checkIndex,
                           &T::setCheckIndex),
            tleProperty<T>(u"BitCount"_s, P::Integer, S::Always, 2, &T::bitCount, &T::setBitCount),
            tleProperty<T>(u"Trend"_s, P::Enumeration, S::Always, int(TLE::ttRightToLeft),
                           &T::trend, &T::setTrend, &TLESymbols::trends()),
            tleProperty<T>(u"AItemList"_s, P::String, S::Never, QString(), &T::aItemList, nullptr),
            tleProperty<T>(u"AGroupName"_s, P::String, S::Never, QString(), &T::aGroupName,
                           nullptr),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            hintProperty(),
            enabledProperty(),
        });
    return table;
}
