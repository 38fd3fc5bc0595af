/*
 * Builds the programming window around a ProgramEditor. openFor has the editor lay out the meter
 * type, and the editor calls makePage once per page; makePage adds a scrolling tab and records
 * that page's container in mContainers. Every gathering goes through gatherChecked, which either
 * returns the editor's lines or reports the refusal, as a blinking red frame over the refused
 * element or through the errorBox hook. gatherRequests turns a good gathering into a ProgramWrite,
 * and the edit menu's save and collector commands work on the same editor. showErrorFrame treats
 * page n as the nth container made, so it relies on the pages being made in their numbered order
 * from 1.
 */
#include "velkora/programming/tprogramform.h"

#include "common/pathci.h"
#include "elements/contract/tleelement.h"
#include "velkora/core/programming/programfile.h"
#include "velkora/core/programming/programmessages.h"
#include "velkora/programming/collectorhandover.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Thickness of the error frame's line. It is also the margin by which the frame reaches past the
// refused element on every side.
constexpr int kFrameWidth = 5;
// Interval of the blink timer. Each timeout toggles the frame, so kBlinkTicks of 10 makes the
// blinking last 10 × 500 ms = 5 seconds.
constexpr int kBlinkMs = 500;
// Room left right of and below the outermost element when openFor sets a page's minimum size.
constexpr int kPageMargin = 8;

// The error frame: a red rectangle with a 5-pixel line and no fill, which lets clicks through.
class TErrorShape : public QWidget {
public:
    explicit TErrorShape(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ErrorShape"));
        // Clicks pass through to the element under the frame, so the user can correct the value
        // while it blinks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Starts hidden; only showErrorFrame shows it, and gatherChecked and saveEditProgramClick
        // hide it again.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        QPen pen(Qt::red, kFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // A pen of width 5 is centred on the rectangle's edge, so the rect is inset by 5/2 = 2 on
        // the top-left and (5+1)/2 = 3 on the bottom-right. This keeps the whole line inside the
        // widget instead of clipping its outer half.
        painter.drawRect(rect().adjusted(kFrameWidth / 2, kFrameWidth / 2, -(kFrameWidth + 1) / 2,
                                         -(kFrameWidth + 1) / 2));
    }
};

} // namespace

// The editor is made here but stays empty until openFor. The error shape starts as a child of the
// form and is later moved onto a page container by showErrorFrame.
TProgramForm::TProgramForm(QString home, ModuleTable &modules, int accessLevel,
                           ProgramFormHooks hooks, QWidget *parent)
    : QWidget(parent), mHome(std::move(home)), mHooks(std::move(hooks)),
      mEditor(std::make_unique<ProgramEditor>(mHome, modules, accessLevel)),
      mPages(new QTabWidget(this)), mErrorShape(new TErrorShape(this)),
      mErrorTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("ProgramForm"));
    mPages->setObjectName(QStringLiteral("PageControl"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mPages);
    mErrorTimer->setObjectName(QStringLiteral("ErrorTimer"));
    mErrorTimer->setInterval(kBlinkMs);
    // Each timeout runs blink, which counts the ticks and stops this timer itself.
    connect(mErrorTimer, &QTimer::timeout, this, &TProgramForm::blink);
    createEditMenu();
}

TProgramForm::~TProgramForm() {
    // The elements go before the pages that hold them, while their modules are still loaded.
    mEditor.reset();
    // The menu was made without a parent in createEditMenu, so nothing else deletes it.
    delete mEditMenu;
}

std::optional<QString> TProgramForm::openFor(const QString &type) {
    std::optional<QString> failure = mEditor->open(
        type, [this](int number, const QString &caption) { return makePage(number, caption); });
    // On failure the editor's message goes straight back and the title is left unset.
    if (failure)
        return failure;
    setWindowTitle(QStringLiteral("Программирование счетчика ") + type.toUpper());
    // A container's childrenRect can only be measured once the editor has placed the elements. The
    // minimum size then makes the scroll area scroll instead of squeezing the page; for example,
    // children whose rect ends at right 600 and bottom 420 give a minimum of 608 × 428.
    for (QWidget *container : std::as_const(mContainers)) {
        const QRect used = container->childrenRect();
        container->setMinimumSize(used.right() + kPageMargin, used.bottom() + kPageMargin);
    }
    return std::nullopt;
}

