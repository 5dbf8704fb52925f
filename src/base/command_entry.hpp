// An entry of the general-command list that GCMD_LIST gives: {code, name, explanations}.
#pragma once

#include <string>

#include "runtime/values/record.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

class CommandEntry : public xb::Record<3> {
 public:
  using Record::Record;
  /// A view of a list element; an element that is no array reads as an empty entry.
  explicit CommandEntry(const xb::Value& element) : Record(element.is_array() ? element.array_ptr() : xb::ArrayPtr()) {}

  xb::Slot<xb::Value> code() const { return xb::Slot<xb::Value>(at(1)); }
  xb::Slot<xb::Value> name() const { return xb::Slot<xb::Value>(at(2)); }
  xb::Slot<xb::Value> explanations() const { return xb::Slot<xb::Value>(at(3)); }

  /// The code and the name without the blanks that pad the table's fields; empty when
  /// they are no texts.
  std::string code_text() const { return trimmed(code().raw()); }
  std::string name_text() const { return trimmed(name().raw()); }

 private:
  static std::string trimmed(const xb::Value& v) {
    return v.is_text() ? std::string(xb::trim_right(v.text())) : std::string();
  }
};

}  // namespace qkit
