/*
 * Gives handles on meter-type descriptions below the home folder, which share one process-wide
 * cache of parsed files. Every lookup calls read, which asks ParsedFiles::get. A stat compares the
 * file's modification time and size with the cached stamp, and the file is parsed again only when
 * they differ. A mutex guards the cache, so lookups may come from several threads. Wizard lookups
 * build "#<step><key>" keys and read them through the same path.
 */
#include "common/description/meterdescription.h"

#include "common/pathci.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace {

// What tells an edited file from the one parsed before.
struct Stamp {
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    qint64 size = -1;
    bool operator==(const Stamp &) const = default;
};

// The file's stamp, or nothing when it is not a readable regular file. A plain stat: this runs for
// every lookup and must stay cheap.
std::optional<Stamp> stampOf(const QString &path) {
    struct stat st {};
    // S_ISREG refuses folders, pipes and devices. stat follows symbolic links, so a link to
    // /dev/zero is refused as well.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec), qint64(st.st_size)};
}

struct Parsed {
    Stamp stamp;
    std::shared_ptr<const IniFile> file;
    FileResult result; // how the read went: a file over the limit reads as empty
};

// Parsed descriptions by path. Descriptions are few and small (kMaxFileBytes each at most); the
// bound only keeps a long run that opens many different files from growing without end.
class ParsedFiles {
public:
    std::shared_ptr<const IniFile> get(const QString &path, FileResult *result) {
        const auto stamp = stampOf(path);
        if (!stamp) {
            // Not there, or not a regular file: the reader says which, without opening a device.
            const FileContent read = readFileLimited(path, MeterDescription::kMaxFileBytes);
            if (result)
                *result =
                    read.result.ok() ? FileResult{FileResult::Error::CannotRead, 0} : read.result;
            return empty();
        }
        {
            // The lock is held only for the lookup. Reading and parsing run outside it, so two
            // threads may parse the same file, and the later insert replaces the earlier one.
            const QMutexLocker lock(&mMutex);
            const auto it = mFiles.constFind(path);
            if (it != mFiles.constEnd() && it->stamp == *stamp) {
                if (result)
                    *result = it->result;
                return it->file;
            }
        }
        const FileContent read = readFileLimited(path, MeterDescription::kMaxFileBytes);
        if (result)
            *result = read.result;
        // A failed read gives the shared empty IniFile, so every lookup returns its default.
        auto parsed = read.result.ok() ? std::make_shared<const IniFile>(IniFile::parse(read.bytes))
                                       : empty();
        // A failed open may be passing (permissions changed without a new stamp): not kept.
        if (!read.result.ok() && read.result.error != FileResult::Error::TooLarge)
            return parsed;
        // Besides good parses, a TooLarge result is cached: the size is part of the stamp, so the
        // refusal stands until the file changes.
        const QMutexLocker lock(&mMutex);
        // Once 64 paths are held, the whole cache is dropped rather than a single entry, and later
        // lookups parse their files again.
        if (mFiles.size() >= kBound)
            mFiles.clear();
        mFiles.insert(path, {*stamp, parsed, read.result});
        return parsed;
    }

private:
    static constexpr qsizetype kBound = 64;

    static std::shared_ptr<const IniFile> empty() {
        // One empty IniFile, built once, is shared by every failed read.
        static const auto none = std::make_shared<const IniFile>();
        return none;
    }

    QMutex mMutex;
    QHash<QString, Parsed> mFiles;
};

ParsedFiles &parsedFiles() {
    static ParsedFiles files;
    return files;
}

QString stepKey(int step, QStringView key) {
    // stepKey(2, u"NOTE") gives "#2NOTE".
    return QLatin1Char('#') + QString::number(step) + key.toString();
}

} // namespace

MeterDescription MeterDescription::ofType(const QString &home, const QString &type) {
    return MeterDescription(
        pathci::resolve(home, QStringLiteral("Config/Ini/") + type + QStringLiteral(".ini")));
}

