// The bar library's start-up and shutdown, its item-class registry, its texts and its small
// shared services: checker brush, window transparency and menu sounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Forms.h"
#include "platform/classes/TypInfo.h"
#include "platform/display/Display.h"
#include "platform/system/Modules.h"
#include "platform/win/Metrics.h"
#include "ui/bars/BarApplicationMenu.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarQuickControl.h"
#include "ui/bars/BarMDI.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/LibraryStrings.h"

namespace {

using namespace win;

// Starts the library afresh for each test on a headless display and takes it down in the opposite
// order. A test may shut the library down and start it again in its body, as long as it leaves a
// state that one more BarUnitShutdown can end; a repeated shutdown does nothing.
class BarUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(640, 480));
    InitializeForms();
    // Comes before BarUnitStartup, so the hook that start-up chains into InitProc is not run here.
    // The InitProc test calls Initialize again to reach it.
    Application->Initialize();
    BarUnitStartup();
  }
  void TearDown() override {
    BarUnitShutdown();
    // Undoes the HideModule and HideModuleEntry calls of a test; otherwise the next test's
    // start-up would still find those entry points missing.
    platform::ResetModuleOverrides();
    FinalizeForms();
    platform::ResetDisplay();
  }
};

// An item kind nobody registered: it must not borrow its ancestor's control.
class TUnregisteredKindButton : public TdxBarButton {
  VW_CLASS(TUnregisteredKindButton, TdxBarButton)
 public:
  using TdxBarButton::TdxBarButton;
};

// The row index is the expected place in the registry, so a kind inserted or moved shows up as a
// mismatch from that row on.
TEST_F(BarUnitTest, RegistryHoldsTheSixteenKindsInOrder) {
  struct Row {
    TClass Item, Control;
    // Whether the kind is counted by ListedCount and reachable through ListedItemClass.
    bool Listed;
  };
  const Row rows[] = {
      {ClassOf<TdxBarButton>(), ClassOf<TdxBarButtonControl>(), true},
      {ClassOf<TdxBarLargeButton>(), ClassOf<TdxBarLargeButtonControl>(), true},
      {ClassOf<TdxBarEdit>(), ClassOf<TdxBarEditControl>(), true},
      {ClassOf<TCustomdxBarCombo>(), ClassOf<TCustomdxBarComboControl>(), true},
      {ClassOf<TdxBarCombo>(), ClassOf<TdxBarComboControl>(), true},
      {ClassOf<TdxBarSubItem>(), ClassOf<TdxBarSubItemControl>(), true},
      {ClassOf<TdxBarListItem>(), ClassOf<TdxBarContainerItemControl>(), true},
      {ClassOf<TdxBarContainerItem>(), ClassOf<TdxBarContainerItemControl>(), true},
      {ClassOf<TdxBarExtraPaneListItem>(), ClassOf<TdxBarContainerItemControl>(), false},
      {ClassOf<TdxBarLabel>(), ClassOf<TdxBarCustomStaticControl>(), false},
      {ClassOf<TdxBarSeparator>(), ClassOf<TdxBarSeparatorControl>(), true},
      {ClassOf<TdxBarApplicationMenuButtonItem>(), ClassOf<TdxBarApplicationMenuButtonControl>(), false},
      {ClassOf<TdxBarQuickCustExtButton>(), ClassOf<TdxBarQuickCustExtButtonControl>(), false},
      {ClassOf<TdxBarQuickCustItem>(), ClassOf<TdxBarQuickCustItemControl>(), false},
      {ClassOf<TdxBarQuickAccessItem>(), ClassOf<TdxBarSubItemControl>(), false},
      {ClassOf<TSystemMenuSubItem>(), ClassOf<TSystemMenuSubItemControl>(), false},
  };
  TdxBarItemList* list = BarItemClasses();
  ASSERT_NE(list, nullptr);
  // Fatal on purpose: the loop below indexes the list up to 15 and must not run on a shorter one.
  ASSERT_EQ(list->Count(), 16);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(rows[i].Item->ClassName());
    EXPECT_EQ(list->ItemClasses(i), rows[i].Item);
    EXPECT_EQ(list->Records(i)->ItemControlClass, rows[i].Control);
    EXPECT_EQ(list->Records(i)->ListedInEditors, rows[i].Listed);
    EXPECT_EQ(GetClass(rows[i].Item->ClassName()), rows[i].Item) << "registered for streaming";
  }
  // ListedItemClass counts listed rows alone. Rows 0 to 7 and row 10 are listed, which makes nine,
  // so listed index 8 is the separator in row 10. Indexes 9 and -1 lie just outside and answer
  // nil.
  EXPECT_EQ(list->ListedCount(), 9);
  EXPECT_EQ(list->ListedItemClass(0), ClassOf<TdxBarButton>());
  EXPECT_EQ(list->ListedItemClass(8), ClassOf<TdxBarSeparator>());
  EXPECT_EQ(list->ListedItemClass(9), nullptr);
  EXPECT_EQ(list->ListedItemClass(-1), nullptr);

  EXPECT_EQ(list->ControlClassOf(ClassOf<TdxBarListItem>()), ClassOf<TdxBarContainerItemControl>());
  // The lookup wants the exact class: the parent TdxBarButton is registered, yet the derived class
  // gets nil.
  EXPECT_EQ(list->ControlClassOf(ClassOf<TUnregisteredKindButton>()), nullptr);

  // These classes are not item kinds and have no row in the list, but form streaming must still
  // find them by name.
  for (const char* name : {"TdxBar", "TdxBarGroup", "TdxBarScreenTip", "TdxBarScreenTipBand",
                           "TdxBarScreenTipCollection", "TdxBarApplicationMenuButtons", "TdxBarApplicationMenuButton"})
    EXPECT_NE(GetClass(name), nullptr) << name;
}

