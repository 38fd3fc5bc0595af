/*
 * Loads the three report element modules from the staged components folder and drives them only
 * through their exported functions. Elements are built the way a real load builds them: layout
 * text is turned into stream records, encoded, and read back with readLayout, so the setters run
 * in stream order. Fake views record what each ReCreateQR sets. A Recorder catches designer
 * notifications for as long as it lives. Each module is loaded once per process by a
 * function-local static and shared by every test, and SetUp stops a test when any of them failed
 * to load.
 */
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "velkora/core/layouts/stream/layoutreader.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include <QLibrary>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// A report element module loaded from the staged Components folder for the whole program.
struct Module {
    // ResolveAllSymbolsHint binds every symbol at load time. Each resolve gives a null pointer
    // when the export is absent, so the pointers are only usable after SetUp has checked loaded.
    explicit Module(const char *name) : library(QStringLiteral(VELKORA_COMPONENTS "/") + name) {
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        loaded = library.load();
        reCreateQR = reinterpret_cast<TReCreateQR>(library.resolve("ReCreateQR"));
        getQRType = reinterpret_cast<TGetQRType>(library.resolve("GetQRType"));
        getCType = reinterpret_cast<TGetCType>(library.resolve("GetCType"));
        getDllClass = reinterpret_cast<TGetDllClass>(library.resolve("GetDllClass"));
        getPropList = reinterpret_cast<TGetPropList>(library.resolve("GetPropList"));
        setButton = reinterpret_cast<TSetButton>(library.resolve("SetButton"));
    }
    QLibrary library;
    bool loaded = false;
    TReCreateQR reCreateQR = nullptr;
    TGetQRType getQRType = nullptr;
    TGetCType getCType = nullptr;
    TGetDllClass getDllClass = nullptr;
    TGetPropList getPropList = nullptr;
    TSetButton setButton = nullptr;
};

// Function-local statics load each library once, on first use, and every test then shares that
// instance.
Module &labels() {
    static Module module("tlelab.so");
    return module;
}
Module &lists() {
    static Module module("tlelist.so");
    return module;
}
Module &shapes() {
    static Module module("tleshp.so");
    return module;
}

// The elements of a layout source (header first), read as the report builder reads them.
std::vector<std::unique_ptr<TLEElement>> read(const QString &elements) {
    // The header record is prepended so that readLayout sees a complete layout. The test records
    // follow it and come back as the layout's elements in the order they were written.
    const QString text = QStringLiteral("object TLEObject\n  PageCount = 1\nend\n") + elements;
    const auto records = layouttext::fromText(text);
    EXPECT_TRUE(std::holds_alternative<std::vector<StreamRecord>>(records));
    const StreamResult<QByteArray> bytes = encodeRecords(std::get<0>(records));
    EXPECT_TRUE(bytes.ok());
    StreamResult<Layout> layout = readLayout(*bytes);
    EXPECT_TRUE(layout.ok()) << (layout.ok() ? "" : layout.error().message().toStdString());
    // On any failed step the expectations above report it, and an empty vector is returned so that
    // readOne yields null and ASSERT_TRUE stops the test.
    return layout.ok() ? std::move(layout->elements) : std::vector<std::unique_ptr<TLEElement>>{};
}

std::unique_ptr<TLEElement> readOne(const QString &record) {
    auto elements = read(record);
    return elements.empty() ? nullptr : std::move(elements.front());
}

// Installs itself as the single designer observer on construction and removes it on destruction.
// Notifications sent outside a Recorder's lifetime are therefore not recorded.
class Recorder : public TLEDesignerObserver {
public:
    Recorder() { TLEElement::setDesignerObserver(this); }
    ~Recorder() override { TLEElement::setDesignerObserver(nullptr); }
    void designerNotification(TLEElement &, int code, int value) override {
        codes.push_back({code, value});
    }
    std::vector<std::pair<int, int>> codes;
};

