/*
 * The exchange monitor: a tool strip (title, close, search edit with an overlaid hint, find and
 * follow buttons) above a read-only, unwrapped text view. transmit, receive and addNote pass bytes
 * to mContent and mTrace. mContent returns a Change (characters to drop from the end, text to
 * add), and appendBytes applies it to the view, then scrolls to the end in follow mode. The
 * context menu copies, selects, saves, asks for a detail dump of the selected bytes, switches the
 * OEM view by re-rendering all the text, and clears. A one-second timer restores the search hint.
 */
#include "velkora/exchange/tmonitorpanel.h"

#include "common/cp1251.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Room for the title row, the search row from y 22 and the 2 px bevel at the bottom.
constexpr int kToolPanelHeight = 49;
constexpr int kButtonSize = 20;

// The two glyphs of the follow button (MonitorImageList): an arrow to the end of the text, grey
// while off, green while on.
QIcon followGlyph(bool on) {
    // Drawn at run time on a transparent 16x16 pixmap: a shaft, an arrowhead and a baseline.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor colour = on ? QColor(0, 128, 0) : QColor(128, 128, 128);
    painter.setPen(QPen(colour, 2));
    painter.drawLine(8, 2, 8, 10);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygon({QPoint(4, 8), QPoint(12, 8), QPoint(8, 12)}));
    painter.drawLine(3, 14, 13, 14);
    return QIcon(pixmap);
}

// Auto-raised and fixed at 20x20, named for findChild; layoutToolPanel places it by coordinates.
QToolButton *flatButton(QWidget *parent, const char *name) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFixedSize(kButtonSize, kButtonSize);
    return button;
}

// Splits "short|long" at the first bar into the tooltip and the status tip, so "Найти|Поиск слов в
// окне монитора" gives "Найти" and the rest. With no bar, indexOf is -1: left(-1) and mid(0) both
// return the whole text.
void setHint(QWidget *widget, const QString &hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    widget->setToolTip(hint.left(bar));
    widget->setStatusTip(hint.mid(bar + 1));
}

} // namespace

TMonitorPanel::TMonitorPanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MonitorPanel"));
    setMinimumWidth(kMinWidth);
    resize(kMinWidth, height());

    // createMenu comes after mText exists, because the menu is parented to it and connects to its
    // slots.
    createToolPanel();
    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("MonitorText"));
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mText->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    // The system fixed face at 16 px, passed through setTextFont like any later font.
    QFont font = fallbackFont();
    font.setPixelSize(16);
    setTextFont(font);
    // The selection stays visible while the search edit has the focus.
    QPalette palette = mText->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    mText->setPalette(palette);
    createMenu();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mToolPanel);
    layout->addWidget(mText, 1);

    // Drives hintTick, which brings the search hint back.
    mHintTimer = new QTimer(this);
    mHintTimer->setObjectName(QStringLiteral("MonitorTimer"));
    mHintTimer->setInterval(1000);
    connect(mHintTimer, &QTimer::timeout, this, &TMonitorPanel::hintTick);
    // The panel starts hidden; transmit and receive show it.
    hide();
}

void TMonitorPanel::createToolPanel() {
    mToolPanel = new QFrame(this);
    mToolPanel->setObjectName(QStringLiteral("MonitorToolPanel"));
    mToolPanel->setFixedHeight(kToolPanelHeight);
    // The strip has no layout: its resize events trigger layoutToolPanel, which places every child
    // by geometry.
    mToolPanel->installEventFilter(this);
    mBevel = new QFrame(mToolPanel);
    mBevel->setFrameShape(QFrame::HLine);
    mBevel->setFrameShadow(QFrame::Sunken);

    mTitle = new QLabel(QStringLiteral("Монитор"), mToolPanel);
    mTitle->setObjectName(QStringLiteral("MonitorTitleLabel"));
    QFont bold = mTitle->font();
    bold.setBold(true);
    mTitle->setFont(bold);
    mTitle->adjustSize();

    mClose = flatButton(mToolPanel, "MonitorCloseButton");
    mClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    mClose->setFixedSize(16, 16);
    connect(mClose, &QToolButton::clicked, this, &QWidget::hide);

    mFindEdit = new QLineEdit(mToolPanel);
    mFindEdit->setObjectName(QStringLiteral("FindEdit"));
    mFindEdit->installEventFilter(this);
    connect(mFindEdit, &QLineEdit::textChanged, this, &TMonitorPanel::searchTextChanged);
    // On a hit, search moves the focus to the text view. Handing it back lets repeated Return
    // presses step from match to match.
    connect(mFindEdit, &QLineEdit::returnPressed, this, [this] {
        search();
        mFindEdit->setFocus();
    });

    // The hint lies over the edit like a placeholder. The event filter hides it on hover and
    // passes its clicks to the edit.
    mHint = new QLabel(QStringLiteral("Поиск по монитору"), mToolPanel);
    mHint->setObjectName(QStringLiteral("FindMonitorLabel"));
    QFont hintFont = mHint->font();
    hintFont.setBold(true);
    hintFont.setItalic(true);
    mHint->setFont(hintFont);
    mHint->setStyleSheet(QStringLiteral("color: grey;"));
    mHint->installEventFilter(this);

    mFindBtn = flatButton(mToolPanel, "FindBtn");
    mFindBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    setHint(mFindBtn, QStringLiteral("Найти|Поиск слов в окне монитора"));
    connect(mFindBtn, &QToolButton::clicked, this, [this] { search(); });

    mFollowBtn = flatButton(mToolPanel, "LookForMonitorBtn");
    // The checkable button toggles itself on click; toggleFollow then sets the same state through
    // setFollowMode.
    mFollowBtn->setCheckable(true);
    mFollowBtn->setIcon(followGlyph(false));
    setHint(mFollowBtn,
            QStringLiteral("Слежение за монитором|Отображать последние полученные данные"));
    connect(mFollowBtn, &QToolButton::clicked, this, &TMonitorPanel::toggleFollow);
}

