// The accessibility helpers' IAccessible answers, asked directly: on a probe helper that reports
// every property and on the bar helpers (which report none), the parent lookup through a faked or
// hidden "oleacc", and a helper outliving its toolbar.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Modules.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/core/Core.h"

using namespace win;

namespace {

// VT_I4 is the variant type the helpers take for a child number: 0 means the object itself, 1 its
// first child. Such a variant owns nothing, so the tests never clear one.
VARIANT Int(LONG N) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = N;
  return v;
}

// Says whatever the test sets.
class TProbeHelper : public TdxBarAccessibilityHelper {
  VW_CLASS(TProbeHelper, TdxBarAccessibilityHelper)
 public:
  TProbeHelper() : TdxBarAccessibilityHelper(nullptr) {}
  // Gives back the reference AddChild took on each child. A child the test still holds would keep
  // pointing at this parent, so children must not be asked for their parent after this point.
  ~TProbeHelper() override {
    for (TProbeHelper* child : Children) child->Release();
  }
  TProbeHelper* AddChild() {
    auto* child = new TProbeHelper;
    // A new helper starts with a count of zero, so this first reference is the one the destructor
    // releases.
    child->AddRef();
    // A plain pointer without a reference: counting it would make parent and child keep each other
    // alive.
    child->Parent = this;
    Children.push_back(child);
    return child;
  }
  // The index is zero-based. at() throws for a bad one, and a negative index becomes a huge
  // unsigned value and throws too, so a range check that fails to stop it cannot go unnoticed.
  TcxAccessibilityHelper* ChildAt(int Index) override { return Children.at(static_cast<std::size_t>(Index)); }
  int CountChildren() override { return static_cast<int>(Children.size()); }
  int IndexOfChild(TcxAccessibilityHelper* Child) override {
    for (std::size_t i = 0; i < Children.size(); ++i)
      if (Children[i] == Child) return static_cast<int>(i);
    return -1;
  }
  TcxAccessibilityHelper* ParentHelper() override { return Parent; }
  // The same mask is given for the helper and for any child index, so a test turns properties off
  // for one whole probe at a time.
  unsigned SupportedProperties(int) override { return Properties; }
  void NameText(int, String& Text) override { Text = Name; }
  void ValueText(int, String& Text) override { Text = Value; }
  void DescriptionText(int, String& Text) override { Text = Description; }
  // Hands over both texts at once; choosing between the shortcut and the accelerator is left to
  // the code that asks.
  void KeyboardAccess(int, TShortCut& Key, String& Accelerated) override {
    Key = ShortCut;
    Accelerated = Accelerator;
  }
  void ScreenBounds(int, TRect& R) override { R = Bounds; }
  // The coordinates are ignored, so what a point hits depends on Hit and HitChild alone, while the
  // check against Bounds has to come from accHitTest itself.
  int HitTestAt(int, int, int& Index) override {
    Index = HitChild;
    return Hit;
  }
  // Records which direction the call was translated to, then moves by Step. With Step 0 the
  // starting child comes back, which accNavigate must read as no neighbour.
  int NeighbourChild(int Index, int Direction) override {
    AskedDirection = Direction;
    return Index + Step;
  }
  // A FocusChild of -1 means the helper itself has the focus; 0 or more is the zero-based index of
  // the focused child.
  bool QueryFocus(bool& ChildFocused, int& Index) override {
    ChildFocused = FocusChild >= 0;
    Index = FocusChild;
    return HasFocus;
  }
  HWND OwnerWindow() override { return Window; }
  void AssignValue(int, const String& Text) override { Value = Text; }
  void PerformDefaultAction(int) override { ++Actions; }

  std::vector<TProbeHelper*> Children;
  TProbeHelper* Parent = nullptr;
  unsigned Properties = 0x3F;
  String Name, Value, Description, Accelerator;
  TShortCut ShortCut = 0;
  // Given as left, top, right and bottom, so the probe is 100 wide and 50 high.
  TRect Bounds{10, 10, 110, 60};
  int Hit = cxHitNothing, HitChild = 0, Step = 0, AskedDirection = -1, FocusChild = -1, Actions = 0;
  bool HasFocus = false;
  HWND Window = nullptr;
};

