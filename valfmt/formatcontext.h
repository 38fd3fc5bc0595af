#pragma once

#include "common/description/inifile.h"

#include <memory>
#include <QString>

// What the methods of one call share: the description as read at the call's start, the current
// formatting section and the key prefix of a composite step ("T1", "T2", … or empty).
class FormatContext {
public:
    FormatContext(std::shared_ptr<const IniFile> file, QString section)
        : mFile(std::move(file)), mSection(std::move(section)) {}

    const QString &section() const { return mSection; }
    void setSection(const QString &section) { mSection = section; }
    void setPrefix(const QString &prefix) { mPrefix = prefix; }

    // Keys a composite step reads with its prefix in front.
    QString text(QStringView key, const QString &fallback = {}) const {
        return plainText(mPrefix + key.toString(), fallback);
    }
    int integer(QStringView key, int fallback) const {
        return plainInteger(mPrefix + key.toString(), fallback);
    }
    bool flag(QStringView key, bool fallback) const { return integer(key, fallback) != 0; }

    // Keys read as written.
    QString plainText(QStringView key, const QString &fallback = {}) const {
        return mFile->text(mSection, key, fallback);
    }
    int plainInteger(QStringView key, int fallback) const {
        return mFile->integer(mSection, key, fallback);
    }
    bool plainFlag(QStringView key, bool fallback) const {
        return plainInteger(key, fallback) != 0;
    }

private:
    std::shared_ptr<const IniFile> mFile;
    QString mSection;
    QString mPrefix;
};
