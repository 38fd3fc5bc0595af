/*
 * Helpers for window tests: read the staged home folder from the environment, write and read files
 * in the home folder's Windows-1251 CR LF form, and script the windows' modal dialogs. A test
 * queues answers with file() and box() in the order the window will open its dialogs, then hands
 * runner() to the window as its DialogRunner. Afterwards it checks shown, texts, fileDialogs and
 * allAnswered().
 */
#pragma once

#include "common/cp1251.h"
#include "velkora/selection/selectiondialogs.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Returns an empty string when VELKORA_HOME is not set.
inline QString stagedHome() {
    return qEnvironmentVariable("VELKORA_HOME");
}

// Turns LF into CR LF before encoding through cp1251::encodeOrReplace. The copy is needed because
// replace works in place and `text` is const. If the file cannot be opened, nothing is written and
// no error is reported.
inline void writeCp1251(const QString &path, const QString &text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(cp1251::encodeOrReplace(QString(text).replace("\n", "\r\n")));
}

inline QByteArray fileBytes(const QString &path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the windows' modal dialogs in order, as a user would, and records what was shown:
// each dialog's object name and, for message boxes, the text.
class ScriptedDialogs {
public:
    using Answer = std::function<int(QDialog &)>;

    // The next file dialog chooses `path` (empty: cancelled).
    ScriptedDialogs &file(const QString &path) {
        mAnswers.push_back([path](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            // A dialog of another kind adds a non-fatal test failure and is then rejected.
            EXPECT_NE(files, nullptr) << dialog.objectName().toStdString();
            if (!files || path.isEmpty())
                return int(QDialog::Rejected);
            // The file is selected before Accepted is returned, so the window reads the path from
            // the dialog as if a user had picked it.
            files->selectFile(path);
            return int(QDialog::Accepted);
        });
        return *this;
    }
    // The next message box is answered with `button`.
    ScriptedDialogs &box(QMessageBox::StandardButton button) {
        mAnswers.push_back([button](QDialog &dialog) {
            EXPECT_NE(qobject_cast<QMessageBox *>(&dialog), nullptr)
                << dialog.objectName().toStdString();
            // The button value itself becomes the dialog result, as exec() of a message box
            // reports the pressed standard button.
            return int(button);
        });
        return *this;
    }

    selectiondialogs::DialogRunner runner() {
        // The lambda captures this, so the ScriptedDialogs must outlive every window that holds
        // the runner.
        return [this](QDialog &dialog) {
            // Recording comes before the answer is looked up, so an unexpected dialog still
            // appears in shown, texts and fileDialogs.
            shown.append(dialog.objectName());
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                texts.append(box->text());
            if (auto *files = qobject_cast<QFileDialog *>(&dialog))
                fileDialogs.append({files->windowTitle(), files->defaultSuffix(),
                                    files->nameFilters().join(u';'), files->directory().path()});
            if (mAnswers.empty()) {
                ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            // Answers are consumed front first. A test that queues too few gets a failure, and one
            // that queues too many is caught by allAnswered().
            const Answer answer = mAnswers.front();
            mAnswers.pop_front();
            return answer(dialog);
        };
    }
    bool allAnswered() const { return mAnswers.empty(); }

    QStringList shown;
    QStringList texts;
    QList<QStringList> fileDialogs; // title, suffix, filters, folder

private:
    std::deque<Answer> mAnswers;
};
