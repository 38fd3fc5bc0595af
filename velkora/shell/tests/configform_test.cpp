/*
 * Drives the options dialog TConfigForm through its widgets, found by object name, and checks the
 * settings it reads from and writes to mStore and the effects it reports through an OptionsSink.
 * create() builds a form whose sink callbacks append short strings to mEffects, so the list
 * records the order in which the dialog applied each setting. edit() registers a modal handler
 * before exec(), so the handler runs once the dialog is shown, changes controls, then presses OK
 * or Cancel. A parameterised suite checks how stored numbers for the check code and the RTS line
 * map to radio buttons and what is written back.
 */
#include "common/settingskeys.h"
#include "shelltesting.h"
#include "velkora/shell/tconfigform.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

class Options : public ShellTest {
protected:
    // A dialog whose effects are written down in mEffects.
    std::unique_ptr<TConfigForm> create() {
        // Each effect becomes a string such as "size 12" or "2=RTS=1". Tests compare whole lists,
        // so changing the wording or order of a callback breaks them.
        OptionsSink sink;
        sink.setMonitorFontName = [this](const QString &n) { mEffects.append("font " + n); };
        sink.setMonitorFontSize = [this](int s) { mEffects.append("size " + QString::number(s)); };
        // Status text is logged as panel index, '=' and text; for example, panel 3 with "BCC"
        // gives "3=BCC".
        sink.setStatusText = [this](int p, const QString &t) {
            mEffects.append(QString::number(p) + "=" + t);
        };
        sink.setRtsControl = [this](bool on) {
            mEffects.append(on ? "rts direct" : "rts inverse");
        };
        // The name is logged in lower case, so the driver entry "xor" differs from the status
        // entry "3=XOR" in the same list.
        sink.setCheckCode = [this](iec::CheckCode code) {
            mEffects.append(checkCodeName(code).toLower());
        };
        // The callbacks capture this, so the fixture and mEffects must outlive any form that can
        // still call them.
        return std::make_unique<TConfigForm>(mStore, sink);
    }
    // Returns null if no child of type T has that object name.
    template <class T> static T *control(TConfigForm &form, const char *name) {
        return form.findChild<T *>(QString::fromLatin1(name));
    }
    // Shows the dialog, lets `act` change it, then presses OK or Cancel.
    static void edit(TConfigForm &form, bool ok, std::function<void()> act) {
        // exec() blocks, so the handler has to be armed first. act is captured by value and form
        // by reference, and both stay valid until exec() returns.
        onModal([&form, ok, act](QWidget *) {
            act();
            control<QPushButton>(form, ok ? "OkBtn" : "CancelBtn")->click();
        });
        form.exec();
        // Lets events posted while the dialog closed run before the test checks any results.
        QApplication::processEvents();
    }
    // Reads a kConfig value as text. A key that was never written reads as empty, and the Cancel
    // test relies on that.
    QString config(const char *name) const {
        return mStore.text(settingskeys::kConfig, QString::fromLatin1(name));
    }

    // Effects in the order the sink got them. Tests clear the list after create() when only the
    // effects of OK matter.
    QStringList mEffects;
};

TEST_F(Options, FirstStartShowsAndAppliesTheDefaults) {
    // The store is empty, so every control shows its default, and create() applies those defaults
    // at once: font, size, status panels 2 and 3, RTS, then check code.
    auto form = create();
    EXPECT_TRUE(control<QRadioButton>(*form, "YesRepRB")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(*form, "NotRepRB")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*form, "AskRepCB")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*form, "AskRepCB")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(*form, "InputIdentCheckBox")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*form, "PasswDlgCheckBox")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*form, "MonitorShowCheckBox")->isChecked());
    EXPECT_EQ(control<QLineEdit>(*form, "FirstPasswordEdit")->text(), QStringLiteral("503218"));
    // The field holds the default password but must display it masked.
    EXPECT_FALSE(control<QLineEdit>(*form, "FirstPasswordEdit")->displayText().contains(u'5'))
        << "the meter password is not shown in clear";
    EXPECT_EQ(control<QLabel>(*form, "FontMonitorLabel")->text(),
              QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(control<QLabel>(*form, "SizeFontMonitorLabel")->text(), QStringLiteral("12"));
    EXPECT_TRUE(control<QRadioButton>(*form, "CSCodeBCC")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(*form, "RTSDirect")->isChecked());
    EXPECT_EQ(mEffects, (QStringList{"font DejaVu Sans Mono", "size 12", "2=RTS=1", "3=BCC",
                                     "rts direct", "bcc"}));
    EXPECT_TRUE(form->options().identDlg);
    EXPECT_TRUE(form->options().yesRep);
}

