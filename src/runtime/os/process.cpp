/*
 * Ends the program only after both the C++ and the C output buffers have been emptied.
 */
#include "runtime/os/process.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace xb::os {

void exit_process(int exit_code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::exit(exit_code);
}

}  // namespace xb::os
