/*
 * Answers the COM accessibility calls of screen readers and similar clients by putting simple
 * questions to a helper: its children, texts, state and bounds. The usual path through a method is
 * to check and clear the outputs, resolve the child number, ask SupportedProperties whether the
 * item has the feature, and then fetch the answer. Clients count children from 1, with 0 for the
 * object itself, while the helper's child indexes start at 0. Clients may hold a helper longer
 * than its owner lives, so FIsOwnerObjectLive is tested before the owner is asked for anything;
 * once it is false, calls with proper output pointers succeed with empty results. The startup and
 * shutdown functions at the end bind the system's accessibility library for the whole process.
 */
#include "ui/bars/Accessibility.h"

#include "platform/classes/Menus.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Modules.h"
#include "platform/win/Window.h"
#include "ui/bars/BarRoutines.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// Startups not yet matched by a shutdown; the library stays loaded while this is above 0.
int gAccessibilityUnitStarts = 0;
HMODULE gOleacc = nullptr;
// Both entry points are null before startup, after the last shutdown, and when the library or the
// function is not found, so test them before a call.
TAccessibleObjectFromWindow gAccessibleObjectFromWindow = nullptr;
TLresultFromObject gLresultFromObject = nullptr;

// The number a variant carries; false for variants that hold no integer.
bool IntegerOf(const VARIANT& V, LONG& N) {
  switch (V.vt) {
    case VT_I4:
    case VT_INT: N = V.lVal; return true;
    case VT_I2: N = V.iVal; return true;
    // iVal is signed; without the cast 0xFFFF would read as -1 instead of 65535.
    case VT_UI2: N = static_cast<std::uint16_t>(V.iVal); return true;
    case VT_I1: N = static_cast<signed char>(V.lVal & 0xFF); return true;
    case VT_UI1: N = V.lVal & 0xFF; return true;
    case VT_UI4:
    // An unsigned value above 0x7FFFFFFF turns negative in a LONG and is refused.
    case VT_UINT: N = V.lVal; return N >= 0;
    default: return false;
  }
}

// Overwrites without clearing, so V must not own a string or an object at this point.
void SetInteger(VARIANT& V, LONG N) {
  V.vt = VT_I4;
  V.lVal = N;
}

// S_OK with the text, S_FALSE (and nil) for an empty one.
HRESULT StringResult(const String& Text, BSTR* Out) {
  *Out = Text.empty() ? nullptr : SysAllocString(Text.c_str());
  // The string in Out belongs to the caller, who frees it.
  return Text.empty() ? S_FALSE : S_OK;
}

[[noreturn]] void MustBeProvided(const char* What) {
  throw EdxException(String("The accessibility helper does not provide ") + What);
}

}  // namespace

// ---- tree ---------------------------------------------------------------------------------------

bool TcxAccessibilityHelper::IsVisible() { return (StateOf(0) & STATE_SYSTEM_INVISIBLE) == 0; }

// Climbs until a helper has no parent; a helper without one is its own root.
TcxAccessibilityHelper* TcxAccessibilityHelper::RootHelper() {
  TcxAccessibilityHelper* helper = this;
  while (TcxAccessibilityHelper* parent = helper->ParentHelper()) helper = parent;
  return helper;
}

// These four have no sensible default and throw. A helper without children gets by without
// IsPlainChildElement, because the callers here compare the number with CountChildren first;
// ValueText is needed once cxAccessibleValue is reported.
bool TcxAccessibilityHelper::IsPlainChildElement(int) { MustBeProvided("IsPlainChildElement"); }
int TcxAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper*) { MustBeProvided("IndexOfChild"); }
void TcxAccessibilityHelper::ValueText(int, String&) { MustBeProvided("ValueText"); }
int TcxAccessibilityHelper::NeighbourChild(int, int) { MustBeProvided("NeighbourChild"); }

