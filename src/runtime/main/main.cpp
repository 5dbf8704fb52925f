// The process entry point. On Linux it lives in the runtime's shared library, so that the
// program only registers its modules (XB_MODULE) and its start procedure; on Windows it
// is the small library rvrt_main that only programs link, not the tests.
#include <string>
#include <vector>

#include "runtime/entry/entry_point.hpp"

int main(int argc, char** argv) { return xb::run_program(std::vector<std::string>(argv + 1, argv + argc)); }