// Starts from left alignment and false flags, so a test can tell which setters ReCreateQR actually
// called.
struct FakeTextView : TLETextView {
    QStringList &lines() override { return mLines; }
    void setFont(const TLEFont &f) override { font = f; }
    void setAlignment(TLE::TAlignment a) override { alignment = a; }
    void setWordWrap(bool w) override { wordWrap = w; }
    void setAutoSize(bool a) override { autoSize = a; }
    QStringList mLines;
    TLEFont font;
    TLE::TAlignment alignment = TLE::taLeftJustify;
    bool wordWrap = false;
    bool autoSize = false;
};

// The -1 colours and width mark a view that ReCreateQR never touched. The Ellipse start means only
// the Rectangle expectations prove that setShape was called.
struct FakeShapeView : TLEShapeView {
    void setShape(Shape s) override { shape = s; }
    void setFillColor(TColor c) override { fill = c; }
    void setFrameColor(TColor c) override { frame = c; }
    void setFrameWidth(int w) override { width = w; }
    Shape shape = Ellipse;
    TColor fill = -1;
    TColor frame = -1;
    int width = -1;
};

class ReportElements : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(labels().loaded) << labels().library.errorString().toStdString();
        ASSERT_TRUE(lists().loaded) << lists().library.errorString().toStdString();
        ASSERT_TRUE(shapes().loaded) << shapes().library.errorString().toStdString();
    }
};

// Checks every export of each module against fixed values. One of these is SetButton returning -1
// while filling page, hint and picture but keeping field2.
TEST_F(ReportElements, ModulesDescribeTheirClasses) {
    struct Expected {
        Module &module;
        QString className;
        int cType;
        int qrType;
        QString hint;
        qsizetype captions;
    };
    const Expected expected[] = {
        {labels(), "TLELabel", 1, 1, "TLELabel|Создание сообщения", 16},
        {lists(), "TLEListBox", 2, 2, "TLEListBox|Создание списка", 18},
        {shapes(), "TLEShape", 0, 3, "TLEShape|Создание разделителя", 16},
    };
    for (const Expected &e : expected) {
        QString name;
        e.module.getDllClass(name);
        EXPECT_EQ(name, e.className);
        EXPECT_TRUE(TLEClassRegistry::contains(name));
        EXPECT_EQ(e.module.getCType(), e.cType);
        EXPECT_EQ(e.module.getQRType(), e.qrType);
        TLEPaletteRecord record;
        record.field2 = "kept";
        EXPECT_EQ(e.module.setButton(record), -1);
        EXPECT_EQ(record.page, "Общие");
        EXPECT_EQ(record.classHint, e.hint);
        EXPECT_EQ(record.field2, "kept");
        EXPECT_FALSE(record.picture.isNull()) << name.toStdString();
        // The stale "old" entry must be gone, because the count has to equal the module's own pair
        // count: 16 for the label and 18 for the list. Calling with null must simply return.
        QStringList captions{"old"};
        e.module.getPropList(&captions);
        EXPECT_EQ(captions.size(), e.captions);
        e.module.getPropList(nullptr);
    }
}

// The record sets no Number, so the published default 1 applies. No Alignment, AutoSize or Font is
// given either, so the view receives left alignment, auto size on and a default font.
TEST_F(ReportElements, LabelDefaultsAndReCreateQR) {
    const auto label = readOne("object LELabel1: TLELabel\n  Tag = 1\n  Left = 10\n  Top = 20\n"
                               "  Width = 100\n  Height = 19\n  Caption = 'Дата выпуска'\n"
                               "  SSeparator = #0\nend\n");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->propertyOr<int>(u"CType", -1), 1);
    EXPECT_EQ(label->propertyOr<int>(u"Number", 0), 1);
    FakeTextView view;
    EXPECT_EQ(labels().reCreateQR(label.get(), &view), 1);
    EXPECT_EQ(view.mLines, QStringList{"Дата выпуска"});
    EXPECT_EQ(view.alignment, TLE::taLeftJustify);
    EXPECT_TRUE(view.autoSize);
    EXPECT_EQ(view.font, TLEFont());
}

