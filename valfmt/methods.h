#pragma once

#include "valfmt/formatcontext.h"

#include <memory>
#include <QString>

// A formatting method for single values, chosen by a section's TYPE (or a composite step's or a
// field's method number).
class ValueMethod {
public:
    // How the list form turns the per-line outcomes into its result.
    enum class ListResult {
        True,          // true once the keys allow the method, whatever each line gave
        AnyLine,       // true when at least one line was formatted
        StopOnFailure, // a line that fails ends the list with false; later lines stay raw
    };

    virtual ~ValueMethod() = default;

    // Reads the method's keys from the context's section (with the context's prefix where the
    // method's keys are prefixed). False when they do not allow the method: it then fails.
    virtual bool prepare(const FormatContext &context) = 0;

    // Formats `value` in place. False when it does not fit; the value is then unchanged.
    virtual bool apply(QString &value) const = 0;

    virtual ListResult listResult() const { return ListResult::True; }
};

// The single-value method numbered `type` (10, 15, 20, 30, 40, 70, 100), or null.
std::unique_ptr<ValueMethod> makeValueMethod(int type);
