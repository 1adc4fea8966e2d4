// fatalError: the end of a broken caller contract.
//
// Prints the exact message on standard error and aborts. Used where the program cannot go on
// (a resource bundle that is missing, a contract the caller broke); tested with death tests.
#pragma once

#include <string_view>

namespace Foundation {

[[noreturn]] void fatalError(std::string_view message);

}  // namespace Foundation
