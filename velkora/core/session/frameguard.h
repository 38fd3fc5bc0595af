#pragma once

#include "velkora/core/messages/exchangemessages.h"

#include <optional>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The texts of an exchange judged before it starts, by the driver's own rule (frametext): the
// first one the line cannot carry gives its coded message (ERR170), so that the user learns
// which text was refused instead of a port that "cannot be written". The driver refuses the same
// texts in any case; this only names them.
namespace frameguard {

// Requests of a read or write (DataSet), or lines of a collector block (BlockLine).
std::optional<QString> requests(const QStringList &requests,
                                frametext::Grammar grammar = frametext::Grammar::DataSet);
std::optional<QString> identifier(QByteArrayView address);
std::optional<QString> password(QByteArrayView password);
// A raw frame of the host (a plug-in's command).
std::optional<QString> command(QByteArrayView frame);

} // namespace frameguard
