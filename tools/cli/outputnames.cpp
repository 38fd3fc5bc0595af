#include "outputnames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

QString safeName(const QString &text) {
    QString out;
    for (const QChar c : text)
        out += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
                       c == QLatin1Char('.')
                   ? c
                   : QLatin1Char('_');
    while (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('_')))
        out.remove(0, 1);
    return out;
}

// A name longer than this is cut; with the prefixes and suffixes of the output files (and the
// temporary file beside each) it stays well inside a file name's 255 bytes, Cyrillic included.
constexpr qsizetype kMaxNameLength = 64;

// Long identifiers keep their start and a short hash of the whole, so two that differ only at
// the end still name different files.
QString shortened(const QString &name) {
    if (name.size() <= kMaxNameLength)
        return name;
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return name.left(kMaxNameLength - 9) + QLatin1Char('~') + QString::fromLatin1(hash);
}

} // namespace

QString OutputNames::claimInTurn(int position, const QString &identifier, const QString &deviceId,
                                 const QString &port) {
    waitForTurn(position);
    const QString name = claim(identifier, deviceId, port);
    endTurn(position);
    return name;
}

void OutputNames::passTurn(int position) {
    waitForTurn(position);
    endTurn(position);
}

void OutputNames::waitForTurn(int position) {
    QMutexLocker lock(&mMutex);
    while (mNextTurn < position)
        mTurnEnded.wait(&mMutex);
}

void OutputNames::endTurn(int position) {
    const QMutexLocker lock(&mMutex);
    mNextTurn = std::max(mNextTurn, position + 1);
    mTurnEnded.wakeAll();
}

QString OutputNames::claim(const QString &identifier, const QString &deviceId,
                           const QString &port) {
    const QMutexLocker lock(&mMutex);
    QString name;
    for (const QString &candidate : {identifier, deviceId, port}) {
        name = shortened(safeName(candidate.trimmed()));
        if (!name.isEmpty())
            break;
    }
    if (name.isEmpty())
        name = QStringLiteral("meter");
    QString unique = name;
    for (int n = 2; mUsed.contains(unique); ++n)
        unique = name + QLatin1Char('-') + QString::number(n);
    mUsed.insert(unique);
    return unique;
}

QString OutputNames::forMeter(const QString &path, const QString &name) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString file = info.completeBaseName() + QLatin1Char('-') + name + suffix;
    return path.contains(QLatin1Char('/')) ? QDir(info.path()).filePath(file) : file;
}
