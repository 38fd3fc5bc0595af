#pragma once

// Error numbers the virtual meter sends as `(ERRnn)`.
enum class MeterError {
    None = 0,
    BadRequest = 2,       // the data set is not ADDR(...) or the command is not one the meter knows
    ModeNotSupported = 3, // option select of a mode this device does not have
    UnknownAddress = 12,
    ReadOnly = 13,
    NoPassword = 14, // a write before the password was accepted
    BadValue = 15,   // a value the parameter cannot take (an impossible time or date)
};
