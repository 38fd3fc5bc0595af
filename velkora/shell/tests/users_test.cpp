/*
 * Drives the users window over a fresh settings folder seeded with two records. The tests check
 * its list, the button states for each access level, adding, editing and deleting records, and the
 * password-at-start option. Each test calls run(), which arms onModal before form.exec() so that
 * the test body runs once the window is showing. Inside the body, each further onModal or
 * answerMessage handler is armed before the click that opens its dialog, because that click blocks
 * in the dialog's own loop. Results are read back through mUsers, which is built on the same
 * mStore as the form.
 */
#include "shelltesting.h"
#include "velkora/shell/tuserform.h"
#include "velkora/shell/users/recordcipher.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class UsersWindow : public ShellTest {
protected:
    // The arguments are level, login password and description, as the loginLevel checks below read
    // them back. Level 0 is the record the tests expect to show as the built-in administrator.
    UsersWindow() {
        mUsers.write(0, u"adm", u"Встроенный администратор");
        mUsers.write(2, u"usr", u"Иванов");
    }

    // Opens the users window at `level`, lets `act` work in it, then closes it with "Закрыть"
    // (a password is required at start unless `act` changed that).
    void run(int level, std::function<void(TUserForm &)> act) {
        // The form gets its own UserRecords over mStore, so whatever it saves is visible through
        // mUsers after exec returns.
        TUserForm form(UserRecords(mStore), level);
        // Armed before exec(), so it fires once the form's modal loop runs and the form is the new
        // active modal.
        onModal([&](QWidget *) {
            act(form);
            // When act has already closed the window, the extra click is skipped.
            if (form.isVisible())
                form.findChild<QPushButton *>(QStringLiteral("CloseBtn"))->click();
        });
        form.exec();
        // Handles events posted while the form closed, before the test inspects storage.
        QApplication::processEvents();
    }

    static QPushButton *button(QWidget *w, const char *name) {
        return w->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // Makes `row` current; the Delete and Properties clicks in the tests act on this row.
    static void select(TUserForm &form, int row) {
        form.findChild<QTableWidget *>(QStringLiteral("UsersList"))->setCurrentCell(row, 0);
    }
    // Fills the open user dialog and presses OK; `error` receives a refusal's text.
    static void fillUserDialog(const QString &password, const QString &confirm, int levelIndex,
                               QString *error = nullptr) {
        // Armed by the caller before clicking Add or Properties, which open this dialog modally.
        onModal([=](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"))->setText(password);
            dialog->findChild<QLineEdit *>(QStringLiteral("ConfirmEdit"))->setText(confirm);
            // A value of -1 keeps whatever level the dialog offers by default.
            if (levelIndex >= 0)
                dialog->findChild<QComboBox *>(QStringLiteral("LevelCombo"))
                    ->setCurrentIndex(levelIndex);
            // The refusal box must be armed before OK is clicked, since OK shows it modally and
            // returns only after it is answered.
            if (error)
                answerMessage(error);
            button(dialog, "OkBtn")->click();
            // A refused OK leaves the dialog open; clicking Cancel lets exec return so the test
            // can go on.
            if (dialog->isVisible())
                button(dialog, "CancelBtn")->click();
        });
    }

    UserRecords mUsers{mStore};
};

// Each row reads "description/level label": level 0 shows as the built-in administrator and level
// 2 as an ordinary user.
TEST_F(UsersWindow, ListsRecordsInStorageOrderWithLevelLabels) {
    QStringList rows;
    run(0, [&](TUserForm &form) {
        auto *list = form.findChild<QTableWidget *>(QStringLiteral("UsersList"));
        for (int r = 0; r < list->rowCount(); ++r)
            rows.append(list->item(r, 0)->text() + QLatin1Char('/') + list->item(r, 1)->text());
    });
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Встроенный администратор/Администратор (встр.)"),
                                 QStringLiteral("Иванов/Пользователь")}));
}

// At level 2 only Close stays usable, and the list itself is disabled too.
TEST_F(UsersWindow, LevelTwoHasOnlyCloseEnabled) {
    std::map<std::string, bool> enabled;
    run(2, [&](TUserForm &form) {
        for (const char *name : {"AddBtn", "DeleteBtn", "PropertiesBtn", "CloseBtn"})
            enabled[name] = button(&form, name)->isEnabled();
        enabled["UsersList"] =
            form.findChild<QTableWidget *>(QStringLiteral("UsersList"))->isEnabled();
    });
    EXPECT_EQ(enabled, (std::map<std::string, bool>{{"AddBtn", false},
                                                    {"DeleteBtn", false},
                                                    {"PropertiesBtn", false},
                                                    {"CloseBtn", true},
                                                    {"UsersList", false}}));
}

// Record 1 ("usr") gets the password "new" and the record count stays at two. The old password no
// longer logs in, and the new one gives the same level 2.
TEST_F(UsersWindow, EditingThePasswordReplacesTheRecord) {
    run(0, [&](TUserForm &form) {
        select(form, 1);
        fillUserDialog(QStringLiteral("new"), QStringLiteral("new"), -1);
        button(&form, "PropertiesBtn")->click();
    });
    EXPECT_EQ(mUsers.records().size(), 2);
    EXPECT_EQ(mUsers.loginLevel(u"usr"), -1);
    EXPECT_EQ(mUsers.loginLevel(u"new"), 2);
}

