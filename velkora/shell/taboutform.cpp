/*
 * Shows the About dialog: the title lines, the program version and a read-only grid with one row
 * per module, filled through addModule. moduleFileVersion reads the version of meterlink.so from
 * the home folder. It loads the file, calls its version export and unloads it. A file that fails
 * to load or lacks the export leaves the version cell empty.
 */
#include "velkora/shell/taboutform.h"

#include "common/moduleversion.h"
#include "velkora/shell/programinfo.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <dlfcn.h>

QString moduleFileVersion(const QString &path) {
    // A module the program uses is loaded already; another is loaded only to ask it.
    void *handle = ::dlopen(path.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return {};
    using Version = const char *(*)();
    const auto version = reinterpret_cast<Version>(::dlsym(handle, VELKORA_MODULE_VERSION_EXPORT));
    // The text is copied into a QString before dlclose, because the export's string may live
    // inside the module being unloaded.
    const QString text = version ? QString::fromLatin1(version()) : QString();
    ::dlclose(handle);
    return text;
}

TAboutForm::TAboutForm(const QString &home, QWidget *parent)
    : QDialog(parent), mModules(new QTableWidget(0, 3, this)) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    auto *layout = new QVBoxLayout(this);
    for (const QString &line : programinfo::kTitleLines) {
        auto *label = new QLabel(line, this);
        label->setAlignment(Qt::AlignHCenter);
        QFont font = label->font();
        // Each title line is 4 points larger than the default font, bold and navy.
        font.setPointSize(font.pointSize() + 4);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: navy"));
        layout->addWidget(label);
    }
    auto *version = new QLabel(QStringLiteral("Версия программы: ") + programinfo::kVersion, this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    layout->addWidget(version);
    layout->addWidget(new QLabel(QStringLiteral("Версия модулей:"), this));
    mModules->setObjectName(QStringLiteral("ModuleGrid"));
    mModules->setHorizontalHeaderLabels(
        {QStringLiteral("Модуль"), QStringLiteral("Версия"), QStringLiteral("Информация")});
    mModules->verticalHeader()->hide();
    mModules->horizontalHeader()->setStretchLastSection(true);
    // With no edit triggers, the grid cannot be edited by the user.
    mModules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(mModules);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    addModule(QStringLiteral("meterlink.so"),
              moduleFileVersion(home + QStringLiteral("/meterlink.so")),
              QStringLiteral("Интерфейс IEC1107"));
    resize(460, 380);
}

void TAboutForm::addModule(const QString &file, const QString &version,
                           const QString &information) {
    // Each new row goes after the last, so rows keep the order of the calls; the grid takes
    // ownership of the items.
    const int row = mModules->rowCount();
    mModules->insertRow(row);
    mModules->setItem(row, 0, new QTableWidgetItem(file));
    mModules->setItem(row, 1, new QTableWidgetItem(version));
    mModules->setItem(row, 2, new QTableWidgetItem(information));
}
