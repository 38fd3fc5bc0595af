// A complete element module for the loader tests: class TLETest with every export an element
// module may have. It also stands in for the system modules (copied as Ident.so, NewPar.so or
// WaitBox.so into a test home's System folder).
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleenums.h"
#include "elements/contract/tleexports.h"
#include "sysmods/contract/sysmodexports.h"

using namespace Qt::StringLiterals;

class TLETest : public TLEElement {
    Q_OBJECT

public:
    TLETest() : TLEElement({1, 2, 0, 0}) {
        // As module code that uses a contract enumeration in a property would.
        qRegisterMetaType<TLE::TTimeDate>();
    }
    const TLEPropertyTable &publishedProperties() const override {
        static const TLEPropertyTable table(
            geometryProperties() + QList<TLEProperty>{cTypeProperty(), activeProperty(),
                                                      parentCBProperty(TLEStorage::IfChanged)});
        return table;
    }
};

TLE_REGISTER_ELEMENT(TLETest)

void GetDllClass(QString &className) {
    className = u"TLETest"_s;
}

int GetCType() {
    return 1;
}

void GetPropList(QStringList *captions) {
    tleSetLines(captions, {u"Left=Слева"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLETest|Проверка"_s, {});
}

bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool) {
    lines.append(prefix + element->objectName() + suffix);
    return true;
}

bool SetData(TLEElement *element, QStringList &values) {
    if (values.isEmpty())
        return false;
    element->setParentCB(values.takeFirst());
    return true;
}

int GetQRType() {
    return rkLine;
}

int ReCreateQR(TLEElement *element, TLEReportView *view) {
    if (TLETextView *text = view->textView())
        text->lines().append(element->objectName());
    return rkLine;
}

qint16 IdentExecute(const QString &caption, const QString &prompt, const QString &fileMask,
                    qint32 mode, QString &result) {
    result = QStringList{caption, prompt, fileMask, QString::number(mode)}.join(u'|');
    return -1;
}

qint32 SetNewParameter(const QString &descriptionPath, const QString &sectionName,
                       QStringList &requests) {
    requests.append(descriptionPath + u'|' + sectionName);
    return 7;
}

void ShowWaitBox(void *, const QString &, bool) {}

void HideWaitBox() {}

#include "tletest.moc"