TEST_F(BarUnitTest, StartUpLoadsCursorsBindsEntriesAndRegistersDesignTimeClasses) {
  HCURSOR arrow = Screen->Cursors(crDefault);
  std::vector<HCURSOR> seen;
  // The cursor constants form one unbroken range. A handle equal to the default arrow, or to one
  // seen earlier in the loop, means that an index did not get a cursor of its own.
  for (int index = crdxBarDrag; index <= crdxBarEditSizing; ++index) {
    HCURSOR cursor = Screen->Cursors(index);
    EXPECT_NE(cursor, arrow) << index;
    for (HCURSOR other : seen) EXPECT_NE(cursor, other) << index;
    seen.push_back(cursor);
  }

  // Start-up looks these entries up at run time and keeps them in pointers, which stay nil when
  // the lookup fails.
  EXPECT_EQ(SetLayeredWindowAttributesProc, &win::SetLayeredWindowAttributes);
  EXPECT_EQ(AnimateWindowProc, &win::AnimateWindow);
  EXPECT_EQ(UpdateLayeredWindowProc, &win::UpdateLayeredWindow);
  EXPECT_EQ(DefaultBarPainterClass, ClassOf<TdxBarSkinPainter>()) << "the skin painter's unit starts with the library";
  EXPECT_EQ(ScreenColorDepth, 32);
  EXPECT_NE(BarManagers, nullptr);
  EXPECT_NE(BarNavigationController, nullptr);

  TdxBarDesignController* design = BarDesignController();
  ASSERT_NE(design, nullptr);
  // Fatal, because the checks below read index 0 and index 3, the first and the last of the four.
  ASSERT_EQ(design->ControlEditorCount(), 4);
  EXPECT_EQ(design->ControlEditors(0), ClassOf<TdxAddSubItemEditor>());
  EXPECT_EQ(design->ControlEditors(3), ClassOf<TdxItemsEditorEx>());
  EXPECT_EQ(design->DesignHelperOf(ClassOf<TdxBarControl>()), ClassOf<TdxBarControlDesignHelper>());
  EXPECT_EQ(design->DesignHelperOf(ClassOf<TdxBarApplicationMenuControl>()),
            ClassOf<TdxBarApplicationMenuControlDesignHelper>());
}