// Any value not listed, NAVDIR_UP included, is taken as up.
int TcxAccessibilityHelper::NavigationDirection(LONG NavDir) {
  switch (NavDir) {
    case NAVDIR_DOWN: return dxNavDown;
    case NAVDIR_LEFT: return dxNavLeft;
    case NAVDIR_RIGHT: return dxNavRight;
    case NAVDIR_NEXT: return dxNavNext;
    case NAVDIR_PREVIOUS: return dxNavPrevious;
    default: return dxNavUp;
  }
}

// ---- interfaces ---------------------------------------------------------------------------------

void* TcxAccessibilityHelper::InterfaceFor(REFIID riid) {
  // The casts matter: with several base interfaces each has its own address inside the object, and
  // a void pointer keeps whichever it is given. IUnknown has to give the same address at each
  // request, since COM compares objects by it.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) return static_cast<IAccessible*>(this);
  if (riid == IID_IOleWindow) return static_cast<IOleWindow*>(this);
  if (riid == IID_IcxAccessibilityHelper) return static_cast<IcxAccessibilityHelper*>(this);
  return nullptr;
}

HRESULT TcxAccessibilityHelper::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = InterfaceFor(riid);
  if (!*object) return E_NOINTERFACE;
  // The reference taken here belongs to the caller, who releases it.
  _AddRef();
  return S_OK;
}

HRESULT TcxAccessibilityHelper::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}
HRESULT TcxAccessibilityHelper::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}
HRESULT TcxAccessibilityHelper::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
// Late-bound calls by name or DISPID are not served; clients have to call the IAccessible methods
// directly.
HRESULT TcxAccessibilityHelper::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// True means go on with ChildID; false means return Result at once. With the owner gone Result is
// S_OK, so the caller hands out the outputs it has already cleared.
bool TcxAccessibilityHelper::ResolveChildID(const VARIANT& VarChild, int& ChildID, HRESULT& Result) {
  ChildID = 0;
  if (!FIsOwnerObjectLive) {
    Result = S_OK;
    return false;
  }
  LONG n = 0;
  // Numbers below the object itself name nothing.
  if (!IntegerOf(VarChild, n) || n < 0) {
    Result = E_INVALIDARG;
    return false;
  }
  if (n == CHILDID_SELF) return true;
  // The range test must come first, as IsPlainChildElement may only be asked about existing
  // children. Number 3 asks about index 2. A child with a helper of its own is refused too: the
  // client gets that object from get_accChild and questions it directly.
  if (n > CountChildren() || !IsPlainChildElement(n - 1)) {
    Result = E_INVALIDARG;
    return false;
  }
  ChildID = n - 1;
  return true;
}

// Replaces a child number by the child's own object where it has one. Plain children stay numbers,
// and so does 0, the object itself; a variant that already holds an object is left as it is.
void TcxAccessibilityHelper::WrapChildResult(VARIANT& V) {
  if (V.vt != VT_I4 || V.lVal <= 0 || V.lVal > CountChildren() || IsPlainChildElement(V.lVal - 1)) return;
  TcxAccessibilityHelper* child = ChildAt(V.lVal - 1);
  if (!child) return;
  // This reference goes to the client along with the variant.
  child->AddRef();
  V.vt = VT_DISPATCH;
  V.pdispVal = child;
}

HRESULT TcxAccessibilityHelper::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  if (TcxAccessibilityHelper* helper = ParentHelper()) {
    helper->AddRef();
    *parent = helper;
  } else if (HWND window = OwnerWindow(); window && gAccessibleObjectFromWindow) {
    // At the top of the helper tree the parent is a window's object: the parent window for a child
    // window, otherwise the desktop.
    HWND above = IsChildWindowStyle(window) ? GetParent(window) : GetDesktopWindow();
    void* object = nullptr;
    // The system call returns the object with a reference already added, so there is no AddRef
    // here as there is for a helper.
    if (SUCCEEDED(gAccessibleObjectFromWindow(above, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch, &object)))
      *parent = static_cast<IDispatch*>(object);
  }
  return *parent ? S_OK : S_FALSE;
}

