// Automation objects: an IDispatch seen by scripts as an object value. Members are read and
// written as properties ("o:Visible", "o:Visible := .T."), messages with arguments are
// method calls ("o:Add(k, v)", which may also read a property with arguments, as
// "o:Item(k)" does). Names are looked up by the object, without regard to case. Every failed
// call is left in last_ole_error() and raised as a run-time error of the subsystem "OLE";
// arguments passed by reference (@x) get back what the object wrote into them.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <string>
#include <string_view>

#include "runtime/values/value.hpp"

namespace qkit::ole {

class OleObject : public xb::ObjectData {
 public:
  /// Holds the interface, adding a reference of its own.
  explicit OleObject(IDispatch* dispatch);
  ~OleObject() override;
  OleObject(const OleObject&) = delete;
  OleObject& operator=(const OleObject&) = delete;

  std::string class_name() const override { return "OLEOBJECT"; }
  xb::Value get(std::string_view member) override;
  void set(std::string_view member, xb::Value value) override;
  xb::Value call(std::string_view method, xb::Args args) override;
  bool has(std::string_view name) const override;

  IDispatch* dispatch() const { return dispatch_; }

 private:
  xb::Value invoke(std::string_view name, WORD kind, xb::Args args);

  IDispatch* dispatch_;
};

/// Makes COM ready on the calling thread; false when the system refuses.
bool start_com();

/// A new automation object by program identifier, or by a class id in braces. Null when it
/// cannot be made; the failure is then in last_ole_error().
xb::ObjectPtr create_object(std::string_view prog_id);

/// The system's text for a failure code.
std::string failure_description(HRESULT code);

}  // namespace qkit::ole
