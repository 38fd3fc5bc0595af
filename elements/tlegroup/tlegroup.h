#pragma once

#include "elements/contract/tleelement.h"
#include "elements/contract/tleenums.h"
#include "elements/tlegroup/bitgroupcode.h"

class QHeaderView;
class QListWidget;
class QListWidgetItem;
class QStandardItemModel;

// The bit group element of programming layouts: BoxCount side-by-side groups of check boxes
// under a header, each a set of flags (BoolCheck) or a choice of one item, packed into one value
// of the governing check box's address (HIDDE, INMOD, TELEM). Object names: "Header", "Box1" …
// "Box<BoxCount>".
class TLEGroup : public TLEElement {
    Q_OBJECT

public:
    TLEGroup();

    const TLEPropertyTable &publishedProperties() const override;

    int boxWidth() const { return mBoxWidth; }
    // Both set the width to BoxCount × BoxWidth + 3; BoxCount also rebuilds the groups with
    // their items and titles.
    void setBoxWidth(int width);
    int boxCount() const { return mBoxCount; }
    void setBoxCount(int count);
    bool boxRadio() const { return mBoxRadio; }
    void setBoxRadio(bool radio) { mBoxRadio = radio; }
    bool nullCheck() const { return mNullCheck; }
    void setNullCheck(bool nullCheck) { mNullCheck = nullCheck; }
    const QStringList &itemList() const { return mItemList; }
    // The items of all groups, "$$$" ending one group; the groups are refilled, all unchecked.
    void setItemList(const QStringList &items);
    const QStringList &groupName() const { return mGroupName; }
    void setGroupName(const QStringList &names);
    bool grres() const { return mFormat.separate; }
    void setGrres(bool separate) { mFormat.separate = separate; }
    const QString &grSep() const { return mFormat.separator; }
    void setGrSep(const QString &separator) { mFormat.separator = separator; }
    bool boolCheck() const { return mFormat.flags; }
    void setBoolCheck(bool flags) { mFormat.flags = flags; }
    bool resBool() const { return mFormat.binary; }
    void setResBool(bool binary) { mFormat.binary = binary; }
    int checkIndex() const { return mCheckIndex; }
    void setCheckIndex(int index) { mCheckIndex = index; }
    int bitCount() const { return mFormat.bitCount; }
    void setBitCount(int count) { mFormat.bitCount = count; }
    TLE::TTrend trend() const;
    void setTrend(TLE::TTrend trend);
    // 1 enables the groups, fills their items and titles and, unless BoolCheck or NullCheck,
    // checks the first item of each; other values disable them.
    void setActive(int active) override;
    void setActSave(int actSave) override;

    // GetData: always one line, prefix + value + suffix.
    void gather(const QString &prefix, const QString &suffix, QStringList &lines) const;
    // SetData: sets the groups from the first value, which stays on the list; false for an empty
    // list, which changes nothing.
    bool take(const QStringList &values);

    QString aItemList() const { return {}; }
    QString aGroupName() const { return {}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildBoxes();
    void fillItems();
    void fillTitles();
    void itemChanged(QListWidget *box, QListWidgetItem *item);
    BitGroups states() const;
    void setStates(const BitGroups &groups);

    int mBoxWidth = 150;
    int mBoxCount = 1;
    bool mBoxRadio = false;
    bool mNullCheck = false;
    QStringList mItemList;
    QStringList mGroupName;
    int mCheckIndex = 0;
    BitGroupFormat mFormat;
    bool mSetting = false; // check marks are being set by the element itself

    QHeaderView *mHeader = nullptr;
    QStandardItemModel *mTitles = nullptr;
    QList<QListWidget *> mBoxes;
};
