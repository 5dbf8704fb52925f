// What the expression language needs of a work area: its fields by name and position.
#pragma once

#include <string>
#include <string_view>

#include "runtime/values/value.hpp"

namespace xb {

class WorkArea {
 public:
  virtual ~WorkArea() = default;
  /// The work area's number, from 1.
  virtual int number() const = 0;
  /// The alias, upper case.
  virtual const std::string& alias() const = 0;
  /// The position (from 1) of the field of that name, any case; 0 when there is none.
  virtual int field_position(std::string_view name) const = 0;
  /// The current record's field; text fields are padded to their width, memo fields are
  /// texts with the memo mark, a blank date field is the empty date.
  virtual Value get_field(int position) = 0;
  /// Stores into the current record's field. A wrong type or a number too wide is a
  /// run-time error; a text is cut or padded.
  virtual void put_field(int position, const Value& value) = 0;
  /// A write of the area is in progress (its error handler may be running).
  virtual bool busy() const { return false; }
};

}  // namespace xb
