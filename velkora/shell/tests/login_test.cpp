/*
 * Checks that TPasswordForm maps a typed password to the access level stored in UserRecords, and
 * that a default user set with setWind logs in without any input. Each case writes records into
 * mStore, may set the enciphered default password, and then runs the dialog. A modal handler types
 * the password, captures any error box and presses OK, then presses Cancel if the dialog is still
 * open. The exec() result, the level, the error text and the field contents are then compared with
 * the case.
 */
#include "shelltesting.h"
#include "velkora/shell/tpasswordform.h"
#include "velkora/shell/users/recordcipher.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct LoginCase {
    const char *name;
    // Pairs of level and password, written in this order.
    std::vector<std::pair<int, const char *>> records;
    const char *wind;  // the default user's password, or nullptr
    const char *typed; // nullptr: the user types nothing and cancels
    // -1 means the dialog ends rejected, with no level granted.
    int level;
    // Empty means no message box is expected.
    const char *error;
    const char *shownPassword; // what the field holds at the end when nothing was typed
};

class Login : public ShellTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(Login, PasswordSelectsTheLevel) {
    const LoginCase &c = GetParam();
    // Records are written through one UserRecords and read by a second one over the same store, so
    // the form sees only what reached mStore.
    UserRecords users(mStore);
    for (const auto &[level, password] : c.records)
        users.write(level, QString::fromUtf8(password), u"user");
    if (c.wind)
        users.setWind(*recordcipher::encipher(QString::fromUtf8(c.wind)));

    TPasswordForm form{UserRecords(mStore)};
    QString error;
    // A default user confirms the dialog without anyone acting on it.
    if (c.typed || c.level < 0)
        onModal([&](QWidget *dialog) {
            // With no text and an expected level of -1, nothing is typed and the handler goes
            // straight to Cancel.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
            if (c.typed) {
                edit->setText(QString::fromUtf8(c.typed));
                // Only cases that expect an error arm the message handler; *c.error is empty in
                // all the others.
                if (*c.error)
                    answerMessage(&error);
                dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
            }
            // A wrong password leaves the dialog open after its error box, so it is cancelled here
            // just as in the case where nothing was typed.
            if (dialog->isVisible())
                dialog->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
        });
    const int result = form.exec();
    QApplication::processEvents();
    // Accepted exactly when a level of 0 or more is expected.
    EXPECT_EQ(result == QDialog::Accepted, c.level >= 0);
    EXPECT_EQ(form.accessLevel(), c.level);
    EXPECT_EQ(error, QString::fromUtf8(c.error));
    // When nothing was typed, the field must hold shownPassword; for example, "dflt" after the
    // default user logged in by itself.
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("PasswordEdit"))->text(),
              QString::fromUtf8(c.typed ? c.typed : c.shownPassword));
}

// LevelZeroBeforeTwo: two levels share one password and level 0 must win. DeletedDefaultUserWaits:
// the default password matches no record, so the dialog waits and is cancelled.
const LoginCase kLogins[] = {
    {"LevelZeroBeforeTwo", {{2, "same"}, {0, "same"}}, nullptr, "same", 0, "", ""},
    {"Ordinary", {{0, "adm"}, {3, "ord"}}, nullptr, "ord", 3, "", ""},
    {"WrongPasswordStays", {{0, "adm"}}, nullptr, "Adm", -1, "В доступе отказано!", ""},
    {"CancelEndsWithoutLogin", {{0, "adm"}}, nullptr, nullptr, -1, "", ""},
    {"DefaultUserLogsInAlone", {{0, "adm"}, {2, "dflt"}}, "dflt", nullptr, 2, "", "dflt"},
    {"DeletedDefaultUserWaits", {{0, "adm"}}, "gone", nullptr, -1, "", ""},
    // Any password the users window takes can be typed.
    {"LongPassword",
     {{1, "пароль-длиннее-десяти-знаков"}},
     nullptr,
     "пароль-длиннее-десяти-знаков",
     1,
     "",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, Login, ::testing::ValuesIn(kLogins),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