TEST_F(BarUnitTest, MissingEntryPointsStayNil) {
  // SetUp has already bound the entries. Binding happens during start-up, so the library must go
  // down, the entry be hidden, and the library start again for the change to show.
  BarUnitShutdown();
  platform::HideModuleEntry("user32.dll", "AnimateWindow");
  BarUnitStartup();
  EXPECT_EQ(AnimateWindowProc, nullptr);
  EXPECT_NE(SetLayeredWindowAttributesProc, nullptr);

  BarUnitShutdown();
  // Hiding the whole module takes away all three entries, where hiding one name above left the
  // others bound.
  platform::HideModule("user32.dll");
  BarUnitStartup();
  EXPECT_EQ(UpdateLayeredWindowProc, nullptr);
  EXPECT_EQ(AnimateWindowProc, nullptr);
  EXPECT_EQ(SetLayeredWindowAttributesProc, nullptr);
}

TEST_F(BarUnitTest, DeletingARowUnregistersItsItemClass) {
  const String text = "object B: TdxBarButton\r\nend\r\n";
  // Reading the text creates the component, and the caller owns it. This first read proves that
  // the text is good, so the later exception can come only from the deleted row.
  std::unique_ptr<TComponent> read(FormTextToComponent(text, nullptr));
  EXPECT_EQ(read->ClassType(), ClassOf<TdxBarButton>());

  // Row 0 is TdxBarButton. Deleting it must drop the streaming registration along with the item's
  // control class, or forms could still create an item that has no control.
  BarItemClasses()->Delete(0);
  EXPECT_EQ(BarItemClasses()->Count(), 15);
  EXPECT_THROW(FormTextToComponent(text, nullptr), EClassNotFound);
  EXPECT_EQ(BarItemClasses()->ControlClassOf(ClassOf<TdxBarButton>()), nullptr);
}

TEST_F(BarUnitTest, StringsAreListedOnceInTheirOrderAndReadThroughReplacements) {
  TdxResourceStringsRepository* repository = GetResourceStringsRepository();
  ASSERT_NE(repository, nullptr);
  // Another start-up only counts.
  BarStringsStartup();
  int product = repository->IndexOfProduct("Bars Library");
  ASSERT_GE(product, 0);
  EXPECT_EQ(repository->ProductAt(product)->ResStringCount(), 182);
  // Start-ups are counted: SetUp made one and this test a second, so one shutdown leaves a count
  // of one and the product stays listed.
  BarStringsShutdown();
  EXPECT_GE(repository->IndexOfProduct("Bars Library"), 0) << "still used by the bar unit";
  int products = 0;
  // The comparison adds 1 or 0, so the sum is the number of products with that name; a second
  // start-up must not add another.
  for (int i = 0; i < repository->ProductCount(); ++i) products += repository->ProductAt(i)->Name() == "Bars Library";
  EXPECT_EQ(products, 1);

  // The order the table lists them in, where the two ranges expand.
  struct Place {
    int Index;
    const char* Identifier;
  };
  // Indexes 5 to 20 hold the sixteen colour names and 163 to 167 the five menu animations.
  // Checking both ends of a range, and the entry after the colours, catches a range that expands
  // one too long or too short. Index 181 is the last of the 182 entries.
  for (const Place& p : {Place{0, "dxSBAR_LOOKUPDIALOGCAPTION"}, Place{5, "dxSBAR_COLOR_STR_0"},
                         Place{20, "dxSBAR_COLOR_STR_15"}, Place{21, "dxSBAR_COLORAUTOTEXT"},
                         Place{75, "dxSBAR_CP_DELETELINK"}, Place{163, "dxSBAR_MENUANIM1"},
                         Place{167, "dxSBAR_MENUANIM5"}, Place{170, "SBlob"},
                         Place{181, "dxSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME"}})
    EXPECT_STREQ(dxBarStringTable[p.Index].Identifier, p.Identifier) << p.Index;
  for (const TdxBarStringEntry& entry : dxBarStringTable)
    EXPECT_GE(repository->ProductAt(product)->ResStringNames()->IndexOf(entry.Identifier), 0) << entry.Identifier;

  using namespace dxBarStrs;
  // Spacing counts here: three blanks stand before the closing question, and the new toolbar name
  // below ends in a blank.
  EXPECT_EQ(cxGetResourceString(dxSBAR_WANTTORESETUSAGEDATA),
            "This will delete the record of the commands you've used in this application and restore the default "
            "set of visible commands to the menus and toolbars. It will not undo any explicit customizations.   "
            "Are you sure you want to proceed?");
  EXPECT_EQ(cxGetResourceString(dxSBAR_TOOLBARNEWNAME), "Custom ");
  EXPECT_EQ(cxGetResourceString(dxSBAR_COLOR_STR_13), "Fuchsia");
  EXPECT_EQ(cxGetResourceString(dxSBAR_MENUANIM1), "(None)");
  EXPECT_EQ(cxGetResourceString(dxSBAR_CUSTOMIZE), "&Customize...");
  EXPECT_EQ(cxGetResourceString(dxSBAR_DEFAULTCATEGORYNAME), "Default");
  // A replacement is keyed by the identifier's text and takes effect at the next read, without
  // restarting the library.
  cxSetResourceStringReplacement("dxSBAR_DEFAULTCATEGORYNAME", "默认");
  EXPECT_EQ(cxGetResourceString(dxSBAR_DEFAULTCATEGORYNAME), "默认");
  // The repository outlives the bar unit, so a replacement left behind could reach later tests in
  // the same process.
  cxRemoveResourceStringReplacement("dxSBAR_DEFAULTCATEGORYNAME");
}

