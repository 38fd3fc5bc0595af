// The main window's side of the exchange monitor: its font from the options, saving its text (or
// its trace) and the detail view of a selection.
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

namespace {

const QString kTextFilter = QStringLiteral("Текстовый документ (*.txt)");
const QString kTraceFilter = QStringLiteral("Трасса обмена (*.trace)");
const QString kTextSuffix = QStringLiteral("txt");
const QString kTraceSuffix = QStringLiteral("trace");

// A name typed without any extension gets the one of the chosen kind.
QString withDefaultSuffix(const QString &path, bool traceChosen) {
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + (traceChosen ? kTraceSuffix : kTextSuffix);
}

} // namespace

void ExchangeWindows::saveMonitor() {
    QFileDialog dialog(mHost.frame());
    dialog.setObjectName(QStringLiteral("SaveMonitorDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(pathci::resolve(mHost.home(), QStringLiteral("Save")));
    // The extension of a name typed without one follows the filter chosen when the dialog closes
    // (the dialog's own default suffix would not).
    dialog.setNameFilters({kTextFilter, kTraceFilter});
    if (mRunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const bool traceChosen = dialog.selectedNameFilter() == kTraceFilter;
    const QString path = withDefaultSuffix(dialog.selectedFiles().constFirst(), traceChosen);
    // The exact bytes of both directions as a text, or the trace that velkora-metersim --replay
    // plays.
    const bool trace =
        traceChosen || QFileInfo(path).suffix().compare(kTraceSuffix, Qt::CaseInsensitive) == 0;
    if (QFileInfo::exists(path) && !mHost.questionBox(exchangemessages::overwriteQuestion(path)))
        return;
    // A full disk or a failing write keeps the file that was there.
    const FileResult written =
        writeFileAtomically(path, trace ? mMonitor->traceText() : mMonitor->bytes());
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