// The dialog refuses mismatched entries and fillUserDialog then cancels, so record 1 keeps its
// password.
TEST_F(UsersWindow, UnequalPasswordsKeepTheDialogAndChangeNothing) {
    run(0, [&](TUserForm &form) {
        select(form, 1);
        fillUserDialog(QStringLiteral("a"), QStringLiteral("b"), -1);
        button(&form, "PropertiesBtn")->click();
    });
    EXPECT_EQ(mUsers.loginLevel(u"usr"), 2);
    EXPECT_EQ(mUsers.records().size(), 2);
}

// With level index -1 the default applies: the new record comes third, at level 3, with a numbered
// default description.
TEST_F(UsersWindow, AddingAppendsAnOrdinaryUserByDefault) {
    run(0, [&](TUserForm &form) {
        fillUserDialog(QStringLiteral("ord"), QStringLiteral("ord"), -1);
        button(&form, "AddBtn")->click();
    });
    const QList<UserRecord> records = mUsers.records();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[2].level, 3);
    EXPECT_EQ(records[2].description, QStringLiteral("Пользователь 3"));
}

// Combo index 1 with password "usr" duplicates the existing level-2 record, so OK shows a refusal
// and nothing is added.
TEST_F(UsersWindow, AddingAnExistingLevelAndPasswordIsRefused) {
    QString error;
    run(0, [&](TUserForm &form) {
        fillUserDialog(QStringLiteral("usr"), QStringLiteral("usr"), 1, &error);
        button(&form, "AddBtn")->click();
    });
    EXPECT_EQ(error,
              QStringLiteral("Пользователь с таким паролем и методом доступа уже существует!"));
    ASSERT_EQ(mUsers.records().size(), 2);
    EXPECT_EQ(mUsers.records()[1].description, QStringLiteral("Иванов"));
}

// Each box is armed just before the Delete click that opens it. Record 0 draws a refusal, and
// record 1 draws a Yes/No question that is answered Yes.
TEST_F(UsersWindow, BuiltInRecordCannotBeDeletedOthersAfterTheQuestion) {
    QString refusal, question;
    run(0, [&](TUserForm &form) {
        select(form, 0);
        answerMessage(&refusal);
        button(&form, "DeleteBtn")->click();
        select(form, 1);
        answerMessage(&question, true);
        button(&form, "DeleteBtn")->click();
        // Checked while the window is still open: the form's own valueNames already holds one
        // entry.
        EXPECT_EQ(form.valueNames().size(), 1);
    });
    EXPECT_EQ(refusal, QStringLiteral("Встроенную учетную запись удалить нельзя!"));
    EXPECT_EQ(question, QStringLiteral("Удалить запись: \"Иванов\"?"));
    EXPECT_EQ(mUsers.records().size(), 1);
}

// With no wind stored, the window opens with the password check box ticked.
TEST_F(UsersWindow, EmptyWindMeansPasswordRequired) {
    bool required = false;
    run(0, [&](TUserForm &form) {
        required = form.findChild<QCheckBox *>(QStringLiteral("RequirePasswordCB"))->isChecked();
    });
    EXPECT_TRUE(required);
    EXPECT_TRUE(mUsers.wind().isEmpty());
}

// Unticking the box makes Close ask for the default user's password. "nobody" matches no record
// and draws an error. "usr" is then accepted and stored enciphered as wind.
TEST_F(UsersWindow, ClosingWithoutPasswordAsksForTheDefaultUser) {
    QString error;
    run(0, [&](TUserForm &form) {
        form.findChild<QCheckBox *>(QStringLiteral("RequirePasswordCB"))->setChecked(false);
        // Armed before the Close click that opens this password dialog.
        onModal([&](QWidget *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
            edit->setText(QStringLiteral("nobody"));
            // Armed before the first OK click, because its refusal box opens modally.
            answerMessage(&error);
            button(dialog, "OkBtn")->click();
            edit->setText(QStringLiteral("usr"));
            button(dialog, "OkBtn")->click();
        });
        button(&form, "CloseBtn")->click();
    });
    EXPECT_EQ(error, QStringLiteral("Пользователь с таким паролем не существует!"));
    EXPECT_EQ(mUsers.wind(), *recordcipher::encipher(u"usr"));
    EXPECT_EQ(mUsers.defaultUserPassword(), QStringLiteral("usr"));
}

// Cancelling the password dialog still closes the window and leaves the stored wind unchanged.
TEST_F(UsersWindow, CancellingTheDefaultUserClosesTheWindowAndKeepsTheDefaultUser) {
    mUsers.setWind(*recordcipher::encipher(u"adm"));
    bool closed = false;
    run(0, [&](TUserForm &form) {
        form.findChild<QCheckBox *>(QStringLiteral("RequirePasswordCB"))->setChecked(false);
        onModal([&](QWidget *dialog) { button(dialog, "CancelBtn")->click(); });
        button(&form, "CloseBtn")->click();
        closed = !form.isVisible();
        if (!closed) // so that the test ends instead of asking again
            form.findChild<QCheckBox *>(QStringLiteral("RequirePasswordCB"))->setChecked(true);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(mUsers.wind(), *recordcipher::encipher(u"adm"));
}

} // namespace