HRESULT TcxAccessibilityHelper::get_accChildCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (FIsOwnerObjectLive) *count = CountChildren();
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accChild(VARIANT child, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  LONG n = 0;
  // The object itself is no child of its own.
  if (!IntegerOf(child, n) || n < 1 || n > CountChildren()) return E_INVALIDARG;
  // A plain child has no object; S_FALSE tells the client to keep using this one with the child's
  // number.
  if (IsPlainChildElement(n - 1)) return S_FALSE;
  TcxAccessibilityHelper* helper = ChildAt(n - 1);
  if (!helper) return S_FALSE;
  helper->AddRef();
  *dispatch = helper;
  return S_OK;
}

// Unlike the value or the description, the name is not subject to SupportedProperties: any item
// that resolves is asked for it.
HRESULT TcxAccessibilityHelper::get_accName(VARIANT child, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  String text;
  NameText(id, text);
  return StringResult(text, name);
}

HRESULT TcxAccessibilityHelper::get_accValue(VARIANT child, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  // Not supported and empty are different answers: the first is DISP_E_MEMBERNOTFOUND, the second
  // S_OK with nil, where an empty name gives S_FALSE.
  if (!(SupportedProperties(id) & cxAccessibleValue)) return DISP_E_MEMBERNOTFOUND;
  String text;
  ValueText(id, text);
  *value = text.empty() ? nullptr : SysAllocString(text.c_str());
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accDescription(VARIANT child, BSTR* description) {
  if (!description) return E_POINTER;
  *description = nullptr;
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  if (!(SupportedProperties(id) & cxAccessibleDescription)) return DISP_E_MEMBERNOTFOUND;
  String text;
  DescriptionText(id, text);
  return StringResult(text, description);
}

HRESULT TcxAccessibilityHelper::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  VariantInit(role);
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  SetInteger(*role, RoleOf(id));
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  VariantInit(state);
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  SetInteger(*state, StateOf(id));
  return S_OK;
}

// Help is offered for no item, so the child number is not even looked at.
HRESULT TcxAccessibilityHelper::get_accHelp(VARIANT, BSTR* help) {
  if (help) *help = nullptr;
  return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TcxAccessibilityHelper::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG* topic) {
  if (helpFile) *helpFile = nullptr;
  if (topic) *topic = 0;
  return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TcxAccessibilityHelper::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (!shortcut) return E_POINTER;
  *shortcut = nullptr;
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  if (!(SupportedProperties(id) & cxAccessibleKeyboardShortcut)) return DISP_E_MEMBERNOTFOUND;
  TShortCut key = 0;
  String accelerated;
  KeyboardAccess(id, key, accelerated);
  String text;
  // A marked letter in the text wins over the shortcut key. Positions count from 1: with position
  // 2 in "&open" the answer is "O".
  if (const int at = AcceleratorPosition(accelerated, true); at > 0)
    text = AnsiUpperCase(Copy(accelerated, at, 1));
  else
    text = ShortCutToText(key);
  return StringResult(text, shortcut);
}

HRESULT TcxAccessibilityHelper::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  VariantInit(child);
  if (!FIsOwnerObjectLive) return S_OK;
  if (!(SupportedProperties(0) & cxAccessibleFocus)) return DISP_E_MEMBERNOTFOUND;
  bool childFocused = false;
  int index = 0;
  if (!QueryFocus(childFocused, index)) return S_FALSE;
  // Index 2 is reported as child 3, and 0 means that the object itself has the focus.
  SetInteger(*child, childFocused ? index + 1 : 0);
  WrapChildResult(*child);
  return S_OK;
}

HRESULT TcxAccessibilityHelper::get_accSelection(VARIANT* children) {
  if (children) VariantInit(children);
  return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TcxAccessibilityHelper::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!action) return E_POINTER;
  *action = nullptr;
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  if (!(SupportedProperties(id) & cxAccessibleDefaultAction)) return DISP_E_MEMBERNOTFOUND;
  String text;
  DefaultActionText(id, text);
  *action = text.empty() ? nullptr : SysAllocString(text.c_str());
  return S_OK;
}