void TMonitorPanel::createMenu() {
    // Parented to the text view, so it is deleted with it.
    mMenu = new QMenu(mText);
    mMenu->setObjectName(QStringLiteral("MonitorMenu"));
    mCopy = mMenu->addAction(QStringLiteral("Копировать"), mText, &QPlainTextEdit::copy);
    mMenu->addAction(QStringLiteral("Выделить все"), mText, &QPlainTextEdit::selectAll);
    mMenu->addSeparator();
    // The panel only emits saveRequested; writing the file is left to whatever connects to it.
    mMenu->addAction(QStringLiteral("Сохранить как..."), this, &TMonitorPanel::saveRequested);
    mMenu->addSeparator();
    mDetail = mMenu->addAction(QStringLiteral("Подробно..."), this,
                               [this] { Q_EMIT detailRequested(selectedBytes()); });
    mMenu->addSeparator();
    // The terminal manner of the first monitor, for those used to it.
    mOem = mMenu->addAction(QStringLiteral("Символы OEM (866)"));
    mOem->setObjectName(QStringLiteral("MonitorOemItem"));
    mOem->setCheckable(true);
    // The action is already toggled when triggered. The view is re-rendered, then the choice is
    // emitted so it can be kept outside.
    connect(mOem, &QAction::triggered, this, [this](bool on) {
        setOemView(on);
        Q_EMIT oemViewChosen(on);
    });
    // The text of earlier exchanges stays until the user clears it.
    QAction *clear = mMenu->addAction(QStringLiteral("Очистить"), this, &TMonitorPanel::clearText);
    clear->setObjectName(QStringLiteral("MonitorClearItem"));
    // Checks the selection just before the menu opens: Copy and Detail are enabled only while text
    // is selected.
    connect(mMenu, &QMenu::aboutToShow, this, &TMonitorPanel::updateMenu);
    mText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mText, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mMenu->popup(mText->viewport()->mapToGlobal(at)); });
}

void TMonitorPanel::updateMenu() {
    const bool selected = mText->textCursor().hasSelection();
    mCopy->setEnabled(selected);
    mDetail->setEnabled(selected);
}

// For a width of 200: editWidth = max(40, 200 - 4 - 44) = 152, the find button sits at x 156,
// follow at 178, close at 181 and the title at 74. At widths under 88 the 40 px minimum pushes the
// buttons past the right edge.
void TMonitorPanel::layoutToolPanel() {
    const int width = mToolPanel->width();
    mBevel->setGeometry(0, kToolPanelHeight - 2, width, 2);
    mClose->move(width - 19, 3);
    mTitle->move(width / 2 - 26, 3);
    const int row = 22;
    const int editWidth = std::max(40, width - 4 - 2 * (kButtonSize + 2));
    mFindEdit->setGeometry(2, row, editWidth, kButtonSize + 2);
    // The hint sits 4 px inside the edit, 8 px narrower and 2 px lower.
    mHint->setGeometry(6, row + 2, editWidth - 8, kButtonSize - 2);
    mFindBtn->move(4 + editWidth, row + 1);
    mFollowBtn->move(6 + editWidth + kButtonSize, row + 1);
}

