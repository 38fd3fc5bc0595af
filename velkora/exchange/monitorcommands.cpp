// The main window's side of the exchange monitor: its font from the options, saving its text and
// the detail view of a selection.
#include "common/pathci.h"
#include "common/safefile.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/session/hexdump.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/exchange/tmonitorpanel.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>

void ExchangeWindows::setMonitorFontName(const QString &name) {
    QFont font = mMonitor->textView()->font();
    font.setFamily(name);
    mMonitor->setTextFont(font);
}

void ExchangeWindows::setMonitorFontSize(int points) {
    if (points <= 0)
        return;
    QFont font = mMonitor->textView()->font();
    font.setPointSize(points);
    mMonitor->setTextFont(font);
}

void ExchangeWindows::saveMonitor() {
    QFileDialog dialog(mHost.frame());
    dialog.setObjectName(QStringLiteral("SaveMonitorDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(pathci::resolve(mHost.home(), QStringLiteral("Save")));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilter(QStringLiteral("Текстовый документ (*.txt)"));
    if (mRunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (QFileInfo::exists(path) && !mHost.questionBox(exchangemessages::overwriteQuestion(path)))
        return;
    // A full disk or a failing write keeps the file that was there.
    const FileResult written = writeFileAtomically(path, mMonitor->bytes());
    if (!written.ok())
        mHost.errorBox(QStringLiteral("Невозможно записать файл!\r\n") + path +
                       QStringLiteral("\r\n") + written.describe());
}

void ExchangeWindows::showMonitorDetail(const QByteArray &bytes) {
    QProgressBar *progress = mHost.progressBar();
    if (progress) {
        progress->setRange(0, int(std::max<qsizetype>(1, bytes.size())));
        progress->setValue(0);
    }
    const QString dump = hexDump(bytes, [progress](qsizetype done) {
        if (progress)
            progress->setValue(int(done));
    });
    if (progress)
        progress->setValue(0);
    auto *detail = new TMonitorDetailForm(dump);
    if (QMdiArea *area = mHost.clientArea()) {
        QMdiSubWindow *child = area->addSubWindow(detail);
        child->setAttribute(Qt::WA_DeleteOnClose);
        // Its columns and caption whole, within the client area.
        const QSize wanted = child->sizeHint();
        const QSize room = area->viewport()->size();
        child->resize(room.isEmpty() ? wanted : wanted.boundedTo(room));
    }
    detail->show();
}