TEST_F(BarUnitTest, ShutdownLeavesNothingAndMakesNothingAgain) {
  TdxBarFlatPainter* flat = SharedFlatPainter();
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(SharedFlatPainter(), flat) << "one painter for all";
  // Keeps a copy of the handle, because shutdown frees the brush and the test must still be able
  // to ask about the old one.
  HBRUSH brush = CheckerBrush;
  ASSERT_NE(GetObjectType(brush), 0u);
  BarUnitShutdown();
  BarUnitShutdown();  // a second call does nothing
  EXPECT_TRUE(BarUnitFinalizing);
  EXPECT_EQ(BarItemClasses(), nullptr);
  EXPECT_EQ(BarDesignController(), nullptr);
  EXPECT_EQ(BarManagers, nullptr);
  EXPECT_EQ(SharedFlatPainter(), nullptr);
  // GetObjectType answers 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(brush), 0u) << "the brush handle is stale";
  EXPECT_EQ(GetClass("TdxBarButton"), nullptr);
  EXPECT_EQ(GetClass("TdxBar"), nullptr);
  EXPECT_LT(GetResourceStringsRepository()->IndexOfProduct("Bars Library"), 0);
  RefreshCheckerBrush();
  EXPECT_EQ(CheckerBrush, nullptr) << "nothing is made while finalising";
  // Bar windows destroyed after the library do not trip over the freed list.
  RemoveBarControl(nullptr);
  // Any address will do, since the question is whether it is in the list; with the list gone the
  // answer must be false, not a crash.
  EXPECT_FALSE(IsBarControlAlive(&brush));
  // Start-up has to clear the finalising flag and fill the registry again, because a flag left set
  // would keep the shared objects from being made.
  BarUnitStartup();
  EXPECT_FALSE(BarUnitFinalizing);
  EXPECT_EQ(BarItemClasses()->Count(), 16);
}