// Takes the widest width and the tallest height over all pages, which may come from different
// pages, and adds fixed allowances. For example, pages of 608×428 and 500×520 give 608×520, so the
// result is 620 wide and 520 + the tab bar's height + 42 tall.
QSize TProgramForm::preferredSize() const {
    QSize page(0, 0);
    for (const QWidget *container : mContainers)
        page = page.expandedTo(container->minimumSize());
    // The tab bar above the pages, the tab frame, and the child window's title and border.
    constexpr int kFrames = 12;
    constexpr int kTitle = 30;
    return {page.width() + kFrames,
            page.height() + mPages->tabBar()->sizeHint().height() + kFrames + kTitle};
}

// Each page is a frameless scroll area holding a plain container. widgetResizable lets the
// container grow with the tab, while the minimum size from openFor stops it from shrinking below
// its contents. The container is returned to the editor's page callback.
QWidget *TProgramForm::makePage(int number, const QString &caption) {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("PageScroll%1").arg(number));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("Page%1").arg(number));
    scroll->setWidget(container);
    mPages->addTab(scroll, caption);
    // The list index is the page number minus one; showErrorFrame and preferredSize both read this
    // list.
    mContainers.append(container);
    return container;
}

void TProgramForm::createEditMenu() {
    mEditMenu = new QMenu(QStringLiteral("&Редактирование"));
    mEditMenu->setObjectName(QStringLiteral("EditMenuProgram"));
    mEditMenu->menuAction()->setObjectName(QStringLiteral("EditMenuProgram"));
    // Makes one action with an object name and a "tag" property. The tag is 1 for "Выделить все"
    // and "новый" and 0 for the other actions.
    const auto item = [](QMenu *menu, const char *name, const QString &caption, int tag) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty("tag", tag);
        return action;
    };
    connect(item(mEditMenu, "SelectEditProgram", QStringLiteral("&Выделить все"), 1),
            &QAction::triggered, this, [this] { selectEditProgramClick(true); });
    connect(item(mEditMenu, "UnselectEditProgram", QStringLiteral("&Отменить все"), 0),
            &QAction::triggered, this, [this] { selectEditProgramClick(false); });
    mEditMenu->addSeparator();
    connect(item(mEditMenu, "SaveEditProgram", QStringLiteral("&Сохранить результат"), 0),
            &QAction::triggered, this, &TProgramForm::saveEditProgramClick);
    mEditMenu->addSeparator();
    QMenu *collector = mEditMenu->addMenu(QStringLiteral("Передать в шаблон УСД"));
    collector->setObjectName(QStringLiteral("DCUEditProgram"));
    collector->menuAction()->setObjectName(QStringLiteral("DCUEditProgram"));
    connect(item(collector, "DefDCU", QStringLiteral("текущий"), 0), &QAction::triggered, this,
            [this] { newDcuClick(false); });
    connect(item(collector, "NewDCU", QStringLiteral("новый"), 1), &QAction::triggered, this,
            [this] { newDcuClick(true); });
}

// Any frame left from an earlier refusal is hidden before gathering again.
std::optional<ProgramEditor::Gathering> TProgramForm::gatherChecked() {
    mErrorShape->hide();
    ProgramEditor::Gathering gathering = mEditor->gather(false);
    if (gathering.ok)
        return gathering;
    // A refusal that names its element gets the blinking frame on its page. Any other failure goes
    // to the errorBox hook, and nothing at all is shown when no hook is set.
    if (gathering.refused)
        showErrorFrame(gathering.refused, gathering.page);
    else if (mHooks.errorBox)
        mHooks.errorBox(gathering.message);
    return std::nullopt;
}

// Overwrites the lines, meter type, clock and summary of `write`. requestsGathered is emitted only
// after a successful gathering.
bool TProgramForm::gatherRequests(ProgramWrite &write) {
    std::optional<ProgramEditor::Gathering> gathered = gatherChecked();
    if (!gathered)
        return false;
    write.lines = gathered->lines;
    write.meterType = mEditor->type();
    // The clock list is cleared first, so clock lines from an earlier write do not stay alongside
    // the new ones.
    write.clock.clear();
    for (const ProgramEditor::ClockLine &line : std::as_const(gathered->clock))
        write.clock.append(WriteClock{line.index, line.date});
    write.summary = mEditor->writeSummary(*gathered);
    Q_EMIT requestsGathered(write.lines);
    return true;
}

