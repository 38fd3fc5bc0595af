/*
 * Checks the texts of an exchange against the driver's frame grammar before anything is sent. The
 * first fault found becomes the coded refusal text from exchangemessages, and nullopt means every
 * text passed.
 */
#include "velkora/core/session/frameguard.h"

#include "common/cp1251.h"

namespace frameguard {

namespace {

using exchangemessages::FramePart;

// The check runs on the raw bytes; CP1251 decoding is done only to show the text in the message.
std::optional<QString> judged(QByteArrayView bytes, frametext::Grammar grammar, FramePart part) {
    const frametext::Fault fault = frametext::check(bytes, grammar);
    if (!fault)
        return std::nullopt;
    return exchangemessages::unsafeText(part, cp1251::decode(bytes), fault);
}

} // namespace

// Requests are checked in order and the first faulty one ends the loop, so later faults go
// unreported; an empty list gives nullopt.
std::optional<QString> requests(const QStringList &requests, frametext::Grammar grammar) {
    // Only the BlockLine grammar is named as a block line in the message; every other grammar is
    // named as a request.
    const FramePart part =
        grammar == frametext::Grammar::BlockLine ? FramePart::BlockLine : FramePart::Request;
    for (const QString &request : requests) {
        const frametext::Fault fault = frametext::check(request, grammar);
        if (fault)
            return exchangemessages::unsafeText(part, request, fault);
    }
    return std::nullopt;
}

std::optional<QString> identifier(QByteArrayView address) {
    return judged(address, frametext::Grammar::Address, FramePart::Identifier);
}

std::optional<QString> password(QByteArrayView password) {
    return judged(password, frametext::Grammar::Password, FramePart::Password);
}

std::optional<QString> command(QByteArrayView frame) {
    return judged(frame, frametext::Grammar::Raw, FramePart::Command);
}

} // namespace frameguard