// A probe with the owner's reference, given up at the end of the test.
struct ProbeHold {
  // Copying a hold takes no further reference but would still release one, so holds are declared
  // in place and not copied.
  ProbeHold() : P(new TProbeHelper) { P->AddRef(); }
  ~ProbeHold() { P->Release(); }
  TProbeHelper* operator->() const { return P; }
  TProbeHelper* P;
};

class AccessibilityTest : public BarItemFixture {};

TEST_F(AccessibilityTest, ChildNumbersOutsideTheChildrenAreRefused) {
  ProbeHold probe;
  TProbeHelper* first = probe->AddChild();
  probe->AddChild();
  IDispatch* child = nullptr;
  // One variant is left as constructed, with no type, and the other has a type that is no number;
  // both must be refused before any index is worked out.
  VARIANT empty, text;
  text.vt = VT_BSTR;
  text.bstrVal = nullptr;
  // With two children the valid numbers are 1 and 2: 3 is one too many, 0 is the helper itself
  // rather than a child, and -1 is below the range.
  for (const VARIANT& v : {empty, text, Int(3), Int(0), Int(-1)})
    EXPECT_EQ(probe->get_accChild(v, &child), E_INVALIDARG) << v.vt << " " << v.lVal;
  EXPECT_EQ(child, nullptr);
  ASSERT_EQ(probe->get_accChild(Int(1), &child), S_OK);
  // The helper has several interface bases, so the child is cast to the same base before the
  // addresses are compared.
  EXPECT_EQ(child, static_cast<IDispatch*>(first));
  // A returned object carries a reference that belongs to the caller.
  child->Release();

  // Every child is an object of its own, so a child number names nothing plain.
  BSTR name = nullptr;
  VARIANT role;
  for (const VARIANT& v : {Int(1), Int(-1), Int(5), empty}) {
    EXPECT_EQ(probe->get_accName(v, &name), E_INVALIDARG);
    EXPECT_EQ(probe->get_accRole(v, &role), E_INVALIDARG);
  }
  VARIANT end;
  // Moves to the first child are accepted from the helper itself, not from a child number. The two
  // calls after it start from numbers outside 1 to 2, and all three must leave the result empty.
  EXPECT_EQ(probe->accNavigate(NAVDIR_FIRSTCHILD, Int(1), &end), E_INVALIDARG);
  EXPECT_EQ(probe->accNavigate(NAVDIR_NEXT, Int(-2), &end), E_INVALIDARG);
  EXPECT_EQ(probe->accNavigate(NAVDIR_NEXT, Int(3), &end), E_INVALIDARG);
  EXPECT_EQ(end.vt, VT_EMPTY);
}