// Address is read after Caption, so setAddress overwrites the stored caption with "~STAT_" and
// sends 1130, the code used for a non-empty address.
TEST_F(ReportElements, LabelAddressAfterCaptionWinsAndItsCutReadsForTheFormatter) {
    Recorder recorder;
    const auto label = readOne(
        "object LELabel2: TLELabel\n  Tag = 1\n  Left = 10\n  Top = 20\n  Width = 100\n"
        "  Height = 19\n  Caption = 'Состояние'\n  Font.Color = clNavy\n  Font.Height = -16\n"
        "  Font.Name = 'Times New Roman'\n  AutoSize = False\n  Alignment = taRightJustify\n"
        "  Number = 1\n  SIndex = 3\n  SCount = 1\n  SSeparator = #0\n  Address = 'STAT_'\n"
        "  AddAddr = 'I'\nend\n");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->propertyOr<QString>(u"Caption", {}), "~STAT_");
    EXPECT_NE(std::find(recorder.codes.begin(), recorder.codes.end(), std::pair{1130, 0}),
              recorder.codes.end());
    EXPECT_EQ(label->property("SIndex").toInt(), 3);
    EXPECT_EQ(label->property("AddAddr").toString(), "I");
    // SSeparator must keep the QChar type declared by Q_PROPERTY, because the formatter reads it
    // by name.
    EXPECT_EQ(label->property("SSeparator").metaType().id(), QMetaType::QChar);
    FakeTextView view;
    labels().reCreateQR(label.get(), &view);
    EXPECT_EQ(view.alignment, TLE::taRightJustify);
    EXPECT_FALSE(view.autoSize);
    EXPECT_EQ(view.font.height, -16);
    EXPECT_EQ(view.font.color, 0x800000);
    // Clearing the address restores the default caption and sends 1131 as the last notification.
    label->writeProperty(u"Address", QString());
    EXPECT_EQ(label->propertyOr<QString>(u"Caption", {}), "Сообщение");
    EXPECT_EQ(recorder.codes.back(), (std::pair{1131, 0}));
}

// The element is read in the neutral Active state, so CNumber = 6 does not resize it and the
// stored height of 77 survives.
TEST_F(ReportElements, ListKeepsItsStoredGeometryAndReCreateQRWraps) {
    const auto list = readOne("object LEListBox1: TLEListBox\n  Tag = 2\n  Left = 300\n"
                              "  Top = 100\n  Width = 150\n  Height = 77\n  Font.Height = -13\n"
                              "  AutoSize = False\n  Number = 1\n  CNumber = 6\n  SIndex = 1\n"
                              "  SCount = 2\n  SSeparator = '-'\n  Address = 'SESON'\n"
                              "  AddAddr = 'S'\nend\n");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->bounds(), (TLEBounds{300, 100, 150, 77}));
    EXPECT_EQ(list->propertyOr<int>(u"Active", 0), -1);
    EXPECT_EQ(list->propertyOr<int>(u"CType", -1), 2);
    EXPECT_EQ(list->property("SSeparator").toString(), "-");
    FakeTextView view;
    EXPECT_EQ(lists().reCreateQR(list.get(), &view), 2);
    EXPECT_TRUE(view.wordWrap);
    // ReCreateQR only sets the font and wrapping. The lines stay empty for the builder to fill.
    EXPECT_TRUE(view.mLines.isEmpty());
    EXPECT_EQ(view.font.height, -13);
}