// One stored value for either the RTS port setting or the CSCode config setting, with the radio
// button it must check and the value the store holds afterwards.
struct NumberCase {
    const char *name;
    bool port;
    const char *value;
    const char *shown; // the radio button then checked
    const char *stored;
};

class OptionNumbers : public Options, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(OptionNumbers, OnlyTheChoicesNumbersNameAChoice) {
    const NumberCase &c = GetParam();
    // port selects both the group and the key: kPort/RTS or kConfig/CSCode.
    const QString key = c.port ? settingskeys::kPort : settingskeys::kConfig;
    const QString name = c.port ? QStringLiteral("RTS") : QStringLiteral("CSCode");
    mStore.setValue(key, name, QString::fromLatin1(c.value));
    auto form = create();
    EXPECT_TRUE(control<QRadioButton>(*form, c.shown)->isChecked());
    // The form rewrites an unusable stored value while it is being created, before any OK, so the
    // store already holds the normalised value.
    EXPECT_EQ(mStore.text(key, name), QString::fromLatin1(c.stored));
}

// For the check code, only 1 (CRC) and 2 (XOR) choose something other than BCC; a letter, 3 or 7
// falls back to BCC and is stored as "0". For RTS, only 1 chooses inverse; 2 or letters give
// direct and "0".
const NumberCase kNumbers[] = {
    {"CheckCodeLetter", false, "x", "CSCodeBCC", "0"},
    {"CheckCodeOutOfRange", false, "7", "CSCodeBCC", "0"},
    {"CheckCodeCrc", false, "1", "CSCodeCRC", "1"},
    {"CheckCodeExclusiveOr", false, "2", "CSCodeXOR", "2"},
    {"CheckCodeBeyondExclusiveOr", false, "3", "CSCodeBCC", "0"},
    {"RtsTwo", true, "2", "RTSDirect", "0"},
    {"RtsLetters", true, "abc", "RTSDirect", "0"},
    {"RtsInverse", true, "1", "RTSInverse", "1"},
};

// Names each instance after its case, so a failure reads, for example, Cases/OptionNumbers.RtsTwo.
INSTANTIATE_TEST_SUITE_P(Cases, OptionNumbers, ::testing::ValuesIn(kNumbers),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Options, CancelDiscardsAndReopeningShowsTheStoredValues) {
    auto form = create();
    // The first visit changes two controls and cancels. Nothing may reach the store, and the
    // second visit must show the stored values again.
    edit(*form, false, [&] {
        control<QCheckBox>(*form, "MonitorShowCheckBox")->setChecked(true);
        control<QLineEdit>(*form, "FirstPasswordEdit")->setText(QStringLiteral("111111"));
    });
    EXPECT_TRUE(config("Monitor").isEmpty());
    // Starts as true, so the check below fails if the handler never ran.
    bool monitor = true;
    QString password;
    edit(*form, false, [&] {
        monitor = control<QCheckBox>(*form, "MonitorShowCheckBox")->isChecked();
        password = control<QLineEdit>(*form, "FirstPasswordEdit")->text();
    });
    EXPECT_FALSE(monitor);
    EXPECT_EQ(password, QStringLiteral("503218"));
}

