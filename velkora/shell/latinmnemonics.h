#pragma once

#include <QChar>
#include <QObject>

class QMenuBar;

// The menu letters (accelerators) are Cyrillic ("&Файл", "&все"). With the Latin keyboard layout
// the same keys give Latin letters, which Qt's menus do not match. Installed on the application,
// this takes Alt and a key of the main window to the menu of the menu bar whose letter lies on
// that key in the Russian layout (Alt+A opens "&Файл"), and a key pressed in an open menu to its
// item of that letter. A key whose own letter is a menu letter, and every shortcut, keep their
// meaning.
class LatinMnemonics : public QObject {
    Q_OBJECT
public:
    explicit LatinMnemonics(QMenuBar *bar, QObject *parent = nullptr);

    // The Cyrillic letter (lower case) on the key of `key` (a Qt::Key) in the Russian layout;
    // null for a key without one.
    static QChar cyrillicOnKey(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenuBar *mBar;
};
