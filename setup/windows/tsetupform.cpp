/*
 * Drives the wizard from the background window. The constructor seeds the shared choices with the
 * default folder and group and builds the pages in order. All pages share one exit dialog as their
 * confirmation. The first paint schedules runPages, which shows each page modally and moves
 * according to its result. Unless the copying page finished with OK, runPages removes the folders
 * the folder page created, then emits finished. closeEvent passes a window close on to the page on
 * show.
 */
#include "setup/windows/tsetupform.h"

#include "setup/core/installconstants.h"
#include "setup/windows/setuptexts.h"
#include "setup/windows/tcopypage.h"
#include "setup/windows/texitform.h"
#include "setup/windows/tpages.h"

#include <QCloseEvent>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

TSetupForm::TSetupForm(const Installer &installer, const Distribution &distribution,
                       const InstallPlaces &places, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(setuptexts::backgroundCaption());
    mChoices.folder = places.defaultFolder();
    mChoices.group = installconstants::defaultGroup();
    mExit = new TExitForm(this);
    // Every page asks this same dialog; true means the user chose to exit.
    auto confirm = [this] { return mExit->askExit(); };
    mCopy = new TCopyPage(installer, distribution, mChoices, confirm, this);
    mPages = {new TWelcomePage(confirm, this),
              new TInfoPage(confirm, this),
              new TFolderPage(mChoices, confirm, this),
              new TGroupPage(mChoices, places.menuPrograms, confirm, this),
              new TSummaryPage(mChoices, confirm, this),
              mCopy,
              new TFinishPage(confirm, this)};
}

TSetupForm::~TSetupForm() = default;

void TSetupForm::setPauses(bool on) {
    mCopy->setPauses(on);
}

void TSetupForm::runPages() {
    mRunning = true;
    int page = 0;
    while (page >= 0 && page < mPages.size()) {
        mCurrent = mPages[page];
        const int result = mCurrent->exec();
        // The installation counts as done only when the copying page itself returns OK.
        if (mPages[page] == mCopy && result == TWizardPage::Ok)
            mInstalled = true;
        // OK advances and Back steps back, never below the first page. Any other result, such as
        // Cancel, ends the loop. After OK on the last page the index passes the end and the loop
        // stops.
        if (result == TWizardPage::Ok)
            ++page;
        else if (result == TWizardPage::Back)
            page = qMax(0, page - 1);
        else
            break;
    }
    // A run that ends before the installation completes leaves none of the empty folders it
    // created.
    if (!mInstalled)
        removeCreatedFolders();
    mCurrent = nullptr;
    mRunning = false;
    Q_EMIT finished();
}

void TSetupForm::removeCreatedFolders() {
    // Walks the list backwards, innermost folder first, because rmdir removes only empty
    // directories and a parent still holds its child. Folders that are not empty are kept.
    for (auto folder = mChoices.createdFolders.crbegin(); folder != mChoices.createdFolders.crend();
         ++folder)
        QDir().rmdir(*folder);
    mChoices.createdFolders.clear();
}

void TSetupForm::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0, 0, 160));
    gradient.setColorAt(1, QColor(0, 0, 24));
    painter.fillRect(rect(), gradient);
    QFont font = painter.font();
    font.setPointSize(22);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    const QRect title = rect().adjusted(24, 16, -24, 0);
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(title.translated(3, 3), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap,
                     installconstants::kTitle);
    painter.setPen(Qt::white);
    painter.drawText(title, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap,
                     installconstants::kTitle);
    // The sequence is started only once, from the event loop after the first paint, so the
    // background is already drawn when the first modal page opens.
    if (!mStarted) {
        mStarted = true;
        QTimer::singleShot(0, this, &TSetupForm::runPages);
    }
}

void TSetupForm::closeEvent(QCloseEvent *event) {
    // With no page running, the window closes normally.
    if (!mRunning || !mCurrent) {
        event->accept();
        return;
    }
    // The page decides, as its own "Отмена" would; the finish page simply ends.
    event->ignore();
    // The finish page is ended with OK because its Cancel is disabled. Other pages take the cancel
    // path only while their Cancel button is enabled; otherwise the close is simply ignored.
    if (mCurrent == mPages.last())
        mCurrent->done(TWizardPage::Ok);
    else if (mCurrent->cancelButton()->isEnabled())
        mCurrent->requestCancel();
}
