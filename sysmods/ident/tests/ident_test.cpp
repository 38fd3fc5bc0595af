// IdentExecute of Ident.so from the staged home, driven as a user drives the dialog.
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "sysmods/contract/sysmodexports.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh settings folder, passed through VELKORA_SETTINGS. The history that the
// dialog reads and writes is the one mStore sees, as the history tests check. Ident.so is loaded
// from the System folder under VELKORA_HOME with RTLD_LOCAL. A failed dlopen or dlsym ends the
// test through ASSERT in SetUp.
class IdentModule : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("VELKORA_SETTINGS", mSettings.path().toLocal8Bit());
        const QByteArray path = qgetenv("VELKORA_HOME") + "/System/Ident.so";
        mHandle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mHandle, nullptr) << ::dlerror();
        // The export is found by its name. The cast relies on sysmodexports.h having checked the
        // export's signature against TIdentExecute.
        mExecute = reinterpret_cast<TIdentExecute>(::dlsym(mHandle, "IdentExecute"));
        ASSERT_NE(mExecute, nullptr);
    }
    void TearDown() override {
        // SetUp's ASSERT may return before dlopen succeeds, so only a real handle is closed.
        if (mHandle)
            ::dlclose(mHandle);
    }

    // Runs IdentExecute; `user` acts on the dialog once it is shown.
    qint16 execute(qint32 mode, const QString &mask, QString &result,
                   std::function<void(QDialog *)> user) {
        // The single-shot timer fires only once an event loop runs, that is inside the dialog's
        // exec(). The lambda therefore finds the dialog as the active modal widget. Whatever the
        // user step leaves open is rejected, so exec() returns and the test cannot hang.
        QTimer::singleShot(0, [user] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            user(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        return mExecute(QStringLiteral("Тип счетчика"), QStringLiteral("Выберите тип счетчика"),
                        mask, mode, result);
    }

    // Writes each name as a key of the Ident section with an empty value, in the order given.
    // readHistory lists the names in that order as the combo's items.
    void storeHistory(const QStringList &names) {
        for (const QString &name : names)
            mStore.setValue(settingskeys::kIdent, name, QString());
    }

    // Finds the widget by the objectName that the TIdentForm constructor sets; callers use the
    // result without a null check.
    static QComboBox *combo(QDialog *dialog, const char *name) {
        return dialog->findChild<QComboBox *>(QString::fromLatin1(name));
    }
    // Accepts through the button box, not through Return in the text field.
    static void clickOk(QDialog *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
    }

    QTemporaryDir mSettings;
    SettingsStore mStore{mSettings.path()};
    void *mHandle = nullptr;
    TIdentExecute mExecute = nullptr;
};

// With the history 100, 200, typing "2" completes to "200" and selects the added "00". Backspace
// deletes the selection, and as a non-printable key it forbids completion, so the text stays "2".
// That text is what OK accepts and returns.
TEST_F(IdentModule, CompletesTypedTextAndBackspaceDoesNotCompleteAgain) {
    storeHistory({QStringLiteral("100"), QStringLiteral("200")});
    QString result;
    QString completed, selected, afterBackspace;
    const qint16 accepted = execute(1, {}, result, [&](QDialog *dialog) {
        QComboBox *ident = combo(dialog, "IdentCombo");
        QTest::keyClick(ident, Qt::Key_2);
        completed = ident->currentText();
        selected = ident->lineEdit()->selectedText();
        QTest::keyClick(ident, Qt::Key_Backspace);
        afterBackspace = ident->currentText();
        clickOk(dialog);
    });
    EXPECT_EQ(completed, QStringLiteral("200"));
    EXPECT_EQ(selected, QStringLiteral("00"));
    EXPECT_EQ(afterBackspace, QStringLiteral("2"));
    EXPECT_EQ(accepted, -1);
    EXPECT_EQ(result, QStringLiteral("2"));
}

// Completion uses a case-sensitive startsWith, so "a" does not prefix "Abc" and the text stays
// "a". execute then rejects the dialog.
TEST_F(IdentModule, CompletionRespectsLetterCase) {
    storeHistory({QStringLiteral("Abc")});
    QString result, completed;
    execute(1, {}, result, [&](QDialog *dialog) {
        QComboBox *ident = combo(dialog, "IdentCombo");
        QTest::keyClick(ident, Qt::Key_A); // types "a"
        completed = ident->currentText();
    });
    EXPECT_EQ(completed, QStringLiteral("a"));
}

// The stored history, the IdCount setting as text (or none), the identifier typed, and the Ident
// names expected after accepting.
struct HistoryCase {
    const char *name;
    QStringList stored;
    const char *idCount; // nullptr: absent
    const char *typed;
    QStringList expected;
};

class IdentHistory : public IdentModule, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(IdentHistory, AcceptedIdentifierLeadsTheLimitedHistory) {
    const HistoryCase &c = GetParam();
    storeHistory(c.stored);
    if (c.idCount)
        mStore.setValue(settingskeys::kConfig, u"IdCount", QString::fromLatin1(c.idCount));
    QString result;
    const qint16 accepted = execute(1, {}, result, [&](QDialog *dialog) {
        // QLineEdit::setText does not emit textEdited, so no completion alters the typed
        // identifier.
        combo(dialog, "IdentCombo")->lineEdit()->setText(QString::fromUtf8(c.typed));
        clickOk(dialog);
    });
    EXPECT_EQ(accepted, -1);
    EXPECT_EQ(result, QString::fromUtf8(c.typed));
    EXPECT_EQ(mStore.names(settingskeys::kIdent), c.expected);
}

// Decimal strings from `from` to `to` inclusive; numbered(1, 20) has 20 entries.
QStringList numbered(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QString::number(i));
    return out;
}