HRESULT TcxAccessibilityHelper::accSelect(LONG, VARIANT) { return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK; }

HRESULT TcxAccessibilityHelper::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  // Support is asked of the object, not of the child, so one flag covers the bounds of all its
  // plain children.
  if (!(SupportedProperties(0) & cxAccessibleLocation)) return DISP_E_MEMBERNOTFOUND;
  TRect r;
  ScreenBounds(id, r);
  *left = r.Left;
  *top = r.Top;
  *width = r.Right - r.Left;
  *height = r.Bottom - r.Top;
  return S_OK;
}

// Three cases: first or last child, which can be asked only from the object itself; a neighbour of
// the object, which its parent finds; and a neighbour of a plain child, found here.
HRESULT TcxAccessibilityHelper::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  VariantInit(end);
  if (!FIsOwnerObjectLive) return S_OK;
  LONG from = 0;
  if (!IntegerOf(start, from) || from < 0) return E_INVALIDARG;
  if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
    if (from != CHILDID_SELF) return E_INVALIDARG;
    if (!(SupportedProperties(0) & cxAccessibleLocation)) return DISP_E_MEMBERNOTFOUND;
    const int count = CountChildren();
    if (count == 0) return S_FALSE;
    SetInteger(*end, direction == NAVDIR_FIRSTCHILD ? 1 : count);
    WrapChildResult(*end);
    return S_OK;
  }
  if (from == CHILDID_SELF) {
    // The object's neighbours are its parent's to find; the parent wraps what it answers.
    TcxAccessibilityHelper* parent = ParentHelper();
    if (!parent) return S_FALSE;
    if (!parent->IsOwnerObjectLive()) return S_OK;
    if (!(parent->SupportedProperties(0) & cxAccessibleLocation)) return S_FALSE;
    const int index = parent->IndexOfChild(this);
    if (index < 0) return S_FALSE;
    VARIANT self;
    // The object takes its place in the parent's numbering: index 0 asks as child 1. Both fields
    // of the variant are set here, so it needs no VariantInit.
    SetInteger(self, index + 1);
    // The parent writes straight into end. Its errors concern a question the client never asked,
    // so they become a plain "no neighbour".
    return parent->accNavigate(direction, self, end) == S_OK ? S_OK : S_FALSE;
  }
  const int count = CountChildren();
  if (from > count) return E_INVALIDARG;
  if (!(SupportedProperties(0) & cxAccessibleLocation)) return DISP_E_MEMBERNOTFOUND;
  const int n = NeighbourChild(from - 1, NavigationDirection(direction));
  // The same child, a negative index and one past the end all count as no neighbour.
  if (n == from - 1 || n < 0 || n >= count) return S_FALSE;
  SetInteger(*end, n + 1);
  WrapChildResult(*end);
  return S_OK;
}

HRESULT TcxAccessibilityHelper::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (!child) return E_POINTER;
  VariantInit(child);
  if (!FIsOwnerObjectLive) return S_OK;
  if (!(SupportedProperties(0) & cxAccessibleLocation)) return DISP_E_MEMBERNOTFOUND;
  TRect bounds;
  ScreenBounds(0, bounds);
  // A point outside the object is answered here, so HitTestAt is only called with points within
  // the bounds.
  if (!RectContainsXY(bounds, x, y)) return S_FALSE;
  int index = 0;
  switch (HitTestAt(x, y, index)) {
    case cxHitObject: SetInteger(*child, CHILDID_SELF); break;
    case cxHitChild:
      SetInteger(*child, index + 1);
      WrapChildResult(*child);
      break;
    default: break;
  }
  // A hit on neither the object nor a child leaves the variant empty, and that decides the result.
  return child->vt != VT_EMPTY ? S_OK : S_FALSE;
}

