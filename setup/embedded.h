#pragma once

#include "setup/core/installer.h"

// The distribution the wizard carries inside its executable: the package and the install list,
// embedded when the wizard is linked. The bytes are not copied.
Distribution embeddedDistribution();