bool TMonitorPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == mToolPanel && event->type() == QEvent::Resize)
        layoutToolPanel();
    if ((watched == mFindEdit || watched == mHint) && event->type() == QEvent::Enter)
        hideHint();
    // A click on the hint goes to the edit underneath it.
    if (watched == mHint && event->type() == QEvent::MouseButtonPress)
        mFindEdit->setFocus();
    // The filter never consumes an event; each one still reaches the watched widget.
    return QWidget::eventFilter(watched, event);
}

// QFontInfo gives the face actually chosen, so the font names a concrete family that hasFamily
// recognises.
QFont TMonitorPanel::fallbackFont() {
    // The face the system's fixed font resolves to here, not a generic alias ("monospace").
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont resolved = fixed;
    resolved.setFamilies({QFontInfo(fixed).family()});
    return resolved;
}

// Only the family is replaced; the size and other attributes of the chosen font are kept.
void TMonitorPanel::setTextFont(const QFont &font) {
    QFont shown = font;
    // A font named by older settings ("Terminal") is not on every system: the system's fixed
    // pitch face stands in for it, in the chosen size.
    if (!QFontDatabase::hasFamily(font.family()))
        shown.setFamilies({fallbackFont().family()});
    shown.setStyleHint(QFont::TypeWriter);
    shown.setFixedPitch(true);
    mText->setFont(shown);
}

// Selects the last character, with the anchor before it, and scrolls it into view.
void TMonitorPanel::showEnd() {
    QTextCursor end = mText->textCursor();
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    mText->setTextCursor(end);
    mText->ensureCursorVisible();
}

// Uses its own cursor on the document, so the user's cursor and selection stay put unless follow
// mode moves them. A Change of removeChars 3 with text "abcd" replaces the last three characters
// with "abcd".
void TMonitorPanel::appendBytes(QByteArrayView bytes) {
    const MonitorText::Change change = mContent.append(bytes);
    QTextCursor cursor(mText->document());
    cursor.movePosition(QTextCursor::End);
    if (change.removeChars > 0) {
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(change.removeChars));
        cursor.removeSelectedText();
    }
    cursor.insertText(change.text);
    if (mFollow)
        showEnd();
}

// For frame "ABC" when the text ends mid-line, the line added is "\r\n>ABC\r\n". The pending flag
// marks the next received chunk with "<".
void TMonitorPanel::transmit(const QByteArray &frame) {
    mTrace.frameSent(frame);
    show();
    mTransmitPending = true;
    // Each frame begins a line of its own.
    QByteArray line =
        mContent.endsInsideLine() ? QByteArrayLiteral("\r\n>") : QByteArrayLiteral(">");
    line += frame;
    line += "\r\n";
    appendBytes(line);
}

void TMonitorPanel::receive(const QByteArray &chunk) {
    mTrace.chunkReceived(chunk);
    show();
    // Only the first chunk after a transmit gets the "<"; later chunks of the same answer are
    // appended bare.
    if (mTransmitPending) {
        mTransmitPending = false;
        appendBytes(QByteArrayLiteral("<") + chunk);
    } else {
        appendBytes(chunk);
    }
}

void TMonitorPanel::addNote(const QString &line) {
    mTrace.note(line);
    // A note between a frame and its answer leaves the answer its mark.
    QByteArray bytes = mContent.endsInsideLine() ? QByteArrayLiteral("\r\n") : QByteArray();
    // The content is kept as bytes, so the note is encoded to cp1251 first. mTransmitPending is
    // left as it is.
    bytes += cp1251::encodeOrReplace(line);
    bytes += "\r\n";
    appendBytes(bytes);
}

// The view, content, trace and pending flag are reset together so that they stay in step.
void TMonitorPanel::clearText() {
    mText->clear();
    mContent.clear();
    mTrace.clear();
    mTransmitPending = false;
}

void TMonitorPanel::setOemView(bool on) {
    // The check state is set first, so calls from outside the menu keep the item in step.
    mOem->setChecked(on);
    const auto view = on ? MonitorText::View::Oem : MonitorText::View::Readable;
    if (view == mContent.view())
        return;
    // Replaces the whole view text with the re-rendered content, which drops the user's cursor and
    // selection.
    mText->setPlainText(mContent.setView(view));
    if (mFollow)
        showEnd();
}

QString TMonitorPanel::text() const {
    return mText->toPlainText();
}

// Unlike text(), which returns what the view shows, this returns the raw bytes held in mContent.
QByteArray TMonitorPanel::bytes() const {
    return mContent.bytes();
}