HRESULT TcxAccessibilityHelper::accDoDefaultAction(VARIANT child) {
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  if (!(SupportedProperties(id) & cxAccessibleDefaultAction)) return DISP_E_MEMBERNOTFOUND;
  PerformDefaultAction(id);
  return S_OK;
}

HRESULT TcxAccessibilityHelper::put_accName(VARIANT, BSTR) { return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK; }

HRESULT TcxAccessibilityHelper::put_accValue(VARIANT child, BSTR value) {
  int id = 0;
  HRESULT result = S_OK;
  if (!ResolveChildID(child, id, result)) return result;
  if (!(SupportedProperties(id) & cxAccessibleValue)) return DISP_E_MEMBERNOTFOUND;
  // The length comes from the BSTR itself, so a zero character does not end the text; a null BSTR
  // means an empty value.
  AssignValue(id, value ? String(value, SysStringLen(value)) : String());
  return S_OK;
}

HRESULT TcxAccessibilityHelper::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = nullptr;
  if (FIsOwnerObjectLive) *hwnd = OwnerWindow();
  return S_OK;
}

// ---- owners -------------------------------------------------------------------------------------

TcxAccessibilityHelper* CreateAccessibilityHelper(TClass AClass, TObject* AOwner) {
  if (!AClass || !AClass->CanCreate()) return nullptr;
  TObject* made = AClass->Create(AOwner);
  auto* helper = dynamic_cast<TcxAccessibilityHelper*>(made);
  // An object of the wrong class is of no use to the caller and is deleted, so nothing leaks.
  if (!helper) {
    delete made;
    return nullptr;
  }
  // The owner's reference, given back by DetachAccessibilityHelper.
  helper->_AddRef();
  return helper;
}

void DetachAccessibilityHelper(TcxAccessibilityHelper*& AHelper) {
  TcxAccessibilityHelper* helper = AHelper;
  // Cleared first, so code that runs during OwnerGone no longer finds the helper through the
  // owner's variable.
  AHelper = nullptr;
  if (!helper) return;
  // Must come before the release: that may destroy the helper, or leave it alive in the hands of
  // clients, who then have to find the owner marked as gone.
  helper->OwnerGone();
  helper->_Release();
}

// For owners that keep the helper as a plain TObject. An object of another class is neither
// released nor deleted; only the variable is cleared.
void DetachAccessibilityHelper(TObject*& AHelper) {
  auto* helper = dynamic_cast<TcxAccessibilityHelper*>(AHelper);
  AHelper = nullptr;
  DetachAccessibilityHelper(helper);
}

// ---- the accessibility library ------------------------------------------------------------------

void AccessibilityUnitStartup() {
  if (gAccessibilityUnitStarts++ > 0) return;
  gOleacc = LoadLibrary("oleacc.dll");
  // The start still counts when loading fails, so later starts do not try again until a shutdown
  // has brought the count back to 0.
  if (!gOleacc) return;
  gAccessibleObjectFromWindow =
      reinterpret_cast<TAccessibleObjectFromWindow>(GetProcAddress(gOleacc, "AccessibleObjectFromWindow"));
  gLresultFromObject = reinterpret_cast<TLresultFromObject>(GetProcAddress(gOleacc, "LresultFromObject"));
}

void AccessibilityUnitShutdown() {
  // A shutdown without a startup is ignored, and with two starts the first shutdown only lowers
  // the count to 1.
  if (gAccessibilityUnitStarts == 0 || --gAccessibilityUnitStarts > 0) return;
  // The pointers lead into the library, so they are cleared before it is unloaded.
  gAccessibleObjectFromWindow = nullptr;
  gLresultFromObject = nullptr;
  if (gOleacc) FreeLibrary(gOleacc);
  gOleacc = nullptr;
}

// Ask again for each use instead of keeping the pointer, which is void after the last shutdown.
TAccessibleObjectFromWindow BoundAccessibleObjectFromWindow() { return gAccessibleObjectFromWindow; }
TLresultFromObject BoundLresultFromObject() { return gLresultFromObject; }
