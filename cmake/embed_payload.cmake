# Turns one stored script text into a C++ source that returns it.
# Run as: cmake -DINPUT=<text> -DOUTPUT=<source> -DNAME=<function> -DUPDATE_SERVER=<address>
#               -DPARTNER_SERVER=<address> -DMAKER_SITE=<address> -P embed_payload.cmake
#
# The text is stored with CR LF after every line, whatever the checkout's line ends, and the
# server addresses of the build take the places marked @RV_UPDATE_SERVER@, @RV_PARTNER_SERVER@
# and @RV_MAKER_SITE@.

foreach(required INPUT OUTPUT NAME UPDATE_SERVER PARTNER_SERVER MAKER_SITE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "embed_payload: ${required} is not given")
  endif()
endforeach()

file(READ "${INPUT}" text)
string(REPLACE "@RV_UPDATE_SERVER@" "${UPDATE_SERVER}" text "${text}")
string(REPLACE "@RV_PARTNER_SERVER@" "${PARTNER_SERVER}" text "${text}")
string(REPLACE "@RV_MAKER_SITE@" "${MAKER_SITE}" text "${text}")
if(text MATCHES "@RV_[A-Z_]*@")
  message(FATAL_ERROR "embed_payload: ${INPUT} holds an unknown setting ${CMAKE_MATCH_0}")
endif()

# One line end for every line, the last one included.
string(REPLACE "\r" "" text "${text}")
if(NOT text MATCHES "\n$")
  string(APPEND text "\n")
endif()
string(REPLACE "\n" "\r\n" text "${text}")

# Written as bytes: no escaping to get wrong, and a byte outside ASCII fails to compile.
file(WRITE "${OUTPUT}.text" "${text}")
file(READ "${OUTPUT}.text" hex HEX)
file(REMOVE "${OUTPUT}.text")
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# One line of the source for every line of the script.
string(REPLACE "0x0a," "0x0a,\n    " bytes "${bytes}")

get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
"// Made by the build from src/payloads/${input_name}: edit the text, not this file.
#include \"payloads/payloads.hpp\"

namespace payloads {
namespace {
constexpr char kText[${byte_count}] = {
    ${bytes}
};
}  // namespace

std::string_view ${NAME}() { return {kText, sizeof kText}; }

}  // namespace payloads
")
# Only a changed source is replaced, so that an unchanged text compiles nothing again.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
