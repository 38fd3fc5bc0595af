/*
 * Builds the folder picker: a path field, a directory tree from a file-system model rooted at "/",
 * and a list of writable mounted volumes. Clicking a folder writes installFolderIn of it into the
 * path field. Picking a volume does the same, and also expands and selects that volume in the tree
 * through showFolder. choose fills the field and the tree from the given folder and runs the
 * dialog modally. It returns the cleaned field text, or an empty string when cancelled.
 */
#include "setup/windows/tfolderform.h"

#include "setup/core/installconstants.h"
#include "setup/windows/twizardpage.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

TFolderForm::TFolderForm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FolderForm"));
    setWindowTitle(QStringLiteral("Выберите директорию"));
    setModal(true);
    resize(460, 420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageLabel(QStringLiteral("Пожалуйста, выберите директорию для установки"),
                                QStringLiteral("PromptLabel"), this));
    mPath = new QLineEdit(this);
    mPath->setObjectName(QStringLiteral("PathEdit"));
    mModel = new QFileSystemModel(this);
    // Only directories are listed, without the "." and ".." entries.
    mModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    mModel->setRootPath(QStringLiteral("/"));
    mFolders = new QTreeView(this);
    mFolders->setObjectName(QStringLiteral("FoldersView"));
    mFolders->setModel(mModel);
    // Column 0 holds the name. The other model columns (size, type, date) are hidden so the tree
    // shows only folder names.
    for (int column = 1; column < mModel->columnCount(); ++column)
        mFolders->hideColumn(column);
    mFolders->header()->hide();
    mDrives = new QComboBox(this);
    mDrives->setObjectName(QStringLiteral("DriveCombo"));
    // Only valid, ready, writable volumes are offered. Their rootPath is the item text that
    // textActivated later hands to the lambda.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !volume.isReadOnly())
            mDrives->addItem(volume.rootPath());

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Путь:"), mPath);
    form->addRow(QStringLiteral("Директории:"), mFolders);
    form->addRow(QStringLiteral("Диск:"), mDrives);
    layout->addLayout(form, 1);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mFolders, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        mPath->setText(installFolderIn(mModel->filePath(index)));
    });
    connect(mDrives, &QComboBox::textActivated, this, [this](const QString &root) {
        showFolder(root);
        mPath->setText(installFolderIn(root));
    });
}

QString TFolderForm::installFolderIn(const QString &folder) {
    // A slash is added only when missing, so "/" gives "/" plus the default name and "/opt" gives
    // "/opt/" plus the default name, never a doubled slash.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return base + installconstants::defaultFolderName();
}

void TFolderForm::showFolder(const QString &folder) {
    QString existing = folder;
    // Walks up to the nearest existing directory, because the install folder shown may not exist
    // yet. The loop ends when path() no longer changes the string, which happens at the root or at
    // "." for a bare relative name.
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QModelIndex index = mModel->index(existing);
    // Expands every ancestor so the selected row is visible; the row itself is not expanded.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        mFolders->expand(parent);
    mFolders->setCurrentIndex(index);
    mFolders->scrollTo(index);
}

QString TFolderForm::choose(const QString &folder) {
    mPath->setText(folder);
    showFolder(folder);
    if (exec() != QDialog::Accepted)
        return {};
    // Surrounding whitespace is trimmed and the path is normalised. An accepted but blank field
    // also yields an empty string, which the caller treats as cancelled.
    return QDir::cleanPath(mPath->text().trimmed());
}