// With Active 0 the designer face is on. CNumber 3 then gives a height of 3 × (11 + 5) = 48, so a
// default font contributes 11, and the last notification is 1127 carrying that height.
TEST_F(ReportElements, ListDesignerFaceFollowsCNumberAndFont) {
    Recorder recorder;
    auto list = TLEClassRegistry::create("TLEListBox");
    ASSERT_TRUE(list);
    list->writeProperty(u"Active", 0);
    list->writeProperty(u"CNumber", 3);
    EXPECT_EQ(list->bounds().height, 3 * (11 + 5));
    EXPECT_EQ(recorder.codes.back(), (std::pair{1127, 48}));
    list->writeProperty(u"Text", QString("0.000"));
    TLEFont font;
    font.height = -20;
    // A font height of -20 gives 3 × (20 + 5) = 75. The font setter notifies 1129 after the
    // resize, so 1129 is the last code recorded.
    list->writeProperty(u"Font", font);
    EXPECT_EQ(list->bounds().height, 3 * 25);
    EXPECT_EQ(recorder.codes.back(), (std::pair{1129, 0}));
    // Unchanged CNumber does nothing.
    const auto before = recorder.codes.size();
    list->writeProperty(u"CNumber", 3);
    EXPECT_EQ(recorder.codes.size(), before);
}

struct ShapeCase {
    const char *name;
    const char *properties;
    TLEShapeView::Shape shape;
    TColor fill;
    TColor frame;
    int width;
};

// Each case adds properties to a fixed 695×15 shape record. Its name becomes the suffix of the
// instantiated test.
const ShapeCase kShapes[] = {
    {"HorLineBarIsWhiteRectangleWithThinBlackFrame", "  Shape = deHorLine\n",
     TLEShapeView::Rectangle, clWhite, clBlack, 1},
    {"MaroonFrameOfWidthFive", "  Pen.Color = clMaroon\n  Pen.Width = 5\n", TLEShapeView::Rectangle,
     clWhite, 0x000080, 5},
    {"EllipseWithSilverFill", "  Brush.Color = clSilver\n  Shape = deEllipse\n",
     TLEShapeView::Ellipse, 0xC0C0C0, clBlack, 1},
    {"VertLineIsRectangle", "  PopupMenu = RepForm.CompPopupMenu\n  Shape = deVertLine\n",
     TLEShapeView::Rectangle, clWhite, clBlack, 1},
};

class ShapeViews : public ReportElements, public testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeViews, AreDressedFromPenAndBrush) {
    const ShapeCase &c = GetParam();
    const auto shape = readOne(QString("object LEShape1: TLEShape\n  Tag = 1\n  Left = 10\n"
                                       "  Top = 10\n  Width = 695\n  Height = 15\n") +
                               c.properties + "end\n");
    ASSERT_TRUE(shape);
    FakeShapeView view;
    EXPECT_EQ(shapes().reCreateQR(shape.get(), &view), 3);
    EXPECT_EQ(view.shape, c.shape);
    EXPECT_EQ(view.fill, c.fill);
    EXPECT_EQ(view.frame, c.frame);
    EXPECT_EQ(view.width, c.width);
    EXPECT_EQ(shape->propertyOr<int>(u"CType", -1), 0);
}

// The lambda names each instance after the case's name field instead of its index.
INSTANTIATE_TEST_SUITE_P(Records, ShapeViews, testing::ValuesIn(kShapes),
                         [](const auto &info) { return std::string(info.param.name); });

// A module given a view or element of the wrong kind still returns its own QR type: 1, 3 or 2. It
// changes nothing, so the shape width stays -1 and word wrap stays off.
TEST_F(ReportElements, ReCreateQRLeavesAViewOfAnotherKindAlone) {
    auto label = TLEClassRegistry::create("TLELabel");
    FakeShapeView shape;
    EXPECT_EQ(labels().reCreateQR(label.get(), &shape), 1);
    EXPECT_EQ(shape.width, -1);
    FakeTextView text;
    EXPECT_EQ(shapes().reCreateQR(label.get(), &text), 3);
    EXPECT_EQ(lists().reCreateQR(label.get(), &text), 2);
    EXPECT_FALSE(text.wordWrap);
}

} // namespace
