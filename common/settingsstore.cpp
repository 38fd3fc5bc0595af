/*
 * Maps each settings key to one file per root and sends every settings read and write through
 * load(). load() reads that file within a size bound, parses it and classifies anything wrong with
 * it. Reads use the parsed content. Writes go through change(), which loads the file afresh,
 * applies one edit and saves atomically only when the file may be replaced and the edit changed
 * something. Each problem load() finds is merged into a mutex-guarded list shared by every store
 * in the process, and takeProblems() empties that list.
 */
#include "common/settingsstore.h"

#include "common/rudatetime.h"
#include "common/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// Only the part of a key before the first separator picks the file, so every key under "Velkora"
// shares one file.
const QChar kSeparator = QLatin1Char('\\');

// record() and takeProblems() both take this lock before touching gProblems.
QMutex gProblemsMutex;
QList<SettingsProblem> gProblems;

// Keeps at most one entry per file and kind. A repeat keeps its place in the list but takes the
// newest details, such as a new keptAs name or a new list of lines.
void record(const SettingsProblem &problem) {
    const QMutexLocker lock(&gProblemsMutex);
    for (SettingsProblem &known : gProblems) {
        if (known.file == problem.file && known.kind == problem.kind) {
            known = problem;
            return;
        }
    }
    gProblems.append(problem);
}

// Moves a damaged file aside as "<file>.damaged-<yyyyMMdd-HHmmss>" (a number added when that
// name is taken); the new name, or empty with the system error in `error` when it could not be
// moved.
QString moveAside(const QString &path, int *error) {
    // In rudatetime patterns "nn" is minutes, so this gives names such as
    // "velkora.conf.damaged-20250101-120000".
    const QString stem = path + QStringLiteral(".damaged-") +
                         rudatetime::format(QDateTime::currentDateTime(), u"yyyymmdd-hhnnss");
    QString target = stem;
    // A dangling link fails exists(), so isSymLink() also counts as taken. The loop tries the
    // stem, then stem-1 up to stem-99, and gives up with EEXIST once n reaches 100.
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
        if (n > 99) {
            *error = EEXIST;
            return {};
        }
        target = stem + QLatin1Char('-') + QString::number(n);
    }
    // rename() moves a symbolic link or a folder itself, never what it points to.
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(target);
    // rename() silently replaces an existing target, which is why a free name is found first.
    if (std::rename(from.constData(), to.constData()) != 0) {
        *error = errno;
        return {};
    }
    return target;
}

// A failed parse of a readable file arrives here with Error::None and becomes NotText, as does any
// other error not named here.
SettingsProblem::Kind damageOf(FileResult::Error error) {
    return error == FileResult::Error::NotRegular ? SettingsProblem::Kind::NotRegular
           : error == FileResult::Error::TooLarge ? SettingsProblem::Kind::TooLarge
                                                  : SettingsProblem::Kind::NotText;
}

} // namespace

// An empty variable counts as unset.
QString SettingsStore::defaultFolder() {
    const QString own = qEnvironmentVariable("VELKORA_SETTINGS");
    if (!own.isEmpty())
        return own;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Dorvan");
}

// With no separator, indexOf() gives -1 and left(-1) keeps the whole key. The root is lowercased,
// so "VELKORA\BD" and "Velkora" both map to velkora.conf.
QString SettingsStore::filePath(QStringView key) const {
    const QStringView root = key.left(key.indexOf(kSeparator));
    return mFolder + QLatin1Char('/') + root.toString().toLower() + QStringLiteral(".conf");
}

