/*
 * Lets keys typed in a Latin layout reach the Cyrillic menu letters on the same physical keys.
 * cyrillicOnKey finds a key's Russian-layout letter by its position in two strings that line up.
 * eventFilter uses that letter in two ways. In an open menu or the menu bar, it resends the key as
 * the Cyrillic text. For Alt and a key in the main window, it opens the matching top-level menu. A
 * key whose own letter already picks an item is left to Qt.
 */
#include "velkora/shell/latinmnemonics.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// The menu letter of `action` in lower case; null without one.
QChar letterOf(const QAction *action) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
    if (mnemonic.isEmpty())
        return {};
    // The first combination's key carries the letter's code, so masking it to 16 bits and lowering
    // it gives, for example, ф for "&Файл".
    return QChar(char16_t(mnemonic[0].key() & 0xffff)).toLower();
}

QAction *actionWithLetter(const QList<QAction *> &actions, QChar letter) {
    for (QAction *action : actions)
        if (action->isVisible() && action->isEnabled() && !action->isSeparator() &&
            letterOf(action) == letter)
            return action;
    return nullptr;
}

} // namespace

LatinMnemonics::LatinMnemonics(QMenuBar *bar, QObject *parent) : QObject(parent), mBar(bar) {}

QChar LatinMnemonics::cyrillicOnKey(int key) {
    // ЙЦУКЕН over QWERTY, key by key.
    static const QString kLatin = QStringLiteral("qwertyuiop[]asdfghjkl;'zxcvbnm,.`");
    static const QString kCyrillic = QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбюё");
    QChar latin;
    // Letter keys map by their offset from Key_A (Key_C gives 'c'). Other ASCII keys such as
    // Key_BracketLeft already equal their character ('[').
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        latin = QChar(u'a' + (key - Qt::Key_A));
    else if (key > 0 && key < 0x80)
        latin = QChar(char16_t(key));
    // The strings pair up by position: 'q' at 0 gives 'й', and '[' at 10 gives 'х'.
    const qsizetype at = latin.isNull() ? -1 : kLatin.indexOf(latin);
    return at < 0 ? QChar() : kCyrillic.at(at);
}

bool LatinMnemonics::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !mBar)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QChar cyrillic = cyrillicOnKey(key->key());
    if (cyrillic.isNull())
        return false;
    // An open menu, or the menu bar after Alt alone: the key's letter picks an item.
    QWidget *menu = qobject_cast<QMenu *>(watched);
    if (!menu)
        menu = qobject_cast<QMenuBar *>(watched);
    if (menu) {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // The key is translated only if it is plain or shifted, types one character, its own
        // letter picks no item, and its Cyrillic letter does.
        if ((mods != Qt::NoModifier && mods != Qt::ShiftModifier) || key->text().size() != 1 ||
            actionWithLetter(menu->actions(), key->text().at(0).toLower()) ||
            !actionWithLetter(menu->actions(), cyrillic))
            return false;
        // The same key as the menu would have received it in the Russian layout.
        QKeyEvent translated(QEvent::KeyPress, 0, key->modifiers(), QString(cyrillic));
        QCoreApplication::sendEvent(menu, &translated);
        // Returning true drops the Latin key, so the menu does not also act on it.
        return true;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    // Outside menus, only Alt alone with a key in the menu bar's own window is handled, so Ctrl or
    // Shift shortcuts keep their meaning.
    if (key->modifiers() != Qt::AltModifier || !widget || widget->window() != mBar->window())
        return false;
    const QChar latin = key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z
                            ? QChar(u'a' + (key->key() - Qt::Key_A))
                            : QChar();
    // A Latin menu letter on the same key wins and stays with Qt.
    if (!latin.isNull() && actionWithLetter(mBar->actions(), latin))
        return false;
    QAction *menuAction = actionWithLetter(mBar->actions(), cyrillic);
    if (!menuAction || !menuAction->menu())
        return false;
    // Making the menu action active opens its menu from the bar.
    mBar->setActiveAction(menuAction);
    return true;
}
