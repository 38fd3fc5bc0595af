#include "valfmt/valfmt.h"

#include "valfmt/bitmethods.h"
#include "valfmt/fieldsplit.h"
#include "valfmt/formatcontext.h"
#include "valfmt/methods.h"

#include <QSet>
#include <QVariant>

namespace {

// The part of a value a report element asks for: SIndex, SCount, SSeparator.
struct Cut {
    int index = 0;
    int count = 0;
    QString separator;
};

std::optional<int> intProperty(const QObject *element, const char *name) {
    const QVariant v = element->property(name);
    bool ok = false;
    const int value = v.toInt(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return value;
}

// The element's cut, when it has all three properties and asks for a part.
std::optional<Cut> cutOf(const QObject *element) {
    if (!element)
        return std::nullopt;
    const auto index = intProperty(element, "SIndex");
    const auto count = intProperty(element, "SCount");
    const QVariant separator = element->property("SSeparator");
    if (!index || !count || !separator.isValid() || *index <= 0 || *count <= 0)
        return std::nullopt;
    // The report label keeps its separator as one character; that form reads as no separator.
    const int type = separator.metaType().id();
    const bool character = type == QMetaType::QChar || type == QMetaType::Char ||
                           type == QMetaType::SChar || type == QMetaType::UChar;
    return Cut{*index, *count, character ? QString() : separator.toString()};
}

QString sectionOf(const QObject *element, const QString &address) {
    const QVariant suffix = element ? element->property("AddAddr") : QVariant();
    return suffix.isValid() ? address + suffix.toString() : address;
}

// TYPE of the section, following redirects (TYPE 60: ADDRESS names the section to use). Each
// redirect reads ADDRESS from the section it stands in; a chain that comes back to a section it
// already passed, or an empty ADDRESS, gives nothing.
std::optional<int> methodOf(FormatContext &context, const IniFile &file) {
    QSet<QString> passed;
    for (;;) {
        const int type = file.integer(context.section(), u"TYPE", 0);
        if (type != 60)
            return type;
        passed.insert(context.section().toCaseFolded());
        const QString target = file.text(context.section(), u"ADDRESS");
        if (target.isEmpty() || passed.contains(target.toCaseFolded()))
            return std::nullopt;
        context.setSection(target);
    }
}

bool applyToLines(ValueMethod &method, QStringList &lines) {
    bool any = false;
    for (QString &line : lines) {
        const bool done = method.apply(line);
        any = any || done;
        if (!done && method.listResult() == ValueMethod::ListResult::StopOnFailure)
            return false;
    }
    return method.listResult() != ValueMethod::ListResult::AnyLine || any;
}

bool formatLines(FormatContext &context, int type, QStringList &lines) {
    if (type == 50)
        return bitsToLines(context, lines);
    if (type == 55)
        return bitsToOneLine(context, lines);
    const auto method = makeValueMethod(type);
    return method && method->prepare(context) && applyToLines(*method, lines);
}

bool formatValue(FormatContext &context, int type, QString &value) {
    if (type == 50)
        return false; // the bit lines need the list form
    if (type == 55) {
        // One value is formatted as a list of one line.
        QStringList lines{value};
        const bool done = bitsToOneLine(context, lines);
        value = lines.value(0);
        return done;
    }
    const auto method = makeValueMethod(type);
    return method && method->prepare(context) && method->apply(value);
}

// A meter sends values of a few hundred characters; a longer one (a damaged buffer file) is left
// as it is instead of being cut and formatted at length. A list may hold a whole readout.
constexpr qsizetype kMaxValueLength = 64 * 1024;
constexpr qsizetype kMaxListLength = 4 * 1024 * 1024;

bool withinLimits(const QString &value) {
    return value.size() <= kMaxValueLength;
}

bool withinLimits(const QStringList &lines) {
    qsizetype total = 0;
    for (const QString &line : lines) {
        if (!withinLimits(line))
            return false;
        total += line.size() + 1;
    }
    return total <= kMaxListLength;
}

QString cut(const QString &value, const Cut &c) {
    return splitField(value, c.index, c.count, c.separator).field;
}

template <typename Target, typename Cutter, typename Format>
bool run(const QObject *element, const MeterDescription &description, const QString &address,
         Target &target, Cutter cutter, Format format) {
    if (!withinLimits(target))
        return false;
    const auto file = description.read();
    FormatContext context(file, sectionOf(element, address));
    if (const auto c = cutOf(element))
        cutter(target, *c);
    const auto type = methodOf(context, *file);
    if (!type)
        return false;
    return *type == 0 || format(context, *type, target);
}

} // namespace

VALFMT_API bool ReChangeStrData(const QObject *element, const MeterDescription &description,
                                const QString &address, QString &value) {
    return run(
        element, description, address, value, [](QString &v, const Cut &c) { v = cut(v, c); },
        formatValue);
}

VALFMT_API bool ReChangeListData(const QObject *element, const MeterDescription &description,
                                 const QString &address, QStringList &lines) {
    return run(
        element, description, address, lines,
        [](QStringList &l, const Cut &c) {
            for (QString &line : l)
                line = cut(line, c);
        },
        formatLines);
}
