// The main window's client area: its child windows (opening, closing, arranging, the Windows
// menu) and the main window's own placement kept between runs.
#include "velkora/exchange/exchangesources.h"
#include "velkora/selection/tparamlistform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>

namespace {

// Where the main window's size, position and monitor width are kept between runs.
const QString kPlacementKey = QStringLiteral("Velkora\\Window");

} // namespace

void TMainForm::closePrevious(bool optionOn, const char *className) {
    if (!optionOn)
        return;
    const QList<QMdiSubWindow *> children = mArea->subWindowList();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget *child = (*it)->widget();
        if (child && qstrcmp(child->metaObject()->className(), className) == 0) {
            (*it)->close();
            letPendingEventsRun();
        }
    }
}

void TMainForm::cascade() {
    mArea->cascadeSubWindows();
}

void TMainForm::tile() {
    mArea->tileSubWindows();
}

void TMainForm::arrangeIcons() {
    // Minimised children line up along the bottom edge of the client area, left to right.
    int x = 0;
    for (QMdiSubWindow *child : mArea->subWindowList()) {
        if (!child->isMinimized())
            continue;
        const QSize size = child->size();
        child->move(x, mArea->viewport()->height() - size.height());
        x += size.width();
    }
}

void TMainForm::minimizeAll() {
    const QList<QMdiSubWindow *> children = mArea->subWindowList();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->showMinimized();
}

void TMainForm::closeAll() {
    while (!mArea->subWindowList().isEmpty()) {
        QMdiSubWindow *first = mArea->subWindowList().first();
        first->close();
        letPendingEventsRun();
        // A child that refuses to close would keep this loop going for ever.
        if (mArea->subWindowList().value(0) == first)
            break;
    }
}

void TMainForm::fillWindowsMenu() {
    QMenu *menu = mData->menu(QStringLiteral("WindowsMenu"));
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        if (action->property("windowEntry").toBool())
            delete action;
    const QList<QMdiSubWindow *> children = mArea->subWindowList();
    if (!children.isEmpty())
        menu->addSeparator()->setProperty("windowEntry", true);
    for (int i = 0; i < children.size(); ++i) {
        QMdiSubWindow *child = children[i];
        QAction *entry =
            menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(child->windowTitle()));
        entry->setProperty("windowEntry", true);
        entry->setCheckable(true);
        entry->setChecked(child == mArea->activeSubWindow());
        connect(entry, &QAction::triggered, this,
                [this, child] { mArea->setActiveSubWindow(child); });
    }
}

void TMainForm::addChildWindow(QWidget *child) {
    QMdiSubWindow *window = mArea->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Room for a heading and its value on one line, and many lines at once; never more than the
    // area shows.
    window->resize(
        std::clamp(mArea->width() / 2, 200, std::max(200, mArea->width() - 10)),
        std::min(std::max(360, mArea->height() * 4 / 5), std::max(200, mArea->height())));
    window->show();
    // Whole within the area: its close button and its last rows stay reachable.
    window->move(std::max(0, std::min(window->x(), mArea->width() - window->width())),
                 std::max(0, std::min(window->y(), mArea->height() - window->height())));
}

void TMainForm::childActivated(QMdiSubWindow *window) {
    QWidget *child = window ? window->widget() : nullptr;
    if (dynamic_cast<SelectionSource *>(child))
        mLastSelection = child;
    mSelectionActive = selectionSource() != nullptr;
    mWriteReady = dynamic_cast<ProgramSource *>(child) != nullptr;
}

SelectionSource *TMainForm::selectionSource() const {
    const QMdiSubWindow *window = mArea->activeSubWindow();
    QWidget *child = window ? window->widget() : nullptr;
    if (auto *source = dynamic_cast<SelectionSource *>(child))
        return source;
    if (qobject_cast<TParamListForm *>(child))
        return dynamic_cast<SelectionSource *>(mLastSelection.data());
    return nullptr;
}

void TMainForm::restorePlacement() {
    const QByteArray geometry =
        QByteArray::fromBase64(mSetup.store.text(kPlacementKey, u"Geometry").toLatin1());
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        return;
    // The first start: a laptop's screen is used whole, a larger one gets a window of its own.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    if (available.width() <= 1366)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        resize(std::min(1280, available.width()), std::min(860, available.height()));
}

void TMainForm::savePlacement() {
    mSetup.store.setValue(kPlacementKey, u"Geometry",
                          QString::fromLatin1(saveGeometry().toBase64()));
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("ClientSplitter")))
        mSetup.store.setValue(kPlacementKey, u"Splitter",
                              QString::fromLatin1(splitter->saveState().toBase64()));
}

void TMainForm::restoreSplitter() {
    const QByteArray state =
        QByteArray::fromBase64(mSetup.store.text(kPlacementKey, u"Splitter").toLatin1());
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("ClientSplitter"));
        splitter && !state.isEmpty())
        splitter->restoreState(state);
}
