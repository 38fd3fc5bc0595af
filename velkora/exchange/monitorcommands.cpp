// The main window's side of the exchange monitor: its font from the options, saving its text and
// the detail view of a selection.
#include "common/pathci.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/exchangemessages.h"
#include "velkora/exchange/hexdump.h"
#include "velkora/exchange/mainexchange.h"
#include "velkora/exchange/tmonitorpanel.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>

void MainExchange::setMonitorFontName(const QString &name) {
    QFont font = mMonitor->textView()->font();
    font.setFamily(name);
    mMonitor->setTextFont(font);
}

void MainExchange::setMonitorFontSize(int points) {
    if (points <= 0)
        return;
    QFont font = mMonitor->textView()->font();
    font.setPointSize(points);
    mMonitor->setTextFont(font);
}

void MainExchange::saveMonitor() {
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(mMonitor->bytes()) < 0 || !file.commit())
        mHost.errorBox(QStringLiteral("Невозможно записать файл!\r\n") + path);
}

void MainExchange::showMonitorDetail(const QByteArray &bytes) {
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
    }
    detail->show();
}