// DefaultLimitIsTwenty has 21 items after the insert and cuts them to 20, dropping "20". "many" is
// not a number, so the limit falls back to 20 and both names stay. An empty identifier is still
// accepted and returned, but leaves the history untouched.
const HistoryCase kHistory[] = {
    {"NewGoesFirst", {"1", "2"}, nullptr, "3", {"3", "1", "2"}},
    {"ExistingMovesToTop", {"a", "b", "c"}, nullptr, "b", {"b", "a", "c"}},
    {"DefaultLimitIsTwenty", numbered(1, 20), nullptr, "new", QStringList{"new"} + numbered(1, 19)},
    {"OwnLimit", {"a", "b", "c"}, "2", "x", {"x", "a"}},
    {"LimitNotANumber", {"a"}, "many", "x", {"x", "a"}},
    {"EmptyIdentifierNotKept", {"a"}, nullptr, "", {"a"}},
};

// Each instantiation is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, IdentHistory, ::testing::ValuesIn(kHistory),
                         [](const auto &info) { return std::string(info.param.name); });

// notes.txt fails the *.ini pattern. The two .ini names lose their extension and sort without
// regard to case. No type is passed in, so nothing is chosen and OK starts disabled; choosing
// index 1 enables it. Type choice never writes the history.
TEST_F(IdentModule, TypeChoiceListsFilesSortedAndEnablesOkOnChoice) {
    QTemporaryDir home;
    for (const char *file : {"kx410v6_3.ini", "KX220Mv02.ini", "notes.txt"}) {
        QFile f(home.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString result;
    QStringList items;
    bool okBefore = true, okAfter = false;
    const qint16 accepted =
        execute(2, home.path() + QStringLiteral("/*.ini"), result, [&](QDialog *dialog) {
            QComboBox *type = combo(dialog, "TypeCombo");
            for (int i = 0; i < type->count(); ++i)
                items.append(type->itemText(i));
            okBefore = dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->isEnabled();
            type->setCurrentIndex(1);
            okAfter = dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->isEnabled();
            clickOk(dialog);
        });
    EXPECT_EQ(items, (QStringList{QStringLiteral("KX220Mv02"), QStringLiteral("kx410v6_3")}));
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
    EXPECT_EQ(accepted, -1);
    EXPECT_EQ(result, QStringLiteral("kx410v6_3"));
    EXPECT_TRUE(mStore.names(settingskeys::kIdent).isEmpty());
}

// Nothing matches *.mtr, so the list is empty and OK stays disabled. The user step does nothing,
// so execute rejects the dialog. IdentExecute writes `result` only on accept, so the result passed
// in is kept.
TEST_F(IdentModule, TypeChoiceWithoutMatchesOffersNothingAndCancelKeepsResult) {
    QTemporaryDir home;
    QString result = QStringLiteral("unchanged");
    int items = -1;
    QString note;
    bool ok = true;
    const qint16 accepted =
        execute(2, home.path() + QStringLiteral("/*.mtr"), result, [&](QDialog *dialog) {
            items = combo(dialog, "TypeCombo")->count();
            ok = dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->isEnabled();
            QLabel *label = dialog->findChild<QLabel *>(QStringLiteral("IdentNoteLabel"));
            note = label && label->isVisible() ? label->text() : QString();
        });
    EXPECT_EQ(items, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(result, QStringLiteral("unchanged"));
    // The empty list says why.
    EXPECT_TRUE(note.contains(QStringLiteral("нет ни одного файла «*.mtr»"))) << note.toStdString();
}

// A folder with two description files, for the choices below.
class IdentTypeChoice : public IdentModule {
protected:
    // The base SetUp loads the module first, then the two .ini files are created in mHome.
    void SetUp() override {
        IdentModule::SetUp();
        for (const char *file : {"kx410v6_3.ini", "KX220Mv02.ini"}) {
            QFile f(mHome.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Type choice over the *.ini files of mHome.
    qint16 choose(QString &result, std::function<void(QDialog *)> user) {
        return execute(2, mHome.path() + QStringLiteral("/*.ini"), result, std::move(user));
    }
    // Gives empty text unless the note label exists and is shown.
    static QString noteOf(QDialog *dialog) {
        QLabel *note = dialog->findChild<QLabel *>(QStringLiteral("IdentNoteLabel"));
        return note && note->isVisible() ? note->text() : QString();
    }

    // Lives as long as the fixture, so the files exist while the dialog lists them.
    QTemporaryDir mHome;
};

// showEvent gives the list the focus. Starting from index -1, Down, Down, Up, Down go to 0, 1, 0,
// 1, which is the second sorted type. The popup is hidden again before OK is clicked.
TEST_F(IdentTypeChoice, TheListHasTheKeyboardDownChoosesAndF4OpensIt) {
    QString result;
    // The dialog and its widgets are gone once it returns: only their names are kept.
    QString focused;
    bool popupShown = false;
    const qint16 accepted = choose(result, [&](QDialog *dialog) {
        QComboBox *type = combo(dialog, "TypeCombo");
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        QTest::keyClick(type, Qt::Key_Down);
        QTest::keyClick(type, Qt::Key_Down);
        QTest::keyClick(type, Qt::Key_Up);
        QTest::keyClick(type, Qt::Key_Down);
        QTest::keyClick(type, Qt::Key_F4);
        popupShown = type->view()->isVisible();
        type->hidePopup();
        clickOk(dialog);
    });
    EXPECT_EQ(focused, QStringLiteral("TypeCombo"));
    EXPECT_TRUE(popupShown);
    EXPECT_EQ(accepted, -1);
    EXPECT_EQ(result, QStringLiteral("kx410v6_3"));
}

// Preselection ignores letter case, so an entry is chosen, OK is enabled and no note is shown.
// Return on the focused list triggers the default OK button. The result takes the list's spelling,
// not the text passed in.
TEST_F(IdentTypeChoice, TheTypeJustReadIsChosenFirst) {
    QString result = QStringLiteral("KX410V6_3"); // as the meter signed on
    bool ok = false;
    QString note;
    const qint16 accepted = choose(result, [&](QDialog *dialog) {
        ok = dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->isEnabled();
        note = noteOf(dialog);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(note.isEmpty());
    EXPECT_EQ(accepted, -1);
    EXPECT_EQ(result, QStringLiteral("kx410v6_3"));
}

// There is no such entry, so the note names the file made from the pattern. Nothing is chosen, so
// OK stays disabled. The rejected dialog returns 0 and keeps the type passed in.
TEST_F(IdentTypeChoice, ATypeWithoutItsFileIsNamedAndNothingChosen) {
    QString result = QStringLiteral("KX220Mv04");
    bool ok = true;
    QString note;
    const qint16 accepted = choose(result, [&](QDialog *dialog) {
        ok = dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->isEnabled();
        note = noteOf(dialog);
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(note.contains(QStringLiteral("KX220Mv04.ini"))) << note.toStdString();
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(result, QStringLiteral("KX220Mv04"));
}

} // namespace
