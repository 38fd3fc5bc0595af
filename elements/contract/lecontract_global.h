#pragma once

// The element contract library lecontract.so is linked by the program and by every element
// module. Its classes and functions have default visibility, so that every module binds to the
// one copy: one meta-object of the element base, one class registry, one set of enumerations.
#define LECONTRACT_EXPORT __attribute__((visibility("default")))
