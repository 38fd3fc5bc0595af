#include "common/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QChar kSeparator = QLatin1Char('\\');

QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// Reads one quoted text of `line` from `pos`; moves `pos` past it. Nothing when malformed.
std::optional<QString> unescaped(QStringView line, qsizetype &pos) {
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++pos >= line.size())
            return std::nullopt;
        const QChar e = line[pos];
        out += e == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
               : e == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                       : e;
    }
    return std::nullopt;
}

std::optional<SettingsValue> parseValue(QStringView line) {
    qsizetype pos = 0;
    auto name = unescaped(line, pos);
    if (!name || pos >= line.size() || line[pos] != QLatin1Char('='))
        return std::nullopt;
    ++pos;
    auto data = unescaped(line, pos);
    if (!data)
        return std::nullopt;
    return SettingsValue{*name, *data};
}

} // namespace

QString SettingsStore::defaultFolder() {
    const QString own = qEnvironmentVariable("VELKORA_SETTINGS");
    if (!own.isEmpty())
        return own;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Dorvan");
}

QString SettingsStore::filePath(QStringView key) const {
    const QStringView root = key.left(key.indexOf(kSeparator));
    return mFolder + QLatin1Char('/') + root.toString().toLower() + QStringLiteral(".conf");
}

SettingsStore::Content SettingsStore::load(QStringView key) const {
    Content content;
    QFile file(filePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return content;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    Key *current = nullptr;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            current = find(content, name);
            if (!current) {
                content.append(Key{name, {}});
                current = &content.last();
            }
        } else if (auto value = parseValue(line); value && current) {
            current->values.append(*value);
        }
    }
    return content;
}

bool SettingsStore::save(QStringView key, const Content &content) const {
    if (!QDir().mkpath(mFolder))
        return false;
    QString text = QStringLiteral("; Dorvan settings: keys in brackets, \"name\"=\"data\"\n");
    for (const Key &k : content) {
        text += QLatin1Char('[') + k.name + QStringLiteral("]\n");
        for (const SettingsValue &v : k.values)
            text += escaped(v.name) + QLatin1Char('=') + escaped(v.data) + QLatin1Char('\n');
    }
    QSaveFile file(filePath(key));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

SettingsStore::Key *SettingsStore::find(Content &content, QStringView key) {
    for (Key &k : content)
        if (k.name.compare(key, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

std::optional<QString> SettingsStore::value(QStringView key, QStringView name) const {
    for (const SettingsValue &v : values(key))
        if (v.name == name)
            return v.data;
    return std::nullopt;
}

QString SettingsStore::text(QStringView key, QStringView name, const QString &fallback) const {
    return value(key, name).value_or(fallback);
}

QList<SettingsValue> SettingsStore::values(QStringView key) const {
    Content content = load(key);
    const Key *k = find(content, key);
    return k ? k->values : QList<SettingsValue>{};
}

QStringList SettingsStore::names(QStringView key) const {
    QStringList out;
    for (const SettingsValue &v : values(key))
        out.append(v.name);
    return out;
}

bool SettingsStore::setValue(QStringView key, QStringView name, const QString &data) {
    Content content = load(key);
    Key *k = find(content, key);
    if (!k) {
        content.append(Key{key.toString(), {}});
        k = &content.last();
    }
    for (SettingsValue &v : k->values) {
        if (v.name == name) {
            v.data = data;
            return save(key, content);
        }
    }
    k->values.append(SettingsValue{name.toString(), data});
    return save(key, content);
}

bool SettingsStore::remove(QStringView key, QStringView name) {
    Content content = load(key);
    Key *k = find(content, key);
    if (!k)
        return true;
    const auto removed = k->values.removeIf([&](const SettingsValue &v) { return v.name == name; });
    return removed == 0 || save(key, content);
}

bool SettingsStore::replaceValues(QStringView key, const QList<SettingsValue> &values) {
    Content content = load(key);
    Key *k = find(content, key);
    if (!k) {
        content.append(Key{key.toString(), {}});
        k = &content.last();
    }
    k->values = values;
    return save(key, content);
}