// With no selection, start equals end.
QByteArray TMonitorPanel::selectedBytes() const {
    const QTextCursor cursor = mText->textCursor();
    return mContent.bytesOf(cursor.selectionStart(), cursor.selectionEnd());
}

// Uses QTextDocument::find with default flags, which is forward and case-insensitive. It starts
// after the current selection, so each call finds the next match. Past the last match it returns
// false and leaves the cursor where it is.
bool TMonitorPanel::search() {
    const QString wanted = mFindEdit->text();
    if (wanted.isEmpty())
        return false;
    const QTextCursor current = mText->textCursor();
    const int from = current.hasSelection() ? current.selectionEnd() : 0;
    const QTextCursor found = mText->document()->find(wanted, from);
    if (found.isNull())
        return false;
    mText->setFocus();
    mText->setTextCursor(found);
    // The match with the lines around it.
    mText->centerCursor();
    return true;
}

// Keeps the flag, the button's check state and its icon together.
void TMonitorPanel::setFollowMode(bool on) {
    mFollow = on;
    mFollowBtn->setChecked(on);
    mFollowBtn->setIcon(followGlyph(on));
}

void TMonitorPanel::toggleFollow() {
    setFollowMode(!mFollow);
}

// The timer keeps trying to restore the hint until hintTick decides it can.
void TMonitorPanel::hideHint() {
    mHint->hide();
    mHintTimer->start();
}

// An empty edit starts the countdown back to the hint; any text stops it and keeps the hint
// hidden.
void TMonitorPanel::searchTextChanged(const QString &text) {
    if (text.isEmpty()) {
        mHintTimer->start();
        return;
    }
    mHintTimer->stop();
    mHint->hide();
}

// While the panel is hidden, the hint is restored at once so it is there on the next show. Text in
// the edit, or the mouse over the edit or hint, keeps the timer running for a later try.
void TMonitorPanel::hintTick() {
    if (!isVisible()) {
        mHintTimer->stop();
        mHint->show();
        return;
    }
    if (!mFindEdit->text().isEmpty())
        return;
    if (mFindEdit->underMouse() || (mHint->isVisible() && mHint->underMouse()))
        return;
    mHintTimer->stop();
    mHint->show();
}

TMonitorDetailForm::TMonitorDetailForm(const QString &dump, QWidget *parent)
    : QWidget(parent), mText(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("MonitorDetailForm"));
    setWindowTitle(QStringLiteral("Детальный просмотр данных монитора обмена"));
    setAttribute(Qt::WA_DeleteOnClose);
    mText->setObjectName(QStringLiteral("DetailText"));
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Courier New may be missing; the TypeWriter hint lets Qt pick another fixed-pitch face.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(13);
    courier.setBold(true);
    courier.setStyleHint(QFont::TypeWriter);
    mText->setFont(courier);
    // The dump's rows end with CR LF; the view breaks lines at LF.
    QString shown = dump;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mText->setPlainText(shown);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mText);
    // Sized after the text is set, because the height depends on its block count.
    resize(sizeHint());
}

// Width: the offset column (a tab stop or "0000 ", whichever is wider), one full row, the margins
// and the scroll bar. It grows for the title, plus 120 px for the title bar's icon and buttons.
// Height: between 4 and 24 lines, so 2 blocks give 4 lines and 100 give 24, plus the always-on
// horizontal scroll bar.
QSize TMonitorDetailForm::sizeHint() const {
    constexpr int kMaxRows = 24;
    // A whole row: the offset up to the first tab stop, then the bytes and their characters.
    const QString fullRow = QStringLiteral("00 ").repeated(16) + QStringLiteral("- ") +
                            QStringLiteral("    ") + QString(16, QLatin1Char('W'));
    const QFontMetrics text(mText->font());
    const int tabStop = int(std::ceil(mText->tabStopDistance()));
    const int margins =
        2 * (mText->frameWidth() + int(std::ceil(mText->document()->documentMargin())));
    // 4 px of slack beyond the style's scroll bar extent.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    const int rowWidth = std::max(tabStop, text.horizontalAdvance(QStringLiteral("0000 "))) +
                         text.horizontalAdvance(fullRow) + margins + scrollBar;
    // The caption with the title bar's icon and buttons beside it.
    QFont bold = font();
    bold.setBold(true);
    const int captionWidth = QFontMetrics(bold).horizontalAdvance(windowTitle()) + 120;
    const int rows = std::clamp(mText->document()->blockCount(), 4, kMaxRows);
    return {std::max(rowWidth, captionWidth), rows * text.lineSpacing() + margins + scrollBar};
}