QString MeterDescription::folder(const QString &home) {
    return pathci::resolve(home, QStringLiteral("Config/Ini"));
}

bool MeterDescription::exists() const {
    // QFileInfo::isFile follows links, so a link to a regular file exists.
    return QFileInfo(mPath).isFile();
}

std::shared_ptr<const IniFile> MeterDescription::read() const {
    return parsedFiles().get(mPath, nullptr);
}

FileResult MeterDescription::check() const {
    FileResult result;
    parsedFiles().get(mPath, &result);
    return result;
}

QString MeterDescription::damage() const {
    if (!exists())
        return {};
    const std::shared_ptr<const IniFile> file = read();
    // "Empty or unread" covers a failed read, an empty file and a binary file without a section
    // line. A file that holds only bare section lines still has section names, so it does not
    // count as empty.
    if (!check().ok() || file->sectionNames().isEmpty())
        return QStringLiteral("Описание типа счетчика пусто или не прочитано!\r\n") + mPath;
    // Counted only when the file has sections: "[DATA]\r\nNAME=kx\r\ngarbage\r\n=no key\r\n" gives
    // 2.
    if (file->malformedLines() > 0)
        return QStringLiteral("Строк неверного вида в описании типа счетчика: ") +
               QString::number(file->malformedLines()) + QStringLiteral("\r\n") + mPath;
    return {};
}

QString MeterDescription::text(QStringView section, QStringView key,
                               const QString &fallback) const {
    return read()->text(section, key, fallback);
}

MeterDescription::CheckCode MeterDescription::checkCode() const {
    // The value is trimmed and upper-cased, so " crc " gives Crc.
    const QString value = text(u"DATA", u"CHECKCODE").trimmed().toUpper();
    if (value == QLatin1String("SUM"))
        return CheckCode::Sum;
    if (value == QLatin1String("CRC"))
        return CheckCode::Crc;
    if (value == QLatin1String("XOR"))
        return CheckCode::Xor;
    return CheckCode::Default;
}

int MeterDescription::integer(QStringView section, QStringView key, int fallback) const {
    return read()->integer(section, key, fallback);
}

bool MeterDescription::flag(QStringView section, QStringView key, bool fallback) const {
    return read()->flag(section, key, fallback);
}

bool MeterDescription::hasSection(QStringView section) const {
    return read()->hasSection(section);
}

QList<IniEntry> MeterDescription::section(QStringView name) const {
    return read()->section(name);
}

QStringList MeterDescription::info() const {
    const auto file = read();
    QStringList requests;
    // Positions are read as keys "1" to "6" of section INFO.
    for (int position = 1; position <= kInfoCount; ++position) {
        // An empty position asks for nothing, as a missing one does.
        const QString request = file->text(u"INFO", QString::number(position));
        requests.append(request.isEmpty() ? kNoRequest : request);
    }
    return requests;
}

QList<IniEntry> MeterDescription::parameters() const {
    return section(u"SOMEPARAM");
}

QString MeterDescription::parameterRequest(const QString &name) const {
    return text(u"SOMEPARAM", name);
}

QString MeterDescription::heading(const QString &address) const {
    // An address not listed in SOMEADDRESS, or listed with an empty value, gives its own fallback
    // text rather than an empty heading.
    return text(u"SOMEADDRESS", address, kUnknownParameter);
}

QString MeterDescription::wizardText(QStringView wizard, int step, QStringView key,
                                     const QString &fallback) const {
    return text(wizard, stepKey(step, key), fallback);
}

int MeterDescription::wizardInteger(QStringView wizard, int step, QStringView key,
                                    int fallback) const {
    return integer(wizard, stepKey(step, key), fallback);
}

bool MeterDescription::wizardFlag(QStringView wizard, int step, QStringView key,
                                  bool fallback) const {
    return flag(wizard, stepKey(step, key), fallback);
}
