// The settings file form on arbitrary bytes. Whatever parses must survive a rewrite: written back
// and read again it gives the same keys and values and the same bytes, with every line that could
// not be read still there. Changes made through the store's operations keep that property.
#include "common/settingsfile.h"
#include "common/testkit/fuzzinput.h"

using fuzzinput::require;

namespace {

// The same text after a rewrite, and the same values for `keys`.
void requireStable(const SettingsFile &file, const QStringList &keys) {
    const QByteArray bytes = file.toBytes();
    const std::optional<SettingsFile> again = SettingsFile::parse(bytes);
    require(again.has_value());
    require(again->toBytes() == bytes);
    for (const QString &key : keys)
        require(again->values(key) == file.values(key));
}

// `text` without a surrogate left alone by cutting (a QString cut from the middle of a pair).
QString whole(QString text) {
    if (!text.isEmpty() && text.front().isLowSurrogate())
        text.remove(0, 1);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes = fuzzinput::bytes(data, size);
    std::optional<SettingsFile> file = SettingsFile::parse(bytes);
    if (!file)
        return 0;
    // Key names to look at: every "[...]" line of the input, and one the input may not have.
    QStringList keys{QStringLiteral("Velkora\\Options\\USER")};
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).tokenize(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) &&
            line.endsWith(QLatin1Char(']')))
            keys.append(line.sliced(1, line.size() - 2).toString());
        if (keys.size() > 64)
            break;
    }
    const qsizetype unparsed = file->unparsedLines().size();
    requireStable(*file, keys);

    // Names and data made of the input itself: any character, quotes, backslashes, line breaks.
    const QString name = whole(text.left(8));
    const QString value = whole(text.mid(8, 64));
    file->setValue(keys.last(), name, value);
    require(file->values(keys.last()).contains(SettingsValue{name, value}));
    file->setValue(keys.first(), value, name);
    requireStable(*file, keys);
    require(SettingsFile::parse(file->toBytes())->unparsedLines().size() == unparsed);
    file->remove(keys.last(), name);
    file->replaceValues(keys.first(), {SettingsValue{value, name}, SettingsValue{name, value}});
    requireStable(*file, keys);
    return 0;
}