TEST_F(AccessibilityTest, AProbeWithEveryPropertyAnswersFromItsOperations) {
  ProbeHold probe;
  TProbeHelper* first = probe->AddChild();
  TProbeHelper* second = probe->AddChild();
  const VARIANT self = Int(CHILDID_SELF);

  BSTR text = nullptr;
  EXPECT_EQ(probe->get_accName(self, &text), S_FALSE) << "an empty name";
  EXPECT_EQ(text, nullptr);
  // BSTR points to narrow characters here, so the text can be compared directly; a name outside
  // ASCII shows that its bytes come through unchanged.
  probe->Name = "工具栏";
  ASSERT_EQ(probe->get_accName(self, &text), S_OK);
  EXPECT_STREQ(text, "工具栏");
  SysFreeString(text);
  EXPECT_EQ(probe->get_accValue(self, &text), S_OK) << "a value is S_OK also when empty";
  EXPECT_EQ(probe->get_accDescription(self, &text), S_FALSE);
  EXPECT_EQ(probe->get_accDefaultAction(self, &text), S_OK);
  // The string stays the caller's: put_accValue copies the text into Value, and the test frees its
  // own string afterwards.
  BSTR seven = SysAllocString("7");
  EXPECT_EQ(probe->put_accValue(self, seven), S_OK);
  SysFreeString(seven);
  EXPECT_EQ(probe->Value, "7");
  EXPECT_EQ(probe->accDoDefaultAction(self), S_OK);
  EXPECT_EQ(probe->Actions, 1);

  // The accelerator character upper-cased wins over the shortcut's text.
  probe->ShortCut = 0x4053;  // Ctrl+S
  ASSERT_EQ(probe->get_accKeyboardShortcut(self, &text), S_OK);
  EXPECT_STREQ(text, "Ctrl+S");
  SysFreeString(text);
  // ShortCut is still set, so this shows precedence: the character after the ampersand, f, is
  // upper-cased to F and "Ctrl+S" is no longer reported.
  probe->Accelerator = "&file";
  ASSERT_EQ(probe->get_accKeyboardShortcut(self, &text), S_OK);
  EXPECT_STREQ(text, "F");
  SysFreeString(text);

  VARIANT v;
  EXPECT_EQ(probe->get_accFocus(&v), S_FALSE);
  probe->HasFocus = true;
  probe->FocusChild = 1;
  ASSERT_EQ(probe->get_accFocus(&v), S_OK);
  ASSERT_EQ(v.vt, VT_DISPATCH) << "a focused child is its object";
  EXPECT_EQ(v.pdispVal, static_cast<IDispatch*>(second));
  // Clearing releases the object inside the variant. Without it the next call would overwrite the
  // pointer and the child's reference would be lost.
  VariantClear(&v);

  LONG l = 0, t = 0, w = 0, h = 0;
  ASSERT_EQ(probe->accLocation(&l, &t, &w, &h, self), S_OK);
  // TRect serves here as a holder for four numbers: the last two are width and height, 110 - 10
  // and 60 - 10, not right and bottom.
  EXPECT_EQ(TRect(l, t, w, h), TRect(10, 10, 100, 50));

  EXPECT_EQ(probe->accHitTest(5, 5, &v), S_FALSE) << "outside the bounds";
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(probe->accHitTest(20, 20, &v), S_FALSE) << "inside, but nothing hit";
  probe->Hit = cxHitObject;
  ASSERT_EQ(probe->accHitTest(20, 20, &v), S_OK);
  // A hit on the object itself comes back as the number 0, CHILDID_SELF, whereas a hit on a child
  // comes back as that child's object.
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 0);
  probe->Hit = cxHitChild;
  ASSERT_EQ(probe->accHitTest(20, 20, &v), S_OK);
  EXPECT_EQ(v.pdispVal, static_cast<IDispatch*>(first));
  VariantClear(&v);

  ASSERT_EQ(probe->accNavigate(NAVDIR_LASTCHILD, self, &v), S_OK);
  EXPECT_EQ(v.pdispVal, static_cast<IDispatch*>(second));
  VariantClear(&v);
  probe->Step = 1;
  ASSERT_EQ(probe->accNavigate(NAVDIR_RIGHT, Int(1), &v), S_OK);
  EXPECT_EQ(probe->AskedDirection, dxNavRight);
  EXPECT_EQ(v.pdispVal, static_cast<IDispatch*>(second));
  VariantClear(&v);
  probe->Step = 0;
  EXPECT_EQ(probe->accNavigate(NAVDIR_UP, Int(1), &v), S_FALSE) << "no other child that way";
  EXPECT_EQ(probe->AskedDirection, dxNavUp);
  // From a child itself the parent finds the neighbour, numbered as the parent's child.
  probe->Step = 1;
  ASSERT_EQ(first->accNavigate(NAVDIR_NEXT, self, &v), S_OK);
  // The question is put to the parent, so the direction is recorded on probe and not on first.
  EXPECT_EQ(probe->AskedDirection, dxNavNext);
  EXPECT_EQ(v.pdispVal, static_cast<IDispatch*>(second));
  VariantClear(&v);
  // Only the parent's mask is cleared; first keeps its own, which shows that a sideways move
  // depends on the parent's properties.
  probe->Properties = 0;
  EXPECT_EQ(first->accNavigate(NAVDIR_NEXT, self, &v), S_FALSE) << "a parent without locations";

  IDispatch* parent = nullptr;
  ASSERT_EQ(first->get_accParent(&parent), S_OK);
  EXPECT_EQ(parent, static_cast<IDispatch*>(probe.P));
  parent->Release();
  LONG count = 0;
  EXPECT_EQ(probe->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 2);
}

