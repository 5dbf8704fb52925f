// The report generator: a columnar report over the records of the current work area, into
// an open print job, with nested groups (titles, footers, per-column totals), records of
// one or several lines, text columns that wrap at separator characters, page breaks that
// keep a record together and repeat the group title, and a summary mode that prints only
// the group lines.
//
// A total cell declares its kind: a number sums (each value rounded to the decimals of the
// column's picture), "U" keeps a value that all non-empty values share, any other text a
// value that all values share; NIL keeps nothing.
#pragma once

#include <string>

#include "print/print_object.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

xb::Value Q_NEWPCOLUMN(xb::Value heading, xb::Value value, xb::Value picture, xb::Value separators);
xb::Value Q_NEWGROUP(xb::Value title, xb::Value footer, xb::Value key, xb::Value new_page, xb::Value totals,
                     xb::Value spacing);
void Q_REPORT(xb::ArrayPtr job, xb::Value summary);

/// The decimals of a picture: the "9#*$" after its point (of the template part when the
/// picture has a function part).
int picture_decimals(std::string_view picture);
/// Formatting with the Romanian decimal comma when the picture's function part holds ",".
std::string report_transform(const xb::Value& value, std::string_view picture);

void register_report(xb::FunctionTable& table);

}  // namespace qkit