// `page` counts from 1. A page with no container makes the call do nothing.
void TProgramForm::showErrorFrame(TLEElement *element, int page) {
    QWidget *container = mContainers.value(page - 1);
    if (!container)
        return;
    // Stopping the timer and resetting the count lets a refusal that arrives during a blink start
    // a full 10-tick cycle.
    mErrorTimer->stop();
    mBlinks = 0;
    // Reparenting puts the frame on the refused element's page, so it scrolls with that page. The
    // element's geometry is then grown by 5 pixels on every side.
    mErrorShape->setParent(container);
    mErrorShape->setGeometry(
        element->geometry().adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth));
    mPages->setCurrentIndex(page - 1);
    mErrorShape->show();
    // Raising it keeps the frame above the page's elements, which were added before it.
    mErrorShape->raise();
    mErrorTimer->start();
}

// Each tick toggles the frame. Starting from visible, ten ticks hide and show it five times. After
// the last tick the timer stops and the frame is left showing until the next gathering or save
// hides it.
void TProgramForm::blink() {
    mErrorShape->setVisible(!mErrorShape->isVisible());
    if (++mBlinks < kBlinkTicks)
        return;
    mErrorTimer->stop();
    mBlinks = 0;
    mErrorShape->show();
}

void TProgramForm::selectEditProgramClick(bool selectAll) {
    // `true` comes from "&Выделить все" and `false` from "&Отменить все".
    if (selectAll)
        mEditor->selectAll();
    else
        mEditor->deselectAll();
}

// Uses a non-native dialog and turns off overwrite confirmation, because saveEditProgramClick asks
// its own question through questionBox. It starts in the Save folder under the home folder and
// suggests <type>-yyyy-MM-dd.sav. It returns an empty string when the dialog is cancelled or no
// file is chosen.
QString TProgramForm::askSaveFile() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveProgDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(pathci::resolve(mHome, QStringLiteral("Save")));
    dialog.setDefaultSuffix(QStringLiteral("sav"));
    dialog.setNameFilter(QStringLiteral("Файл с данными (*.sav)"));
    // A name to start from: the meter type and today's date.
    dialog.selectFile(mEditor->type() + u'-' +
                      QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                      QStringLiteral(".sav"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TProgramForm::saveEditProgramClick() {
    mErrorShape->hide();
    // The lines are taken before the dialog opens.
    const QStringList lines = mEditor->programFileLines();
    const QString path = askSaveFile();
    if (path.isEmpty())
        return;
    // Without a questionBox hook, an existing file is written over without asking. A failed write
    // is reported only when an errorBox hook is set.
    if (QFileInfo::exists(path) && mHooks.questionBox &&
        !mHooks.questionBox(QStringLiteral("Файл существует!\r\n") + path +
                            QStringLiteral("\r\nПереписать?")))
        return;
    if (!programfile::write(path, lines) && mHooks.errorBox)
        mHooks.errorBox(QStringLiteral("Невозможно записать файл!\r\n") + path);
}

void TProgramForm::newDcuClick(bool newTemplate) {
    // A missing hook, or a hook that returns null, counts as not loaded.
    CollectorHandOver *collector = mHooks.collector ? mHooks.collector() : nullptr;
    const CollectorHandOver::Readiness readiness =
        collector ? collector->readiness() : CollectorHandOver::Readiness::NotLoaded;
    // Any readiness other than Ready stops here with one of two messages, before any values are
    // gathered.
    if (readiness != CollectorHandOver::Readiness::Ready) {
        if (mHooks.errorBox)
            mHooks.errorBox(readiness == CollectorHandOver::Readiness::NotLoaded
                                ? programmessages::collectorNotLoaded()
                                : programmessages::collectorUnsupported());
        return;
    }
    // Only checked values are handed over. `newTemplate` is true for "новый" and false for
    // "текущий".
    if (const std::optional<ProgramEditor::Gathering> gathered = gatherChecked())
        collector->setProgData(newTemplate, gathered->lines);
}
