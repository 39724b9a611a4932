/*
 * Turns a failed BindComponent lookup into an EComponentBinding whose message tells a missing
 * component from one of the wrong class.
 */
#include "platform/classes/FormBinding.h"

namespace classes_detail {

void ThrowBindingError(const TComponent& Owner, const char* Form, const String& Name, const String& Expected,
                       const TComponent* Found) {
  const String where = Form ? String(Form) : Owner.ClassName();
  // A null Found must leave here, since the next message dereferences it for its class name.
  if (!Found) throw EComponentBinding(where + ": no component " + Name + " (a " + Expected + " was expected)");
  throw EComponentBinding(where + ": component " + Name + " is a " + Found->ClassName() + ", a " + Expected +
                          " was expected");
}

}  // namespace classes_detail