TEST_F(AccessibilityTest, MembersWithoutTheirPropertyAreNotFound) {
  ProbeHold probe;
  probe->Properties = 0;
  // The child makes number 1 valid, so that the navigation from it below fails for the missing
  // property and not for a bad number.
  probe->AddChild();
  const VARIANT self = Int(0);
  BSTR s = nullptr;
  VARIANT v;
  LONG n = 0;
  // The calls run in order while the array is filled and share s, v and n. The loop then checks
  // the results, and the shared outputs are checked once at the end.
  const struct {
    const char* What;
    HRESULT Result;
  } cases[] = {
      {"value", probe->get_accValue(self, &s)},
      {"description", probe->get_accDescription(self, &s)},
      {"help", probe->get_accHelp(self, &s)},
      {"help topic", probe->get_accHelpTopic(&s, self, &n)},
      {"shortcut", probe->get_accKeyboardShortcut(self, &s)},
      {"focus", probe->get_accFocus(&v)},
      {"selection", probe->get_accSelection(&v)},
      {"default action", probe->get_accDefaultAction(self, &s)},
      {"select", probe->accSelect(SELFLAG_TAKEFOCUS, self)},
      {"location", probe->accLocation(&n, &n, &n, &n, self)},
      {"first child", probe->accNavigate(NAVDIR_FIRSTCHILD, self, &v)},
      {"from a child", probe->accNavigate(NAVDIR_DOWN, Int(1), &v)},
      {"hit test", probe->accHitTest(20, 20, &v)},
      {"do default action", probe->accDoDefaultAction(self)},
      {"put name", probe->put_accName(self, nullptr)},
      {"put value", probe->put_accValue(self, nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Result, DISP_E_MEMBERNOTFOUND) << c.What;
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(v.vt, VT_EMPTY);

  // Starts at 5 so that the reset to 0 is visible even though the call reports E_NOTIMPL.
  UINT infos = 5;
  ITypeInfo* info = nullptr;
  EXPECT_EQ(probe->GetTypeInfoCount(&infos), E_NOTIMPL);
  EXPECT_EQ(probe->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(probe->GetIDsOfNames(IID_NULL, nullptr, 0, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(probe->Invoke(0, IID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(infos, 0u);
}

TEST_F(AccessibilityTest, QueriesAnswerEachInterfaceAndTheBaseLeavesItsOperationsToDescendants) {
  ProbeHold probe;
  // With several interface bases the addresses differ by interface. IUnknown, IDispatch and
  // IAccessible must share the IAccessible one, since COM identity needs the same IUnknown pointer
  // from every query.
  const struct {
    const IID* Iid;
    void* Expected;
  } cases[] = {
      {&IID_IUnknown, static_cast<IAccessible*>(probe.P)},
      {&IID_IDispatch, static_cast<IAccessible*>(probe.P)},
      {&IID_IAccessible, static_cast<IAccessible*>(probe.P)},
      {&IID_IOleWindow, static_cast<IOleWindow*>(probe.P)},
      {&IID_IcxAccessibilityHelper, static_cast<IcxAccessibilityHelper*>(probe.P)},
      {&IID_IdxBarAccessibilityHelper, static_cast<IdxBarAccessibilityHelper*>(probe.P)},
  };
  for (const auto& c : cases) {
    void* got = nullptr;
    ASSERT_EQ(probe->QueryInterface(*c.Iid, &got), S_OK);
    EXPECT_EQ(got, c.Expected);
    // Balances the reference the successful query added; the count of 1 checked below depends on
    // it.
    probe->Release();
  }
  // Starts non-null to show that a refused query clears the pointer.
  void* none = &probe;
  constexpr IID kOther{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(probe->QueryInterface(kOther, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(probe.P->RefCount(), 1);

  // The base class is created directly, so operations meant for descendants throw instead of
  // giving a made-up answer, while the root and visibility have usable defaults.
  auto* base = new TcxAccessibilityHelper(nullptr);
  base->AddRef();
  String text;
  EXPECT_THROW(base->IsPlainChildElement(0), EdxException);
  EXPECT_THROW(base->IndexOfChild(nullptr), EdxException);
  EXPECT_THROW(base->ValueText(0, text), EdxException);
  EXPECT_THROW(base->NeighbourChild(0, dxNavLeft), EdxException);
  EXPECT_EQ(base->RootHelper(), base);
  EXPECT_TRUE(base->IsVisible());
  base->Release();

  // NAVDIR_FIRSTCHILD has no direction of its own and comes out as dxNavUp, so the result cannot
  // tell a move to a child from a move up.
  const std::pair<LONG, int> directions[] = {{NAVDIR_DOWN, dxNavDown},       {NAVDIR_LEFT, dxNavLeft},
                                             {NAVDIR_RIGHT, dxNavRight},     {NAVDIR_NEXT, dxNavNext},
                                             {NAVDIR_PREVIOUS, dxNavPrevious}, {NAVDIR_UP, dxNavUp},
                                             {NAVDIR_FIRSTCHILD, dxNavUp}};
  for (auto [navDir, direction] : directions) EXPECT_EQ(TcxAccessibilityHelper::NavigationDirection(navDir), direction);
}

// ---- the parent of a parentless helper, through "oleacc" ------------------------------------------

HWND gAskedWindow = nullptr;
// Differs from OBJID_WINDOW, which is 0, so the later check proves that the fake was really given
// that id.
DWORD gAskedObject = 0xFFFF;
IDispatch* gAnswer = nullptr;
// Stands in for AccessibleObjectFromWindow: it notes what was asked, then hands out gAnswer with a
// reference for the caller. With gAnswer null it fails and leaves Out untouched.
HRESULT FakeFromWindow(HWND Window, DWORD Object, REFIID riid, void** Out) {
  gAskedWindow = Window;
  gAskedObject = Object;
  if (riid != IID_IDispatch || !gAnswer) return E_FAIL;
  gAnswer->AddRef();
  *Out = gAnswer;
  return S_OK;
}

TEST_F(AccessibilityTest, AParentlessHelperAsksOleaccForTheWindowAboveItsOwn) {
  HWND top = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  ProbeHold probe, answer;
  // Borrowed from the hold, so it must be null again before answer goes out of scope.
  gAnswer = answer.P;
  IDispatch* parent = nullptr;

  // The override is changed between shutdown and startup, so that startup binds to the module as
  // it now stands; a change made while the unit runs could go unseen.
  AccessibilityUnitShutdown();
  platform::HideModule("oleacc.dll");
  AccessibilityUnitStartup();
  probe->Window = child;
  EXPECT_EQ(probe->get_accParent(&parent), S_FALSE) << "no library, no object";
  EXPECT_EQ(parent, nullptr);

  AccessibilityUnitShutdown();
  platform::ResetModuleOverrides();
  platform::InstallFakeModule("oleacc.dll", {platform::Export("AccessibleObjectFromWindow", &FakeFromWindow),
                                             platform::Export("LresultFromObject", &LresultFromObject)});
  AccessibilityUnitStartup();
  ASSERT_NE(BoundLresultFromObject(), nullptr);
  ASSERT_EQ(probe->get_accParent(&parent), S_OK);
  EXPECT_EQ(gAskedWindow, top) << "a child window's parent";
  EXPECT_EQ(gAskedObject, static_cast<DWORD>(OBJID_WINDOW));
  EXPECT_EQ(parent, static_cast<IDispatch*>(answer.P));
  parent->Release();
  probe->Window = top;
  ASSERT_EQ(probe->get_accParent(&parent), S_OK);
  EXPECT_EQ(gAskedWindow, GetDesktopWindow()) << "a top-level window's desktop";
  parent->Release();
  gAnswer = nullptr;
  EXPECT_EQ(probe->get_accParent(&parent), S_FALSE) << "a failed call yields nothing";
  probe->Window = nullptr;
  // Cleared because the desktop from the earlier call is still stored, and would hide whether the
  // library was asked again.
  gAskedWindow = nullptr;
  EXPECT_EQ(probe->get_accParent(&parent), S_FALSE);
  EXPECT_EQ(gAskedWindow, nullptr) << "without a window nothing is asked";
  // Every reference the fake added has been released, leaving the hold's own.
  EXPECT_EQ(answer.P->RefCount(), 1);

  // Puts the real module back and binds the unit to it again, so later tests do not call the fake.
  AccessibilityUnitShutdown();
  platform::ResetModuleOverrides();
  AccessibilityUnitStartup();
  // Destroys the child window along with its parent.
  DestroyWindow(top);
}

}  // namespace