TEST_F(BarUnitTest, BarControlsKnowOnlyLiveWindows) {
  TObject window;
  auto* control = reinterpret_cast<TCustomdxBarControl*>(&window);  // only its address is kept
  EXPECT_FALSE(IsBarControlAlive(nullptr));
  EXPECT_FALSE(IsBarControlAlive(control));
  AddBarControl(control);
  EXPECT_TRUE(IsBarControlAlive(control));
  RemoveBarControl(control);
  EXPECT_FALSE(IsBarControlAlive(control));
}

TEST_F(BarUnitTest, ObjectListsAddUniquelyAndAnswerNilOutOfRange) {
  TObject a, b;
  TdxObjectList list;
  // Four calls leave two entries: the repeated object and nil are both passed over.
  list.AddUnique(&a);
  list.AddUnique(&a);
  list.AddUnique(nullptr);
  list.AddUnique(&b);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.LastObject(), &b);
  EXPECT_EQ(list.ObjectAt(2), nullptr);
  EXPECT_EQ(list.ObjectAt(-1), nullptr);

  // Passing false keeps the list from owning its entries, which live on the stack and must not be
  // deleted by it.
  TObjectList source(false);
  source.Add(&b);
  source.Add(&a);
  source.Add(&b);
  // CopyFrom replaces the old contents and skips repeats: b, a, b becomes b, a. The count is 2
  // before and after, so the order is what proves the copy.
  list.CopyFrom(&source);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ObjectAt(0), &b);
  EXPECT_EQ(list.ObjectAt(1), &a);
  // No manager exists in this test, so even index 0 is out of range and answers nil.
  EXPECT_EQ(BarManagers->Managers(0), nullptr);
}

// The checker pattern read back from a fill: face where column and row share parity.
void ExpectChecker(COLORREF face, COLORREF highlight) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and one compatible
  // with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r{0, 0, 8, 8};
  FillRect(dc, &r, CheckerBrush);
  struct Pixel {
    int x, y;
    COLORREF expected;
  };
  // For instance, (2, 0) has both numbers even and shows the face, while (7, 6) mixes odd and even
  // and shows the highlight.
  for (const Pixel& p : {Pixel{0, 0, face}, Pixel{1, 1, face}, Pixel{2, 0, face}, Pixel{1, 0, highlight},
                         Pixel{0, 1, highlight}, Pixel{7, 6, highlight}, Pixel{7, 7, face}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), p.expected) << p.x << "," << p.y;
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(BarUnitTest, CheckerBrushFollowsTheSystemColours) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  // With two equal colours a solid brush would pass as a checker, so the test stops here.
  ASSERT_NE(face, highlight);
  ExpectChecker(face, highlight);

  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
  const COLORREF changed[] = {RGB(10, 20, 30), RGB(200, 100, 50)};
  const COLORREF original[] = {face, highlight};
  SetSysColors(2, elements, changed);
  RefreshCheckerBrush();
  ExpectChecker(changed[0], changed[1]);
  // System colours are shared beyond this test, so the original pair is put back.
  SetSysColors(2, elements, original);
}

