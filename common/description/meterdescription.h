#pragma once

#include "common/description/inifile.h"
#include "common/safefile.h"

#include <memory>
#include <QString>
#include <QStringList>

// A meter-type description, `Config/Ini/<type>.ini` below the home folder: what the program knows
// about a meter type. The object is a handle on the file; every lookup reads the file as it is at
// that moment (a parsed file is reused while its modification time and size stay the same), so
// the file may be edited between uses. A missing or unreadable file reads as an empty one: each
// lookup then gives its default. So does a file larger than kMaxFileBytes or one that is not a
// regular file (a pipe, a device): check() tells these apart.
class MeterDescription {
public:
    // The shipped descriptions hold under 20 KB; the limit keeps a damaged file from taking the
    // program's memory (parsing costs a few hundred bytes per line at most).
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // The text of an INFO position without a request, and the heading of an unknown address.
    static inline const QString kNoRequest = QStringLiteral("$$$");
    static inline const QString kUnknownParameter = QStringLiteral("Неизвестный параметр");
    static constexpr int kInfoCount = 6;

    MeterDescription() = default;
    explicit MeterDescription(QString path) : mPath(std::move(path)) {}

    // The description of `type` below `home`; folder and file are found without regard to case.
    static MeterDescription ofType(const QString &home, const QString &type);
    // The folder of the descriptions below `home` (found without regard to case).
    static QString folder(const QString &home);

    const QString &path() const { return mPath; }
    bool exists() const;

    // The file as it is now, parsed.
    std::shared_ptr<const IniFile> read() const;
    // How reading the file as it is now goes: ok(), or Missing, NotRegular, TooLarge, CannotOpen,
    // CannotRead (each of which reads as an empty description).
    FileResult check() const;
    // What is wrong with a description that exists: empty (no section at all) or with lines of
    // wrong construction, said in the program's words with the file's path; empty when nothing is
    // wrong or the file does not exist.
    QString damage() const;

    QString text(QStringView section, QStringView key, const QString &fallback = {}) const;
    int integer(QStringView section, QStringView key, int fallback) const;
    bool flag(QStringView section, QStringView key, bool fallback) const;
    bool hasSection(QStringView section) const;
    QList<IniEntry> section(QStringView name) const;

    // The check code a meter type speaks, when its description names one: key CHECKCODE of
    // section DATA, SUM (the sum BCC), CRC or XOR (the exclusive-or BCC of IEC 62056-21), in any
    // letter case. Default when the key is absent or holds anything else: the program's option
    // decides, as for every shipped type.
    enum class CheckCode { Default, Sum, Crc, Xor };
    CheckCode checkCode() const;

    // The requests of INFO positions 1..6, kNoRequest where a position has none.
    QStringList info() const;
    // SOMEPARAM: the selectable parameters (display name, request) in file order; one request.
    QList<IniEntry> parameters() const;
    QString parameterRequest(const QString &name) const;
    // SOMEADDRESS: the heading of an address's answers, kUnknownParameter when not listed.
    QString heading(const QString &address) const;

    // A key of step `step` of the wizard section `wizard` ("#2NOTE" for step 2, key NOTE).
    QString wizardText(QStringView wizard, int step, QStringView key,
                       const QString &fallback) const;
    int wizardInteger(QStringView wizard, int step, QStringView key, int fallback) const;
    bool wizardFlag(QStringView wizard, int step, QStringView key, bool fallback) const;

private:
    QString mPath;
};
