// The meter-type description reader on arbitrary bytes (a description is at most
// MeterDescription::kMaxFileBytes). Every lookup must agree with the whole-section read: each key
// a section lists reads back with the value listed, sections and keys compare without regard to
// case, and numbers read as the integer reader reads them.
#include "common/description/inifile.h"
#include "common/description/meterdescription.h"
#include "common/testkit/fuzzinput.h"

using fuzzinput::require;

namespace {

bool isAscii(const QString &text) {
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (qint64(size) > MeterDescription::kMaxFileBytes)
        return 0;
    const IniFile file = IniFile::parse(fuzzinput::bytes(data, size));
    const QStringList names = file.sectionNames();
    for (const QString &name : names) {
        const QList<IniEntry> entries = file.section(name);
        require(file.hasSection(name) || entries.isEmpty());
        for (const IniEntry &entry : entries) {
            require(!entry.value.isEmpty());
            require(file.value(name, entry.key) == entry.value);
            // Letter case: checked on Latin names (other scripts have case mappings that change
            // the length of a text).
            if (isAscii(name) && isAscii(entry.key))
                require(file.value(name.toUpper(), entry.key.toLower()) == entry.value);
            const std::optional<int> number = readIniInteger(entry.value);
            require(file.integer(name, entry.key, 17) == number.value_or(17));
            require(file.flag(name, entry.key, false) == (number.value_or(0) != 0));
        }
    }
    // The description's own lookups on the same parse.
    require(file.text(u"INFO", u"1", QStringLiteral("$$$")) ==
            file.value(u"INFO", u"1").value_or(QStringLiteral("$$$")));
    return 0;
}