int g_paints = 0;
LRESULT CountingWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT ps;
    // BeginPaint validates the update region. Without it WM_PAINT would keep coming and the count
    // would mean nothing.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class SetWindowAlphaTest : public BarUnitTest {
 protected:
  void SetUp() override {
    BarUnitTest::SetUp();
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CountingWindow;
    wc.lpszClassName = "FloatingBar";
    RegisterClassEx(&wc);
    window = CreateWindowEx(0, "FloatingBar", "", WS_POPUP | WS_VISIBLE, 10, 10, 60, 20, nullptr, nullptr, nullptr,
                            nullptr);
    Settle();
  }
  // The window goes before its class, since a class with a living window cannot be unregistered,
  // and both go before the base class removes the display.
  void TearDown() override {
    DestroyWindow(window);
    UnregisterClass("FloatingBar", nullptr);
    BarUnitTest::TearDown();
  }
  // Paints whatever is due and counts from zero again.
  void Settle() {
    Application->ProcessMessages();
    g_paints = 0;
  }
  bool Layered() const { return (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
  HWND window = nullptr;
};

TEST_F(SetWindowAlphaTest, LayersBelowOpaqueAndRedrawsOnceWhenMadePlain) {
  SetWindowAlpha(window, 128);
  ASSERT_TRUE(Layered());
  // The three start values differ from the expected ones, so a call that reports success without
  // filling them in is noticed.
  COLORREF key = 1;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(flags, LWA_ALPHA);
  Settle();

  // At 255 the window needs no layering: the style bit goes, and the window must repaint its own
  // content exactly once.
  SetWindowAlpha(window, 255);
  EXPECT_FALSE(Layered());
  Application->ProcessMessages();
  EXPECT_EQ(g_paints, 1);

  Settle();
  SetWindowAlpha(window, 255);
  Application->ProcessMessages();
  EXPECT_EQ(g_paints, 0) << "a plain window is left alone";
}

TEST_F(SetWindowAlphaTest, DoesNothingWithoutTheEntryPoint) {
  BarUnitShutdown();
  platform::HideModuleEntry("user32.dll", "SetLayeredWindowAttributes");
  // The pointer is nil after this start-up, so SetWindowAlpha must return before it sets the
  // layered style.
  BarUnitStartup();
  SetWindowAlpha(window, 128);
  EXPECT_FALSE(Layered());
}

TEST_F(BarUnitTest, MenuSoundsAskForTheSystemAliases) {
  platform::HeadlessControl& headless = *platform::Headless();
  headless.ClearSounds();
  PlayBarSound(0);
  PlayBarSound(1);
  PlayBarSound(2);
  const std::vector<platform::SoundRequest> expected = {
      {"MenuPopup", 0x12003, true}, {"MenuCommand", 0x12003, true}, {"", 0x12003, false}};
  EXPECT_EQ(headless.Sounds(), expected);

  headless.ClearSounds();
  // A global switch: while it is off no request reaches the system. It is turned on again for the
  // tests that follow.
  PlaySounds = false;
  PlayBarSound(0);
  PlaySounds = true;
  EXPECT_TRUE(headless.Sounds().empty());
}

// The sound log as it stood when the earlier hook ran. Were the library's hook to go first, its
// request would already be in here.
std::vector<platform::SoundRequest> g_soundsBeforeEarlierHook;
int g_earlierHookCalls = 0;

TEST_F(BarUnitTest, ApplicationInitializeRunsTheEarlierHookThenStopsSounds) {
  void (*saved)() = InitProc;
  BarUnitShutdown();
  // InitProc is a plain function pointer, so the lambda can capture nothing and reports through
  // the globals.
  InitProc = [] {
    ++g_earlierHookCalls;
    g_soundsBeforeEarlierHook = platform::Headless()->Sounds();
  };
  BarUnitStartup();
  platform::HeadlessControl& headless = *platform::Headless();
  // Cleared after start-up, so the log holds just what Initialize causes.
  headless.ClearSounds();
  g_earlierHookCalls = 0;
  Application->Initialize();
  EXPECT_EQ(g_earlierHookCalls, 1);
  EXPECT_TRUE(g_soundsBeforeEarlierHook.empty()) << "the earlier hook runs first";
  const std::vector<platform::SoundRequest> stop = {{"", 0x12003, false}};
  EXPECT_EQ(headless.Sounds(), stop);

  // Shutdown unchains the library; started again, it chains once.
  BarUnitShutdown();
  EXPECT_NE(InitProc, nullptr);
  headless.ClearSounds();
  Application->Initialize();
  // The earlier hook still runs after shutdown, but the stop request no longer follows it.
  EXPECT_EQ(g_earlierHookCalls, 2);
  EXPECT_TRUE(headless.Sounds().empty());
  BarUnitStartup();
  Application->Initialize();
  EXPECT_EQ(g_earlierHookCalls, 3);
  // Exactly one request: had the restart chained the library twice, there would be two.
  EXPECT_EQ(headless.Sounds(), stop);
  BarUnitShutdown();
  InitProc = saved;
  BarUnitStartup();
}

}  // namespace