TEST_F(Options, OkAppliesThenSavesEveryValue) {
    auto form = create();
    // Drops the effects of create(), so only those of pressing OK remain.
    mEffects.clear();
    edit(*form, true, [&] {
        control<QRadioButton>(*form, "NotRepRB")->setChecked(true);
        control<QRadioButton>(*form, "CSCodeCRC")->setChecked(true);
        control<QRadioButton>(*form, "RTSInverse")->setChecked(true);
    });
    // Font and size are missing because they did not change. Status, RTS and check code are
    // applied even when unchanged, as the unchanged "2=RTS=1" in the XOR test shows.
    EXPECT_EQ(mEffects, (QStringList{"2=RTS=0", "3=CRC", "rts inverse", "crc"}));
    // Both radio buttons are stored, as complementary 1 and 0.
    EXPECT_EQ(config("NotRep"), QStringLiteral("1"));
    EXPECT_EQ(config("YesRep"), QStringLiteral("0"));
    EXPECT_EQ(config("CSCode"), QStringLiteral("1"));
    EXPECT_EQ(mStore.text(settingskeys::kPort, u"RTS"), QStringLiteral("1"));
    // Values the user did not touch are saved as well, here the defaults for the password, the
    // font and SelectBase.
    EXPECT_EQ(config("Passw"), QStringLiteral("503218"));
    EXPECT_EQ(config("MonitorFont"), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(config("SelectBase"), QStringLiteral("1"));
}

// Meters of IEC 62056-21 proper: the exclusive-or BCC goes to the driver, the status bar and
// the settings, and comes back checked when the dialog is shown again.
TEST_F(Options, ExclusiveOrBccIsAppliedStoredAndShownAgain) {
    auto form = create();
    mEffects.clear();
    edit(*form, true, [&] { control<QRadioButton>(*form, "CSCodeXOR")->setChecked(true); });
    EXPECT_EQ(mEffects, (QStringList{"2=RTS=1", "3=XOR", "rts direct", "xor"}));
    EXPECT_EQ(config("CSCode"), QStringLiteral("2"));
    EXPECT_EQ(form->options().exchange().checkCode, iec::CheckCode::Xor);
    bool shown = false;
    edit(*form, false, [&] { shown = control<QRadioButton>(*form, "CSCodeXOR")->isChecked(); });
    EXPECT_TRUE(shown);
}

TEST_F(Options, ChangingOnlyTheSizeChangesOnlyTheMonitorFontSize) {
    // A stored font other than the default, so a font effect here could only come from resending
    // an unchanged font.
    mStore.setValue(settingskeys::kConfig, u"MonitorFont", QStringLiteral("Courier New"));
    auto form = create();
    mEffects.clear();
    edit(*form, true,
         [&] { control<QLabel>(*form, "SizeFontMonitorLabel")->setText(QStringLiteral("9")); });
    EXPECT_TRUE(mEffects.contains(QStringLiteral("size 9")));
    // No entry may start with "font ", so the filtered list must be empty.
    EXPECT_FALSE(mEffects.filter(QStringLiteral("font ")).size());
    EXPECT_EQ(config("MonitorSize"), QStringLiteral("9"));
}

TEST_F(Options, NoReportDisablesTheQuestion) {
    auto form = create();
    // The question depends on reporting, so choosing no report disables its check box immediately,
    // without OK.
    control<QRadioButton>(*form, "NotRepRB")->setChecked(true);
    EXPECT_FALSE(control<QCheckBox>(*form, "AskRepCB")->isEnabled());
    control<QRadioButton>(*form, "YesRepRB")->setChecked(true);
    EXPECT_TRUE(control<QCheckBox>(*form, "AskRepCB")->isEnabled());
}

TEST_F(Options, StoredNumbersOtherThanZeroAreTrue) {
    // Flags are read as numbers. 5 counts as true, but a value that is not a number keeps the
    // default, and a non-numeric size keeps 12.
    mStore.setValue(settingskeys::kConfig, u"Monitor", QStringLiteral("5"));
    mStore.setValue(settingskeys::kConfig, u"IdentDlg", QStringLiteral("yes"));
    mStore.setValue(settingskeys::kConfig, u"MonitorSize", QStringLiteral("big"));
    auto form = create();
    EXPECT_TRUE(form->options().monitor);
    EXPECT_TRUE(form->options().identDlg); // not a number: the default
    EXPECT_EQ(control<QLabel>(*form, "SizeFontMonitorLabel")->text(), QStringLiteral("12"));
}

TEST_F(Options, DatabaseListDropsEntriesWithoutNameOrFileAndChoosesAPath) {
    // kDatabases maps file paths to captions. An entry whose file does not exist, or whose caption
    // is empty, must be removed from the store and left out of the menu.
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.db"));
    const QString unnamed = dir.filePath(QStringLiteral("unnamed.db"));
    for (const QString &path : {kept, unnamed}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    mStore.setValue(settingskeys::kDatabases, dir.filePath(QStringLiteral("gone.db")),
                    QStringLiteral("Удаленная"));
    mStore.setValue(settingskeys::kDatabases, kept, QStringLiteral("Подстанция 1"));
    mStore.setValue(settingskeys::kDatabases, unnamed, QString());
    mStore.setValue(settingskeys::kConfig, u"SelectBase", QStringLiteral("0"));
    auto form = create();
    QStringList captions;
    // showDatabaseList blocks in a popup menu. A zero-interval timer owned by the form polls for
    // that popup, records the visible captions and triggers the first action.
    auto *poll = new QTimer(form.get());
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped first, so the menu is handled only once.
        poll->stop();
        for (QAction *a : menu->actions())
            if (a->isVisible())
                captions.append(a->text());
        menu->actions().constFirst()->trigger();
        menu->close();
    });
    poll->start(0);
    form->showDatabaseList();
    // The caption is the name, a tab, three spaces, then the path in parentheses.
    EXPECT_EQ(captions, QStringList{QStringLiteral("Подстанция 1\t   (") + kept + u')'});
    EXPECT_EQ(mStore.names(settingskeys::kDatabases), QStringList{kept});
    // Picking the entry puts its path in BaseNamesMemo, and the field must be enabled.
    EXPECT_EQ(control<QLineEdit>(*form, "BaseNamesMemo")->text(), kept);
    EXPECT_TRUE(control<QLineEdit>(*form, "BaseNamesMemo")->isEnabled());
}

} // namespace
