#pragma once

#include <QWidget>

class QTextBrowser;

// The help window: the program's HTML help file, opened at its contents; links to anchors of the
// file move within it.
class THelpForm : public QWidget {
    Q_OBJECT
public:
    explicit THelpForm(QWidget *parent = nullptr);

    void openContents(const QString &path);
    QTextBrowser *browser() const { return mBrowser; }

private:
    QTextBrowser *mBrowser;
};
