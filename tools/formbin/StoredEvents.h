#pragma once
// The events a settings window leaves to its TStoredWindow (console/StoredWindow.h): the mechanism
// sets the form's OnShow and OnHide from the window's constructor, and the description is read after
// it, so a binding of either in the form would silently replace the mechanism's own: the window would
// open without loading what is stored, or be left without putting it back.
#include <string>
#include <vector>

#include "tools/formbin/FormText.h"

namespace formtext {

// Refuses, with one line a binding on the line of the form that names it, a description (or one of its
// ancestors, Outlines) whose root binds OnShow or OnHide while the window's class holds a
// TStoredWindow member, or derives from a class that does (or from TStoredWindow). The window's class
// is the root's, defined in the header beside the window's own description Form ("<Window>.h"); a
// base's definition is looked for in that header and the headers it includes, rooted at IncludeRoot,
// as far as the console ground (no class of the class or component libraries can hold one). A
// description with no header beside it is no window's and is not looked at. Raises
// std::runtime_error; returns the headers read that define the classes, for the dependency file.
std::vector<std::string> CheckStoredWindowEvents(const std::string& Form, const std::string& IncludeRoot,
                                                 const std::vector<TFormOutline>& Outlines);

}  // namespace formtext
