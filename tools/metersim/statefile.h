#pragma once

#include <QString>

class SimulatedMeter;

// The meter's state kept between runs of the program: the values written into it and its clock.
// A JSON file; values are stored as text decoded from Windows-1251, so every byte comes back.
// The clock goes on running while the program is not: on load it stands at the saved time plus
// the wall-clock time since the save.
class StateFile {
public:
    explicit StateFile(QString path) : mPath(std::move(path)) {}

    // Writes the state atomically; returns the reason on failure, else an empty text.
    QString save(const SimulatedMeter &meter, qint64 nowUs) const;
    // Restores a saved state of the same meter type. A missing file is no error (a first run);
    // an unreadable file or one of another type is, and changes nothing.
    QString load(SimulatedMeter &meter, qint64 nowUs) const;

private:
    QString mPath;
};
