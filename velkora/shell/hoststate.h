#pragma once

// Host-wide state shared by the host exports and the windows.
namespace hoststate {

// Set by WaitAbort when the user cancels the wait box; the report building reads and clears it.
extern bool reportCancelRequest;

} // namespace hoststate
