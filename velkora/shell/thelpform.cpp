/*
 * A top-level window with one QTextBrowser filling it, without margins. openContents loads a local
 * HTML file, scrolls to its "contents" anchor and brings the window to the front.
 */
#include "velkora/shell/thelpform.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpForm::THelpForm(QWidget *parent)
    : QWidget(parent, Qt::Window), mBrowser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Справка"));
    mBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    mBrowser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mBrowser);
    resize(720, 560);
}

void THelpForm::openContents(const QString &path) {
    mBrowser->setSource(QUrl::fromLocalFile(path));
    mBrowser->scrollToAnchor(QStringLiteral("contents"));
    show();
    raise();
    activateWindow();
}
