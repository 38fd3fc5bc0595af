#pragma once

#include "elements/contract/lecontract_global.h"
#include "elements/contract/tleproperty.h"

#include <QWidget>

#include <optional>

class TLEElement;

// Designer notifications: the geometry setters and some element setters raise them for the
// layout designer. Nothing in the program acts on them; an observer may watch them.
enum TLEDesignerCode {
    dnBounds = 1124,
    dnLeft = 1125, // value: the new Left
    dnTop = 1126,
    dnHeight = 1127,
    dnWidth = 1128,
    dnFont = 1129,
    dnAddressSet = 1130,
    dnAddressCleared = 1131,
};

class LECONTRACT_EXPORT TLEDesignerObserver {
public:
    virtual ~TLEDesignerObserver();
    virtual void designerNotification(TLEElement &element, int code, int value) = 0;
};

// Position and size as stored in the layout; the control itself is kept within the toolkit's
// limits.
struct TLEBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TLEBounds &) const = default;
};

// The base of every layout element class. An element is a control of the program's toolkit with
// published properties that layouts set by name (publishedProperties()). Element objects are the
// host's: created by the layout reader through the class registry, owned and freed by the host
// while their module is loaded.
class LECONTRACT_EXPORT TLEElement : public QWidget {
    Q_OBJECT

public:
    // Constants and initial run-time states of an element class.
    struct ClassConstants {
        int cType;
        int cMode;
        int active;
        int actSave;
    };

    ~TLEElement() override;

    // The class's published properties in stream order.
    virtual const TLEPropertyTable &publishedProperties() const = 0;

    // The value of the published property `name`, or nothing when the class has none.
    std::optional<TLEValue> readProperty(QStringView name) const;
    // Sets a writable published property through its setter; false when the class has no such
    // property, it is read-only, or `value` is not of its type.
    bool writeProperty(QStringView name, const TLEValue &value);
    // The value of `name` as T, or `fallback` when the property is absent or of another type.
    template <class T> T propertyOr(QStringView name, const T &fallback) const {
        const std::optional<TLEValue> value = readProperty(name);
        const T *typed = value ? std::get_if<T>(&*value) : nullptr;
        return typed ? *typed : fallback;
    }

    int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    const TLEBounds &bounds() const { return mBounds; }
    // Each stores the value, re-applies the control's bounds and notifies the designer.
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(const TLEBounds &bounds);

    int cType() const { return mConstants.cType; }
    int cMode() const { return mConstants.cMode; }
    int active() const { return mActive; }
    // Each element class gives its own effect; this one only stores the value.
    virtual void setActive(int active);
    int actSave() const { return mActSave; }
    virtual void setActSave(int actSave);
    const QString &parentCB() const { return mParentCB; }
    void setParentCB(const QString &parentCB) { mParentCB = parentCB; }
    QString hint() const { return toolTip(); }
    void setHint(const QString &hint) { setToolTip(hint); }

    // The application-wide observer of designer notifications; null drops them.
    static void setDesignerObserver(TLEDesignerObserver *observer);

    // The properties every element declares, for the class tables. Every table begins with
    // geometryProperties(): Tag, Left, Top, Width, Height.
    static QList<TLEProperty> geometryProperties();
    static TLEProperty hintProperty();    // stored when not empty
    static TLEProperty enabledProperty(); // stored when false
    static TLEProperty cTypeProperty();   // read-only, never stored
    static TLEProperty cModeProperty();   // read-only, never stored
    static TLEProperty activeProperty();  // run-time, never stored
    static TLEProperty actSaveProperty(); // run-time, never stored
    static TLEProperty parentCBProperty(TLEStorage storage);

protected:
    explicit TLEElement(const ClassConstants &constants, QWidget *parent = nullptr);
    void notifyDesigner(int code, int value);

private:
    void setBound(int TLEBounds::*bound, int value, int code);
    void applyBounds();

    ClassConstants mConstants;
    int mTag = 0;
    TLEBounds mBounds;
    int mActive;
    int mActSave;
    QString mParentCB;
};