SettingsStore::Loaded SettingsStore::load(QStringView key) const {
    Loaded out;
    const QString path = filePath(key);
    const FileContent read = readFileLimited(path, kMaxFileBytes);
    using Error = FileResult::Error;
    // A missing file gives empty content, stays writable and records no problem, so the first
    // write creates the file.
    if (read.result.error == Error::Missing)
        return out;
    // The file stays in place and writable is false, so change() refuses writes rather than
    // overwrite it with defaults.
    if (read.result.error == Error::CannotOpen || read.result.error == Error::CannotRead) {
        out.writable = false;
        out.problem = SettingsProblem{
            SettingsProblem::Kind::Unreadable, path, {}, {}, read.result.systemError};
    } else {
        std::optional<SettingsFile> parsed;
        // Parsing is tried only on a clean read. NotRegular and TooLarge leave parsed empty and
        // fall through to the move.
        if (read.result.ok())
            parsed = SettingsFile::parse(read.bytes);
        if (parsed) {
            out.content = std::move(*parsed);
            // A partly parsed file is still used and stays writable; only the unparsed lines are
            // reported.
            if (!out.content.unparsedLines().isEmpty())
                out.problem = SettingsProblem{
                    SettingsProblem::Kind::UnparsedLines, path, {}, out.content.unparsedLines(), 0};
        } else {
            int moveError = 0;
            const QString keptAs = moveAside(path, &moveError);
            // A moved file frees its path, so the next save writes the empty content as a fresh
            // file. A failed move leaves the damaged file there and blocks writes.
            out.writable = !keptAs.isEmpty();
            out.problem = SettingsProblem{damageOf(read.result.error), path, keptAs, {}, moveError};
        }
    }
    // Each read records its problem again, and record() merges the repeats.
    if (out.problem)
        record(*out.problem);
    return out;
}

// Only a folder that did not exist gets owner-only permissions, and with mkpath only its last
// component is changed. An existing folder keeps whatever permissions it has.
bool SettingsStore::save(QStringView key, const SettingsFile &content) const {
    // The settings hold the default meter password and the user records: only their owner
    // reads them, whatever the umask.
    if (!QFileInfo::exists(mFolder) &&
        (!QDir().mkpath(mFolder) ||
         !QFile::setPermissions(mFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return false;
    return writeFileAtomically(filePath(key), content.toBytes(), FileAccess::Private).ok();
}

// apply returning false means nothing changed, for example removing an absent name, so the call
// succeeds without rewriting the file.
template <typename Change> bool SettingsStore::change(QStringView key, Change &&apply) {
    Loaded loaded = load(key);
    if (!loaded.writable)
        return false;
    if (!apply(loaded.content))
        return true;
    return save(key, loaded.content);
}

// Returns the first value whose name matches exactly, so value names compare with regard to case.
std::optional<QString> SettingsStore::value(QStringView key, QStringView name) const {
    for (const SettingsValue &v : values(key))
        if (v.name == name)
            return v.data;
    return std::nullopt;
}

QString SettingsStore::text(QStringView key, QStringView name, const QString &fallback) const {
    return value(key, name).value_or(fallback);
}

// Each call reads and parses the file again, so value(), names() and text() see writes made by
// other store objects.
QList<SettingsValue> SettingsStore::values(QStringView key) const {
    return load(key).content.values(key);
}

QStringList SettingsStore::names(QStringView key) const {
    QStringList out;
    for (const SettingsValue &v : values(key))
        out.append(v.name);
    return out;
}

bool SettingsStore::setValue(QStringView key, QStringView name, const QString &data) {
    return change(key, [&](SettingsFile &content) {
        content.setValue(key, name, data);
        return true;
    });
}

bool SettingsStore::remove(QStringView key, QStringView name) {
    return change(key, [&](SettingsFile &content) { return content.remove(key, name); });
}

bool SettingsStore::replaceValues(QStringView key, const QList<SettingsValue> &values) {
    return change(key, [&](SettingsFile &content) {
        content.replaceValues(key, values);
        return true;
    });
}

std::optional<SettingsProblem> SettingsStore::check(QStringView key) const {
    return load(key).problem;
}

// The list is taken and emptied under one lock, so a problem recorded concurrently lands in
// exactly one batch.
QList<SettingsProblem> SettingsStore::takeProblems() {
    const QMutexLocker lock(&gProblemsMutex);
    return std::exchange(gProblems, {});
}
