/*
 * Builds and drives the parameter list window. The constructor sets up a read-only monospaced
 * editor and its context menu. fill() formats the answer lines through the meter description,
 * turns them together with the failed requests into ParamListLine rows via ParamListFill, and
 * append() writes each row with its own format. showText() bypasses all formatting. copy,
 * selectAll and saveToFile act on the editor's text, and every dialog goes through mRun.
 */
#include "velkora/selection/tparamlistform.h"

#include "common/cp1251.h"
#include "common/description/meterdescription.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/paramlist/paramlistfill.h"
#include "velkora/core/selection/selectionmessages.h"

#include "common/safefile.h"
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// `rgb` is read as 0xRRGGBB by QColor::fromRgb. The weight is always set explicitly, so a fragment
// never carries bold over from the text before it.
QTextCharFormat coloured(unsigned rgb, bool bold) {
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(rgb));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

QTextCharFormat plain() {
    // Black, normal weight; also used for each new block, so a line never starts in the previous
    // line's heading format.
    return coloured(0x000000, false);
}

} // namespace

TParamListForm::TParamListForm(const QString &home, const QString &meterType,
                               const QString &configurationName, QWidget *parent)
    : QWidget(parent), mHome(home), mMeterType(meterType) {
    setObjectName(u"ParamListForm"_s);
    // Closing deletes the window, so no one may use a pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Список параметров "_s + meterType + u" ["_s + configurationName + u']');

    mEditor = new QTextEdit(this);
    mEditor->setObjectName(u"Editor"_s);
    mEditor->setReadOnly(true);
    mEditor->setAcceptRichText(false);
    mEditor->setLineWrapMode(QTextEdit::NoWrap);
    mEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(16);
    mEditor->setFont(font);
    // The font is set on both the widget and the document, so inserted text and setPlainText text
    // get the same font.
    mEditor->document()->setDefaultFont(font);
    // Value lines begin with three tabs; tab stops of half an inch, as the text was laid out.
    mEditor->setTabStopDistance(48);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mEditor);
    buildMenu();
    resize(640, 440);
}

void TParamListForm::buildMenu() {
    mMenu = new QMenu(this);
    mMenu->setObjectName(u"ParamList_PopupMenu"_s);
    mCopyItem = mMenu->addAction(u"&Копировать"_s, this, &TParamListForm::copy);
    mCopyItem->setObjectName(u"CopyItem"_s);
    mMenu->addAction(u"Сохранить в &файл"_s, this, &TParamListForm::saveToFile)
        ->setObjectName(u"SaveItem"_s);
    mMenu->addSeparator();
    mMenu->addAction(u"Выделить в&се"_s, this, &TParamListForm::selectAll)
        ->setObjectName(u"SelectAllItem"_s);
    // Copying needs a selection; that is looked at each time the menu opens.
    connect(mMenu, &QMenu::aboutToShow, this,
            [this] { mCopyItem->setEnabled(mEditor->textCursor().hasSelection()); });
    mEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped to global coordinates from the
    // viewport rather than from the editor.
    connect(mEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        mMenu->popup(mEditor->viewport()->mapToGlobal(position));
    });
}

void TParamListForm::fill(const QStringList &answers, const QStringList &failedRequests,
                          QProgressBar *progress) {
    if (progress) {
        // The maximum is at least 1: an empty answer list gives a range of 0..1, not 0..0, which
        // QProgressBar would show as a busy indicator. With 5 answers the range is 0..5, and the
        // callback adds one step per line.
        progress->setRange(0, int(std::max<qsizetype>(1, answers.size())));
        progress->setValue(0);
    }
    const MeterDescription description = MeterDescription::ofType(mHome, mMeterType);
    const FormattedAnswers formatted = formatAnswers(description, answers, [progress] {
        if (progress)
            progress->setValue(progress->value() + 1);
    });
    const ParamListFill fill(description, formatted, failedRequests);
    mEditor->clear();
    QTextCursor cursor(mEditor->document());
    // The edit block belongs to the document, so the appends made through their own cursors are
    // grouped into one edit.
    cursor.beginEditBlock();
    bool first = true;
    for (const ParamListLine &line : fill.lines()) {
        // A cleared document already holds one empty block. The first line goes into it, and each
        // later line opens a new block. Without the flag the text would begin with an empty line.
        append(line, first);
        first = false;
    }
    cursor.endEditBlock();
    // The cursor is put at the start, so the view shows the top of the list.
    mEditor->moveCursor(QTextCursor::Start);
    if (progress)
        progress->setValue(0);
}

void TParamListForm::append(const ParamListLine &line, bool first) {
    QTextCursor cursor(mEditor->document());
    // The end of the document is found again on each call, so lines appear in the order they are
    // given.
    cursor.movePosition(QTextCursor::End);
    if (!first)
        cursor.insertBlock(QTextBlockFormat(), plain());
    switch (line.kind) {
    case ParamListLine::Kind::Heading:
        // The first addressLength characters are the address, and the rest is the heading text,
        // each in its own format. If addressLength is not less than the text length, the whole
        // text is taken as the address.
        cursor.insertText(line.text.left(line.addressLength),
                          coloured(paramlistcolour::kAddress, true));
        cursor.insertText(line.text.mid(line.addressLength),
                          coloured(paramlistcolour::kHeading, false));
        break;
    case ParamListLine::Kind::Section:
        cursor.insertText(line.text, coloured(paramlistcolour::kSection, true));
        break;
    default:
        cursor.insertText(line.text, plain());
        break;
    }
}

void TParamListForm::showText(const QString &text) {
    mEditor->setPlainText(text);
    mEditor->moveCursor(QTextCursor::Start);
}

void TParamListForm::copy() {
    // Copies plain text only, without the colours. An empty selection leaves the clipboard as it
    // was.
    const QString text = mEditor->textCursor().selection().toPlainText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TParamListForm::selectAll() {
    mEditor->selectAll();
}

void TParamListForm::saveToFile() {
    const QString path = selectiondialogs::chooseFile(mRun, this, mHome, "SaveParamListDialog",
                                                      u"Сохранить в файл"_s, true, u"txt"_s,
                                                      u"Текстовый документ (*.txt)"_s);
    if (path.isEmpty())
        return;
    // If the user declines to overwrite an existing file, nothing is written.
    if (QFileInfo::exists(path) &&
        !selectiondialogs::question(mRun, this, exchangemessages::overwriteQuestion(path)))
        return;
    // Text files of the home folder are Windows-1251 with CR LF line ends.
    QString text = windowTitle() + u"\n\n"_s + mEditor->toPlainText();
    // For example, a title T and the text "a\nb" are saved as T CR LF CR LF a CR LF b.
    text.replace(u'\n', u"\r\n"_s);
    const std::optional<QByteArray> bytes = cp1251::encode(text);
    // cp1251::encode gives no value when the text cannot be encoded. Then nothing is written and
    // the same write error is shown as for a failed write.
    if (!bytes || !writeFileAtomically(path, *bytes).ok())
        selectiondialogs::error(mRun, this, selectionmessages::writeError(path));
}
