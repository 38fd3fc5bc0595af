#include "valfmt/methods.h"

#include "valfmt/fieldsplit.h"

#include "common/rudatetime.h"
#include "common/description/inifile.h"

#include <optional>

namespace {

// 10 (time) and 15 (date): a value in the program's conventions rewritten by FORMAT.
class DateTimeMethod : public ValueMethod {
public:
    explicit DateTimeMethod(bool date) : mDate(date) {}

    bool prepare(const FormatContext &context) override {
        mFormat = context.text(u"FORMAT");
        return !mFormat.isEmpty();
    }

    bool apply(QString &value) const override {
        // A time alone stands on the zero day of the date-time scale, 30 December 1899.
        QDateTime moment(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
        if (mDate) {
            const auto date = rudatetime::parseDate(value);
            if (!date)
                return false;
            moment.setDate(*date);
        } else {
            const auto time = rudatetime::parseTime(value);
            if (!time)
                return false;
            moment.setTime(*time);
        }
        value = rudatetime::format(moment, mFormat);
        return true;
    }

private:
    bool mDate;
    QString mFormat;
};

// 20: the text of the value's key; with DIGIT the key is the value read as an integer.
class EnumerationMethod : public ValueMethod {
public:
    bool prepare(const FormatContext &context) override {
        mContext = context;
        mDigit = context.flag(u"DIGIT", true);
        return true;
    }

    bool apply(QString &value) const override {
        QString key = value;
        if (mDigit) {
            const auto number = readIniInteger(value);
            if (!number)
                return false;
            key = QString::number(*number);
        }
        value = mContext->text(key, value);
        return true;
    }

private:
    std::optional<FormatContext> mContext;
    bool mDigit = true;
};

QString blanks(bool on, int count) {
    return on && count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

// 30: the NUMBER-th separator replaced by STRING between paddings.
class SeparatorMethod : public ValueMethod {
public:
    bool prepare(const FormatContext &context) override {
        mSeparator = context.text(u"SEPARATOR");
        mNumber = context.integer(u"NUMBER", 0);
        const QString padding =
            blanks(context.flag(u"SPACE", false), context.integer(u"SPACES", 1));
        QString string = context.text(u"STRING", QStringLiteral(" "));
        if (string.isEmpty())
            string = QStringLiteral(" ");
        mReplacement = padding + string + padding;
        return !mSeparator.isEmpty() && mNumber > 0;
    }

    bool apply(QString &value) const override {
        qsizetype at = -mSeparator.size();
        for (int n = 0; n < mNumber; ++n) {
            at = value.indexOf(mSeparator, at + mSeparator.size());
            if (at < 0)
                return false;
        }
        value.replace(at, mSeparator.size(), mReplacement);
        return true;
    }

private:
    QString mSeparator;
    int mNumber = 0;
    QString mReplacement;
};

// 40: one field formatted by the method CHANTYP, the separators around it become two blanks.
class FieldMethod : public ValueMethod {
public:
    bool prepare(const FormatContext &context) override {
        mSeparator = context.text(u"SEPARATOR");
        mNumber = context.integer(u"NUMBER", 0);
        mCount = context.integer(u"COUNT", 0);
        const int fieldType = context.integer(u"CHANTYP", 0);
        mFieldMethod.reset();
        if (fieldType == 10 || fieldType == 15 || fieldType == 20) {
            mFieldMethod = makeValueMethod(fieldType);
            if (!mFieldMethod->prepare(context))
                mFieldMethod.reset();
        }
        // Counts and field numbers below 1 are refused like 0.
        return !mSeparator.isEmpty() && mNumber > 0 && mCount > 0;
    }

    bool apply(QString &value) const override {
        FieldSplit split = splitField(value, mNumber, mCount, mSeparator);
        if (split.field.isEmpty())
            return false;
        QString field = split.field;
        if (mFieldMethod && !mFieldMethod->apply(field))
            field = split.field;
        if (field.isEmpty())
            return false;
        const QString gap = QStringLiteral("  ");
        value = (split.head.isEmpty() ? QString() : split.head + gap) + field +
                (split.tail.isEmpty() ? QString() : gap + split.tail);
        return true;
    }

    ListResult listResult() const override { return ListResult::AnyLine; }

private:
    QString mSeparator;
    int mNumber = 0;
    int mCount = 0;
    std::unique_ptr<ValueMethod> mFieldMethod;
};

// 70: STRING before the value, or after it with PLACE.
class AffixMethod : public ValueMethod {
public:
    bool prepare(const FormatContext &context) override {
        mString = context.text(u"STRING");
        mAfter = context.flag(u"PLACE", false);
        return !mString.isEmpty();
    }

    bool apply(QString &value) const override {
        value = mAfter ? value + QLatin1Char(' ') + mString : mString + QLatin1Char(' ') + value;
        return true;
    }

private:
    QString mString;
    bool mAfter = false;
};

// 100: the steps T1 … T<T>, each a method 10, 15, 30 or 40 reading its keys with its prefix.
class CompositeMethod : public ValueMethod {
public:
    bool prepare(const FormatContext &context) override {
        mContext = context;
        mSteps = context.plainInteger(u"T", 0);
        return mSteps > 0; // a step count below 1 is refused like 0
    }

    bool apply(QString &value) const override {
        QString working = value;
        for (int k = 1; k <= mSteps; ++k) {
            const QString step = QLatin1Char('T') + QString::number(k);
            const int type = mContext->plainInteger(step, 0);
            if (type == 0)
                return false; // a missing step ends the method with the value as it was
            if (type == 10 || type == 15 || type == 30 || type == 40)
                runStep(type, step, working);
        }
        value = working;
        return true;
    }

    ListResult listResult() const override { return ListResult::StopOnFailure; }

private:
    void runStep(int type, const QString &prefix, QString &working) const {
        FormatContext step = *mContext;
        step.setPrefix(prefix);
        const auto method = makeValueMethod(type);
        if (method->prepare(step))
            method->apply(working); // a step that does not fit leaves the text as it was
    }

    std::optional<FormatContext> mContext;
    int mSteps = 0;
};

} // namespace

std::unique_ptr<ValueMethod> makeValueMethod(int type) {
    switch (type) {
    case 10:
        return std::make_unique<DateTimeMethod>(false);
    case 15:
        return std::make_unique<DateTimeMethod>(true);
    case 20:
        return std::make_unique<EnumerationMethod>();
    case 30:
        return std::make_unique<SeparatorMethod>();
    case 40:
        return std::make_unique<FieldMethod>();
    case 70:
        return std::make_unique<AffixMethod>();
    case 100:
        return std::make_unique<CompositeMethod>();
    default:
        return nullptr;
    }
}
