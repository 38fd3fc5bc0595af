/*
 * Defines the host-wide cancel flag, which starts false until WaitAbort sets it.
 */
#include "velkora/shell/hoststate.h"

namespace hoststate {

bool reportCancelRequest = false;

} // namespace hoststate
