#pragma once

#include "velkora/core/layouts/stream/streamerror.h"
#include "velkora/core/layouts/stream/streamrecord.h"

#include <QByteArray>

#include <vector>

// The stream form of records: "TPF0", class name, component name, the property entries, a zero
// byte ending them and a zero byte for the empty child list. Every value is written with the tag
// it carries, so a parsed stream is written back byte for byte. Fails (Unencodable) on what the
// encoding cannot hold: a name or symbol over 255 bytes, an empty property name or set member, a
// value too large for its tag.
StreamResult<QByteArray> encodeRecord(const StreamRecord &record);
StreamResult<QByteArray> encodeRecords(const std::vector<StreamRecord> &records);
