/*
 * Provides an editable combo box that completes the typed prefix from its own items when the text
 * is edited. Before each key, keyPressEvent decides whether the edit that key causes may be
 * completed.
 */
#include "tiecombo.h"

#include <QKeyEvent>
#include <QLineEdit>

TIECombo::TIECombo(QWidget *parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TIECombo::complete);
}

void TIECombo::keyPressEvent(QKeyEvent *event) {
    // Letters, digits and the other printable characters; control keys have no such text.
    const QString text = event->text();
    // The flag is set before the base handler runs, so the textEdited that this key emits already
    // sees it.
    mCompletionAllowed = text.size() == 1 && text[0].isPrint();
    if (!mCompletionAllowed)
        hidePopup();
    QComboBox::keyPressEvent(event);
}

void TIECombo::complete(const QString &typed) {
    if (mSelfChange) {
        hidePopup();
        return;
    }
    if (!mCompletionAllowed || typed.isEmpty()) {
        hidePopup();
        return;
    }
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (!item.startsWith(typed, Qt::CaseSensitive))
            continue;
        // mSelfChange marks the combo's own edits; a complete call made during them only closes
        // the popup.
        mSelfChange = true;
        setCurrentIndex(i);
        setEditText(item);
        // Selects the added part. Typed "2" with item "200" selects from index 1 for two
        // characters, "00", so the next typed character replaces it.
        lineEdit()->setSelection(int(typed.size()), int(item.size() - typed.size()));
        mSelfChange = false;
        mLastCompleted = i;
        return;
    }
}
