// The bar manager: construction and its owner rules, style and painter choice, the setters' rules,
// what a form description stores and reads back, fonts, flat brushes, update locking, new
// toolbars, names, docking permission and customizing mode.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/system/Modules.h"
#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "tests/ui/bars/BarStandIns.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "tests/support/FakeThemeLibrary.h"

namespace {

using namespace win;

// Gives SetUp a concrete class for Application->CreateForm. The one instance is both the
// application's main form and the default owner in NewManager.
class TTestForm : public TForm {
  VW_CLASS(TTestForm, TForm)
 public:
  explicit TTestForm(TComponent* AOwner) : TForm(AOwner, 0) {}
};

// A bar window that counts what the manager asks of it.
class TCountingBarControl : public TPlainBarWindow {
  VW_CLASS(TCountingBarControl, TPlainBarWindow)
 public:
  explicit TCountingBarControl(TComponent* AOwner) : TPlainBarWindow(AOwner) {}
  // The overrides don't call the base class. They append their name to Calls, so comparing the
  // whole vector checks which steps ran, how often and in which order.
  void CloseUp() override { Calls.push_back("CloseUp"); }
  void CreateControls() override { Calls.push_back("CreateControls"); }
  void DestroyControls() override { Calls.push_back("DestroyControls"); }
  void RebuildRecreating() override { Calls.push_back("RebuildRecreating"); }
  void UpdateControlState() override { Calls.push_back("UpdateControlState"); }
  // Style changes, repaints and layouts go into counters rather than Calls, so that they can't
  // upset the exact call lists that the customizing tests compare.
  void BarManagerStyleChanged() override { ++StyleChanges; }
  void RepaintBar() override { ++Repaints; }
  void MouseLeft() override { Calls.push_back("MouseLeft"); }
  void DropSelection() override { Calls.push_back("DropSelection"); }
  // The call is counted before the throw, so a failing layout still shows up in Relayouts.
  void RecalcAndLayout() override {
    ++Relayouts;
    if (ThrowOnLayout) throw std::runtime_error("layout failed");
  }
  int Count(const char* Call) const { return static_cast<int>(std::count(Calls.begin(), Calls.end(), Call)); }

  std::vector<String> Calls;
  int StyleChanges = 0, Repaints = 0, Relayouts = 0;
  bool ThrowOnLayout = false;
};

class TCountingLinks : public TdxBarSubMenuControlItemLinks {
 public:
  void RebuildLists() override { ++Rebuilds; }
  int Rebuilds = 0;
};

class BarManagerTest : public ::testing::Test {
 protected:
  // The display comes first and the form last, because the form needs the display, the application
  // and both units running. Being the first form created, it becomes MainForm, which
  // OwnerRulesAndRegistration relies on.
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1024, 768));
    InitializeForms();
    Application->Initialize();
    ControlsUnitStartup();
    BarUnitStartup();
    Application->CreateForm(Form);
    Form->SetBounds(300, 200, 400, 300);
  }
  // Runs roughly in reverse of SetUp. The form goes first, so a manager it still owns is destroyed
  // while the bar unit is running. System parameters outlive a single test, and resetting them
  // keeps font heights set by one test out of the next.
  void TearDown() override {
    TObject::Free(Form);
    BarUnitShutdown();
    ControlsUnitShutdown();
    platform::ResetSystemParameters();
    platform::ResetModuleOverrides();
    FinalizeForms();
    platform::ResetDisplay();
  }
  // A null owner is replaced by Form, so a test of the ownerless case has to call the constructor
  // itself. The result is left to the form to destroy unless something must be shut down before
  // TearDown.
  TdxBarManager* NewManager(TComponent* Owner = nullptr) { return new TdxBarManager(Owner ? Owner : Form); }
  // A toolbar of the manager with a counting window.
  TCountingBarControl* AddShownBar(TdxBarManager* Manager, const String& Caption = "Bar") {
    // Toolbars keep the order of adding, so the first one made here is Bars()->Items(0). The
    // window gets an owner but no parent; a test that needs its handle sets the parent itself.
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(Caption);
    auto* control = new TCountingBarControl(Form);
    bar->SetControl(control);
    return control;
  }
  static int NonClientSmallCaptionHeight() {
    NONCLIENTMETRICS metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return metrics.lfSmCaptionFont.lfHeight;
  }
  // The metrics are read first because the set call writes the whole structure. This way the menu
  // font height is the one value that changes.
  static void SetMenuFontHeight(int Height) {
    NONCLIENTMETRICS metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfMenuFont.lfHeight = Height;
    SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  }

  TTestForm* Form = nullptr;
};

TEST_F(BarManagerTest, OwnerRulesAndRegistration) {
  ASSERT_EQ(Application->MainForm(), Form);
  // Without an owner the manager attaches itself to the application's main form, which the
  // assertion above has pinned as Form.
  TdxBarManager* manager = new TdxBarManager(nullptr);
  EXPECT_EQ(manager->Owner(), Form);
  ASSERT_EQ(BarManagers->Count(), 1);
  EXPECT_EQ(BarManagers->Managers(0), manager);

  // The constructor refuses by throwing. The counts checked further down show that a manager that
  // failed halfway is neither left in BarManagers nor among the form's components.
  try {
    new TdxBarManager(Form);
    FAIL() << "a second manager on one form";
  } catch (const EdxException& e) {
    EXPECT_STREQ(e.what(), "A control should contain only a single TdxBarManager");
  }
  auto* notAControl = new TComponent(Form);
  try {
    new TdxBarManager(notAControl);
    FAIL() << "an owner that is no control";
  } catch (const EdxException& e) {
    EXPECT_STREQ(e.what(), "TdxBarManager should have TWinControl as its Owner");
  }
  EXPECT_EQ(BarManagers->Count(), 1);
  EXPECT_EQ(BarManagers->Managers(0), manager);
  // The two are manager and notAControl. The dock sites have the form as parent but are not its
  // components, or the count would be higher.
  EXPECT_EQ(Form->ComponentCount(), 2) << "neither failed manager stays with the form";

  // Deleting by hand shows that the destructor takes the manager off the global list. It must also
  // leave the form's component list, since TearDown frees the form afterwards.
  delete manager;
  EXPECT_EQ(BarManagers->Count(), 0);
}

TEST_F(BarManagerTest, DefaultsAfterConstruction) {
  TdxBarManager* m = NewManager();
  EXPECT_EQ(m->Style(), bmsEnhanced);
  EXPECT_TRUE(m->UseSystemFont());
  EXPECT_TRUE(m->Scaled());
  EXPECT_EQ(m->Categories()->Count(), 1);
  EXPECT_EQ(m->Categories()->Strings(0), "Default");
  // 20 is the threshold that belongs to 95 percent, as the table in SettersKeepTheirRules shows.
  EXPECT_EQ(m->MostRecentItemsThreshold(), 20);
  EXPECT_EQ(m->WaitForDockingTime(), 21);
  EXPECT_NE(m->SavedState(), nullptr);
  EXPECT_EQ(m->DockControlCount(), 4);
  for (TdxBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom}) {
    ASSERT_NE(m->Bars()->DockControls(style), nullptr);
    EXPECT_EQ(m->Bars()->DockControls(style)->DockSiteStyle(), style);
    EXPECT_EQ(m->Bars()->DockControls(style)->Parent(), Form);
  }
  ASSERT_NE(m->Painter(), nullptr);
  EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarEnhancedPainter>());
}

TEST_F(BarManagerTest, StyleTableGivesPainterAndResolvedStyle) {
  struct Row {
    TdxBarManagerStyle Style;
    bool VisualStyles;
    TcxLookAndFeelKind Kind;
    bool Native, Skin;
    TClass Painter;
    TdxBarManagerStyle Resolved;
  };
  // DefaultBarPainterClass is global. Restoring it in a destructor also covers an assertion that
  // leaves the test early.
  struct RestoreDefault {
    TdxBarPainterClass Saved = DefaultBarPainterClass;
    ~RestoreDefault() { DefaultBarPainterClass = Saved; }
  } restore;
  DefaultBarPainterClass = ClassOf<TdxBarSkinPainter>();
  // An explicit style ignores the look-and-feel columns, as the second row shows with all of them
  // set. bmsXP without visual styles paints with the enhanced painter but still resolves to bmsXP.
  // For bmsUseLookAndFeel, native with visual styles wins, then a skin, then the kind; native
  // without visual styles has no effect.
  const Row rows[] = {
      {bmsStandard, false, lfFlat, false, false, ClassOf<TdxBarStandardPainter>(), bmsStandard},
      {bmsEnhanced, true, lfStandard, true, true, ClassOf<TdxBarEnhancedPainter>(), bmsEnhanced},
      {bmsFlat, false, lfStandard, false, false, ClassOf<TdxBarFlatPainter>(), bmsFlat},
      {bmsXP, false, lfStandard, false, false, ClassOf<TdxBarEnhancedPainter>(), bmsXP},
      {bmsXP, true, lfStandard, false, false, ClassOf<TdxBarXPPainter>(), bmsXP},
      {bmsOffice11, false, lfStandard, false, false, ClassOf<TdxBarOffice11Painter>(), bmsOffice11},
      {bmsUseLookAndFeel, true, lfFlat, true, true, ClassOf<TdxBarXPPainter>(), bmsXP},
      {bmsUseLookAndFeel, false, lfFlat, true, true, ClassOf<TdxBarSkinPainter>(), bmsEnhanced},
      {bmsUseLookAndFeel, false, lfFlat, false, false, ClassOf<TdxBarEnhancedPainter>(), bmsEnhanced},
      {bmsUseLookAndFeel, false, lfStandard, false, false, ClassOf<TdxBarStandardPainter>(), bmsStandard},
      {bmsUseLookAndFeel, false, lfUltraFlat, false, false, ClassOf<TdxBarFlatPainter>(), bmsFlat},
      {bmsUseLookAndFeel, true, lfUltraFlat, false, false, ClassOf<TdxBarFlatPainter>(), bmsFlat},
      {bmsUseLookAndFeel, false, lfOffice11, true, false, ClassOf<TdxBarOffice11Painter>(), bmsOffice11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "style " << r.Style << " themes " << r.VisualStyles << " kind " << r.Kind
                                    << " native " << r.Native << " skin " << r.Skin);
    EXPECT_EQ(dxBarPainterClassOfKind(dxBarPainterKind(r.Style, r.VisualStyles, r.Kind, r.Native, r.Skin)),
              r.Painter);
    // Skin is not an argument here, so a skin changes the painter but not the resolved style. In
    // the skinned row without visual styles, lfFlat therefore still resolves to bmsEnhanced.
    EXPECT_EQ(dxBarResolvedStyle(r.Style, r.VisualStyles, r.Kind, r.Native), r.Resolved);
  }
}

TEST_F(BarManagerTest, StyleChangeMakesANewPainterAndEveryBarWindowRecomputesItsFrameOnce) {
  TdxBarManager* m = NewManager();
  TCountingBarControl* first = AddShownBar(m, "A");
  TCountingBarControl* second = AddShownBar(m, "B");
  m->SetStyle(bmsXP);
  EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarEnhancedPainter>()) << "no visual styles here";
  EXPECT_EQ(m->ResolvedStyle(), bmsXP);
  EXPECT_EQ(first->StyleChanges, 1);
  EXPECT_EQ(second->StyleChanges, 1);
  EXPECT_EQ(first->Count("RebuildRecreating"), 1);

  m->SetStyle(bmsFlat);
  EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarFlatPainter>());
  m->SetStyle(bmsStandard);
  EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarStandardPainter>());
  EXPECT_FALSE(m->IsRecentItemsActive());
  m->SetNotDocking({dsLeft});
  // Three style changes and the SetNotDocking call add up to four, so a new docking restriction
  // sends the bar windows the same notification as a new style.
  EXPECT_EQ(first->StyleChanges, 4);
  m->SetStyle(bmsUseLookAndFeel);
  EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarFlatPainter>()) << "the look-and-feel's ultra-flat default";
  EXPECT_EQ(m->ResolvedStyle(), bmsFlat);
}

// A skin painter needs only its own identity here.
struct TBlueSkinPainter : TcxUltraFlatLookAndFeelPainter {};
// The registry is given this address and the test later compares it with Given, so the object has
// to outlive the registration.
const TBlueSkinPainter kBlueSkin;

// Keeps what the skin painter's construction was given.
class TRecordingSkinPainter : public TdxBarSkinPainter {
  VW_CLASS(TRecordingSkinPainter, TdxBarSkinPainter)
 public:
  TRecordingSkinPainter() = default;
  // Records the pointer and leaves out the base class's construction, so the skin needs no real
  // drawing data.
  void Construct(const TcxCustomLookAndFeelPainter* AData) override { Given = AData; }
  // Static because the manager creates the painter from the class reference in
  // DefaultBarPainterClass, and the test reads the result without holding the instance.
  static inline const TcxCustomLookAndFeelPainter* Given = nullptr;
};

TEST_F(BarManagerTest, LookAndFeelAndThemesChooseThePainter) {
  PaintingUnitsStartup();
  struct RestoreDefault {
    TdxBarPainterClass Saved = DefaultBarPainterClass;
    ~RestoreDefault() { DefaultBarPainterClass = Saved; }
  } restore;
  DefaultBarPainterClass = ClassOf<TRecordingSkinPainter>();
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("Blue", &kBlueSkin, nullptr));
  {
    TdxBarManager* m = NewManager();
    TCountingBarControl* window = AddShownBar(m);
    m->SetStyle(bmsUseLookAndFeel);
    EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarFlatPainter>()) << "ultra-flat by default";
    EXPECT_EQ(m->ResolvedStyle(), bmsFlat);
    // Switching to bmsUseLookAndFeel has already notified the window, so only the difference after
    // this point counts.
    const int before = window->StyleChanges;
    m->LookAndFeel()->SetKind(lfOffice11);
    EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarOffice11Painter>());
    EXPECT_EQ(window->StyleChanges, before + 1);
    // With a skin name set, the painter is made from DefaultBarPainterClass, whatever the kind.
    // The kind stays lfOffice11 and goes on deciding the resolved style.
    m->LookAndFeel()->SetSkinName("Blue");
    EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TRecordingSkinPainter>());
    EXPECT_EQ(TRecordingSkinPainter::Given, &kBlueSkin);
    EXPECT_EQ(m->ResolvedStyle(), bmsOffice11) << "the kind still names the style";

    // Handing the style on: a skin copies the look-and-feel, the others set a painter style.
    TcxLookAndFeel other(nullptr);
    // Starts from a kind that none of the later checks expect, so a call that did nothing would be
    // noticed.
    other.SetKind(lfStandard);
    m->AssignStyleToLookAndFeel(&other);
    EXPECT_EQ(other.SkinName(), "Blue");
    m->SetStyle(bmsOffice11);
    m->AssignStyleToLookAndFeel(&other);
    EXPECT_EQ(other.Kind(), lfOffice11);
    EXPECT_EQ(other.SkinName(), "");
    m->SetStyle(bmsStandard);
    m->AssignStyleToLookAndFeel(&other);
    // The mapping is not by name: bmsStandard hands on lfFlat, not lfStandard.
    EXPECT_EQ(other.Kind(), lfFlat);
    // Freed here for two reasons: the painting units are shut down below, and a form takes a
    // single manager, so the NewManager call further down would throw while this one exists.
    TObject::Free(m);
  }
  ExtendedStylePainterRegistry()->UnregisterPainter("Blue");
  PaintingUnitsShutdown();

  // With a theme library the themed branch is taken.
  testsupport::FakeThemeLibrary::Install();
  // The library is installed and its class names are entered before ThemeAccessStartup, so that
  // they are in place when theme access starts.
  for (const char* name :
       {"COMBOBOX", "EDIT", "PROGRESS", "REBAR", "SCROLLBAR", "SPIN", "STATUS", "TOOLBAR", "WINDOW"})
    testsupport::FakeThemeLibrary::OpenableClasses().insert(name);
  ThemeAccessStartup();
  {
    TdxBarManager* m = NewManager();
    m->SetStyle(bmsXP);
    EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarXPPainter>());
    EXPECT_TRUE(m->ThemeAvailable());
    EXPECT_NE(m->ThemeToolbarBrush(), nullptr);
    m->SetStyle(bmsUseLookAndFeel);
    // Visual styles alone don't lead to the XP painter here. With the default ultra-flat kind the
    // flat painter would stay, as the style table shows; the native flag is what selects the
    // themed branch.
    m->LookAndFeel()->SetNativeStyle(true);
    EXPECT_EQ(m->Painter()->ClassType(), ClassOf<TdxBarXPPainter>());
    EXPECT_EQ(m->ResolvedStyle(), bmsXP);
    // Has to go before ThemeAccessShutdown, because this manager has been using a theme brush.
    TObject::Free(m);
  }
  ThemeAccessShutdown();
  testsupport::FakeThemeLibrary::Uninstall();
}

TEST_F(BarManagerTest, SettersKeepTheirRules) {
  TdxBarManager* m = NewManager();
  // A width of 1 is not taken and 11 is read back, while 2 is accepted as it stands. Large buttons
  // follow the same rule with 13.
  m->SetButtonArrowWidth(1);
  EXPECT_EQ(m->ButtonArrowWidth(), 11);
  m->SetButtonArrowWidth(2);
  EXPECT_EQ(m->ButtonArrowWidth(), 2);
  m->SetLargeButtonArrowWidth(1);
  EXPECT_EQ(m->LargeButtonArrowWidth(), 13);
  m->SetLargeButtonArrowWidth(2);
  EXPECT_EQ(m->LargeButtonArrowWidth(), 2);

  // The threshold is 100 / (100 - percent): 95 gives 100 / 5 = 20, 99 gives 100, 50 gives 2 and 0
  // gives 1. At 100 the divisor would be zero, and the threshold is 0 instead. Values above 100
  // are cut to 100 first, so 150 reads back as 100 with threshold 0.
  struct {
    int Set, Reads, Threshold;
  } percents[] = {{150, 100, 0}, {95, 95, 20}, {99, 99, 100}, {50, 50, 2}, {0, 0, 1}, {100, 100, 0}};
  for (auto p : percents) {
    m->SetMostRecentItemsPercents(p.Set);
    EXPECT_EQ(m->MostRecentItemsPercents(), p.Reads) << p.Set;
    EXPECT_EQ(m->MostRecentItemsThreshold(), p.Threshold) << p.Set;
  }

  // A negative time leaves 21, the value a new manager starts with. Zero is a valid time and is
  // kept.
  m->SetWaitForDockingTime(-5);
  EXPECT_EQ(m->WaitForDockingTime(), 21);
  m->SetWaitForDockingTime(0);
  EXPECT_EQ(m->WaitForDockingTime(), 0);

  Form->SetColor(clRed);
  EXPECT_EQ(m->DockColor(), clRed) << "AutoDockColor reads the owner's colour";
  // Setting a colour explicitly switches AutoDockColor off; otherwise the getter would go on
  // returning the form's red.
  m->SetDockColor(clBlue);
  EXPECT_FALSE(m->AutoDockColor());
  EXPECT_EQ(m->DockColor(), clBlue);

  // A missing backslash is added at either end, and one that is already there is not doubled.
  struct {
    const char* Set;
    const char* Reads;
  } paths[] = {{"Software\\App", "\\Software\\App\\"}, {"\\A\\", "\\A\\"}, {"", ""}};
  for (auto p : paths) {
    m->SetRegistryPath(p.Set);
    EXPECT_EQ(m->RegistryPath(), p.Reads) << p.Set;
  }

  TdxBar* bar = m->Bars()->Add();
  m->SetAutoHideEmptyBars(true);
  bar->SetHiddenAsEmpty(true);
  // Switching the option off must also clear the flag on toolbars already hidden by it, or they
  // would have no way to reappear.
  m->SetAutoHideEmptyBars(false);
  EXPECT_FALSE(bar->HiddenAsEmpty());

  int changes = 0;
  m->OnItemLinkChange = [&](TdxBarManager*, TdxBarItemLink*) { ++changes; };
  // A null link still raises the event, so a handler has to be ready for one.
  m->ItemLinkChanged(nullptr);
  EXPECT_EQ(changes, 1);
}

TEST_F(BarManagerTest, FormDescriptionStoresWhatItShould) {
  TdxBarManager* m = NewManager();
  m->SetName("dxBarManager1");
  const String text = ComponentToFormText(m);
  // The two leading blanks tie the match to the start of a property name, so AutoDockColor doesn't
  // count as DockColor. The blank after Images and Bars keeps longer names with the same beginning
  // from matching.
  for (const char* absent : {"Style", "DockColor", "ImageListBkColor", "LargeIcons", "StretchGlyphs", "Images ",
                             "Bars "})
    EXPECT_EQ(text.find(String("  ") + absent), String::npos) << absent << "\n" << text;
  // Not everything at its initial value is left out: UseSystemFont is written although True is
  // what a new manager has, and the four dock heights are written although they are zero.
  EXPECT_NE(text.find("UseSystemFont = True"), String::npos) << text;
  EXPECT_NE(text.find("DockControlHeights = (\r\n    0\r\n    0\r\n    0\r\n    0)"), String::npos) << text;

  m->SetStyle(bmsFlat);
  m->SetDockColor(clRed);
  const String changed = ComponentToFormText(m);
  EXPECT_NE(changed.find("Style = bmsFlat"), String::npos) << changed;
  EXPECT_NE(changed.find("DockColor = clRed"), String::npos) << changed;
}

TEST_F(BarManagerTest, FormDescriptionReadsBarsAndSiteSizes) {
  TdxBarManager* m = NewManager();
  m->SetName("dxBarManager1");
  // Stands for a toolbar that is there before the description is read, so that the first entry has
  // something to fill instead of creating a new one.
  TdxBar* existing = m->Bars()->Add();
  existing->SetName("dxBarManager1Bar1");
  // The first entry is read into the existing toolbar and the second creates one. The index 7 in
  // the text does not place it: it becomes Items(1). The four heights are deliberately unlike the
  // sizes the sites end up with.
  FormTextToComponent(
      "object dxBarManager1: TdxBarManager\r\n"
      "  Bars = <\r\n"
      "    item\r\n"
      "      Caption = 'File'\r\n"
      "      Name = 'Renamed'\r\n"
      "      DockingStyle = dsTop\r\n"
      "      IsMainMenu = True\r\n"
      "      Visible = True\r\n"
      "    end\r\n"
      "    item [7]\r\n"
      "      Caption = 'Tools'\r\n"
      "      Name = 'dxBarManager1Bar2'\r\n"
      "      DockingStyle = dsLeft\r\n"
      "      Visible = True\r\n"
      "    end>\r\n"
      "  DockControlHeights = (\r\n"
      "    31\r\n"
      "    32\r\n"
      "    26\r\n"
      "    27)\r\n"
      "end\r\n",
      m);
  ASSERT_EQ(m->Bars()->Count(), 2);
  EXPECT_EQ(m->Bars()->Items(0), existing);
  EXPECT_EQ(existing->Caption(), "File");
  EXPECT_EQ(existing->Name(), "dxBarManager1Bar1") << "the name stays locked while the entry is read";
  EXPECT_TRUE(existing->IsMainMenu());
  TdxBar* tools = m->Bars()->Items(1);
  EXPECT_EQ(tools->Caption(), "Tools");
  // Loaded applies the loaded positions and visibility.
  EXPECT_EQ(existing->DockingStyle(), dsTop);
  EXPECT_EQ(tools->DockingStyle(), dsLeft);
  EXPECT_TRUE(tools->Visible());
  EXPECT_TRUE(tools->Predefined());
  // The stored sizes stand until the sites recalculate at the end of loading: then they fit
  // their rows, and the empty ones close.
  ASSERT_NE(tools->Control(), nullptr);
  EXPECT_EQ(m->Bars()->DockControls(dsLeft)->Width(), tools->Control()->Width());
  EXPECT_EQ(m->Bars()->DockControls(dsRight)->Width(), 0);
  EXPECT_EQ(m->Bars()->DockControls(dsBottom)->Height(), 0);
  // bmsLoading is a bit in InternalState, not a TdxBarManagerStyle, although it shares the prefix
  // of bmsFlat and the others. It has to be clear once loading has ended.
  EXPECT_EQ(m->InternalState() & bmsLoading, 0u);
}

// A form designer for tests: names from a counter and a selection list.
class TNamingDesigner : public IdxBarDesigner {
 public:
  bool CanDeleteComponent(TComponent*) override { return false; }
  void GetSelection(TList* AList) override { AList->Add(nullptr); }
  int GetSelectionStatus(TPersistent*) override { return 1; }
  void SelectComponent(TPersistent*, int) override {}
  void SetSelection(TList*) override {}
  void DesignerAction(TComponent*) override {}
  // The manager's own numbering takes the first free number, so a suffix of 99 proves that the
  // name came from the designer.
  String UniqueName(const String& ABaseName) override { return ABaseName + "99"; }
};

// Everything is static because SetMessageBoxFunc takes a plain function. The values last from one
// call to the next, so a test sets Answer before each reading and resets Calls when it counts
// afresh.
struct LastMessageBox {
  static inline String Text, Caption;
  static inline int Flags = 0, Answer = IDNO, Calls = 0;
  static int Show(HWND, const String& AText, const String& ACaption, int AFlags) {
    Text = AText;
    Caption = ACaption;
    Flags = AFlags;
    ++Calls;
    return Answer;
  }
};

TEST_F(BarManagerTest, DesignTimeNamesAndBrokenLinks) {
  Form->SetName("Form1");
  // Set before the manager is created, so that it is constructed as a design-time one and has no
  // saved state.
  Form->SetDesigning(true);
  TdxBarManager* m = NewManager();
  m->SetName("dxBarManager1");
  EXPECT_EQ(m->SavedState(), nullptr) << "no saved state at design time";
  TNamingDesigner designer;
  m->SetDesigner(&designer);
  EXPECT_EQ(m->GetUniqueItemName(ClassOf<TdxBarButton>()), "dxBarButton99");
  EXPECT_EQ(m->GetUniqueBarName("Bar"), "Bar99");
  EXPECT_FALSE(m->CanDeleteComponent(m));
  EXPECT_EQ(m->GetSelectionStatus(m), 1);

  // AddItem makes a complete link, while a bare Add makes one without an item, which is what
  // counts as broken. The toolbar and the sub-menu get one of each. The sub-menu hangs on no
  // toolbar, so searching the toolbars' links alone would miss its broken one.
  TdxBar* bar = m->Bars()->Add();
  auto* item = new TdxBarButton(Form);
  bar->ItemLinks()->AddItem(item);
  bar->ItemLinks()->Add();
  auto* sub = new TdxBarSubItem(Form);
  sub->ItemLinks()->AddItem(item);
  sub->ItemLinks()->Add();
  m->SetModified(false);  // placing links marked the layout changed
  auto* previous = TApplication::SetMessageBoxFunc(&LastMessageBox::Show);
  // Carries no properties. Reading it merely takes the manager through the end of loading, where
  // broken links are looked for.
  const char* kStream = "object dxBarManager1: TdxBarManager\r\nend\r\n";

  LastMessageBox::Answer = IDNO;
  FormTextToComponent(kStream, m);
  EXPECT_EQ(LastMessageBox::Calls, 1);
  EXPECT_EQ(LastMessageBox::Caption, "Bars Library");
  EXPECT_EQ(LastMessageBox::Flags, static_cast<int>(MB_YESNOCANCEL | MB_ICONWARNING));
  String qualified;
  QualifiedComponentName(m, qualified);
  EXPECT_NE(qualified.find("Form1.dxBarManager1"), String::npos) << qualified;
  EXPECT_EQ(LastMessageBox::Text,
            qualified +
            " has broken bar item links. These links are not associated with any bar item, and "
            "may cause problems when creating a bar layout.\r\n\r\nDo you want to delete broken bar item links?");
  EXPECT_EQ(bar->ItemLinks()->Count(), 2) << "No keeps them";
  EXPECT_EQ(sub->ItemLinks()->Count(), 2);
  // Answering No must leave the design unmodified as well as the links in place; the Yes branch
  // below sets Modified because it deletes something.
  EXPECT_FALSE(m->Modified());

  LastMessageBox::Answer = IDCANCEL;
  // Cancel breaks off the whole reading with EAbort, which passes out through FormTextToComponent,
  // and the links stay as they were.
  EXPECT_THROW(FormTextToComponent(kStream, m), EAbort);
  EXPECT_EQ(bar->ItemLinks()->Count(), 2);

  LastMessageBox::Answer = IDYES;
  FormTextToComponent(kStream, m);
  ASSERT_EQ(bar->ItemLinks()->Count(), 1);
  EXPECT_EQ(bar->ItemLinks()->Items(0)->Item(), item);
  ASSERT_EQ(sub->ItemLinks()->Count(), 1) << "a sub-menu's broken link goes too";
  EXPECT_EQ(sub->ItemLinks()->Items(0)->Item(), item);
  EXPECT_TRUE(m->Modified());

  LastMessageBox::Calls = 0;
  FormTextToComponent(kStream, m);
  EXPECT_EQ(LastMessageBox::Calls, 0) << "nothing to ask about";
  TApplication::SetMessageBoxFunc(previous);
  // The designer is a local object and the manager lives until TearDown, so the pointer has to be
  // dropped before this function returns.
  m->SetDesigner(nullptr);
}

TEST_F(BarManagerTest, AtDesignTimeRenamingRenamesTheItemsAndLoadingSortsThemByCategory) {
  Form->SetDesigning(true);
  TdxBarManager* m = NewManager();
  m->SetName("dxBarManager1");
  m->Categories()->Add("Edit");
  auto button = [&](const char* AName, int ACategory) {
    auto* b = new TdxBarButton(Form);
    b->SetName(AName);
    b->SetCategoryIndex(ACategory);
    return b;
  };
  // The categories alternate on purpose: in order of creation they are 1, 0, 1, 0, 0, so the sort
  // at the end has something to move.
  TdxBarButton* cut = button("dxBarManager1Cut", 1);
  TdxBarButton* open = button("DXBARMANAGER1Open", 0);
  TdxBarButton* same = button("btnSame", 1);
  TdxBarButton* taken = button("dxBarManager1Save", 0);
  // Occupies the name that dxBarManager1Save would get once the prefix is replaced by bm.
  button("bmSave", 0);

  // Renaming the manager swaps the old name for the new one at the front of item names:
  // dxBarManager1Cut becomes bmCut. btnSame lacks the prefix and stays.
  m->SetName("bm");
  EXPECT_EQ(cut->Name(), "bmCut");
  EXPECT_EQ(open->Name(), "bmOpen") << "the prefix compares without case";
  EXPECT_EQ(same->Name(), "btnSame");
  EXPECT_EQ(taken->Name(), "dxBarManager1Save") << "a name already taken is skipped";

  // The end of loading sorts by category and keeps the order of creation within one. Category 0
  // gives open, taken and bmSave at 0 to 2; category 1 gives cut and same at 3 and 4.
  FormTextToComponent("object bm: TdxBarManager\r\nend\r\n", m);
  std::vector<TdxBarItem*> order;
  for (int i = 0; i < m->ItemCount(); ++i) order.push_back(m->Items(i));
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], open);
  EXPECT_EQ(order[1], taken);
  EXPECT_EQ(order[3], cut) << "stable within a category";
  EXPECT_EQ(order[4], same);
}

TEST_F(BarManagerTest, FontsFollowTheSystemMenuFont) {
  // The system values are set before the manager is created, because it takes its fonts from them
  // during construction.
  SetMenuFontHeight(-12);
  LOGFONTA iconTitle{};
  SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(iconTitle), &iconTitle, 0);
  iconTitle.lfHeight = -10;
  SystemParametersInfo(SPI_SETICONTITLELOGFONT, sizeof(iconTitle), &iconTitle, 0);
  TdxBarManager* m = NewManager();
  EXPECT_EQ(m->Font()->Height(), -12);
  EXPECT_EQ(m->EditFont()->Height(), -11) << "an icon-title height of -10 gives -11";
  EXPECT_EQ(m->BarCaptionFont()->Height(), NonClientSmallCaptionHeight());
  TdxBar* plain = m->Bars()->Add();
  TdxBar* own = m->Bars()->Add();
  own->SetUseOwnFont(true);
  own->Font()->SetHeight(-20);

  // The change switches UseSystemFont off, but while Scaled is on the height is put back to the
  // system's -12. Only after SetScaled(false) does a height set from outside last, as -30 does
  // below.
  m->Font()->SetSize(20);
  EXPECT_FALSE(m->UseSystemFont()) << "a change from outside";
  EXPECT_EQ(m->Font()->Height(), -12) << "Scaled brings the system height back";
  m->SetScaled(false);
  m->Font()->SetHeight(-30);
  EXPECT_EQ(m->Font()->Height(), -30);
  EXPECT_EQ(m->EditFont()->Height(), -30) << "unscaled: a copy of Font";
  // Negative heights grow downwards, so the minimum picks the larger font: a system height of -9
  // would give -11, while -13 would stay -13.
  EXPECT_EQ(m->BarCaptionFont()->Height(), std::min(-11, NonClientSmallCaptionHeight()));
  EXPECT_EQ(m->BarCaptionFont()->Name(), m->Font()->Name());

  int handlerCalls = 0;
  m->SystemFontChangedHandlers()->Handlers.push_back([&](TObject*, const void*) { ++handlerCalls; });
  SetMenuFontHeight(-14);
  // Switching back rereads the system font. The toolbar without its own font follows to -14, the
  // one with UseOwnFont keeps -20, and the handlers are told once.
  m->SetUseSystemFont(true);
  EXPECT_EQ(m->Font()->Height(), -14);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(plain->Font()->Height(), -14);
  EXPECT_EQ(own->Font()->Height(), -20);
  SetMenuFontHeight(-16);
  // Makes the manager read the changed parameter again while UseSystemFont is on, which brings the
  // second handler call.
  m->SystemFontsChanged();
  EXPECT_EQ(plain->Font()->Height(), -16);
  EXPECT_EQ(handlerCalls, 2);
}

TEST_F(BarManagerTest, SelectionMouseTrackingAndLookups) {
  TdxBarManager* m = NewManager();
  Form->HandleNeeded();
  TCountingBarControl* a = AddShownBar(m, "A");
  TCountingBarControl* b = AddShownBar(m, "B");
  // The parent is set before the handle is requested, so that each bar window is created as a
  // child of the form's window.
  a->SetParent(Form);
  b->SetParent(Form);
  a->HandleNeeded();
  b->HandleNeeded();
  a->Calls.clear();
  b->Calls.clear();
  TdxBarItemControl first, second, third;

  m->SetSelectedItem(&first, a, a);
  m->SetSelectedItem(&second, b, b);
  EXPECT_TRUE(a->Calls.empty()) << "outside customizing nothing is dropped";
  m->SetCustomizing(true);
  // Entering customizing rebuilds the toolbars and logs those steps, so the lists are emptied
  // before the selection is checked.
  a->Calls.clear();
  b->Calls.clear();
  m->SetSelectedItem(&third, b, b);
  EXPECT_TRUE(b->Calls.empty()) << "same root toolbar";
  // The toolbar that loses the selection is the one told to drop it, and only when the root
  // toolbar, the last argument, changes.
  m->SetSelectedItem(&first, a, a);
  EXPECT_EQ(b->Calls, std::vector<String>{"DropSelection"});
  EXPECT_EQ(m->SelectedItem(), &first);
  m->SetCustomizing(false);

  a->Calls.clear();
  m->StartMouseTracking(a);
  EXPECT_EQ(m->MouseTrackingBarControl(), a);
  m->StartMouseTracking(b);
  EXPECT_EQ(a->Calls, std::vector<String>{"MouseLeft"}) << "a new window ends the previous one's tracking";
  EXPECT_EQ(m->MouseTrackingBarControl(), b);
  m->EndMouseTracking(a);
  EXPECT_EQ(m->MouseTrackingBarControl(), b) << "ending another window's tracking changes nothing";
  m->EndMouseTracking(b);
  EXPECT_EQ(m->MouseTrackingBarControl(), nullptr);

  EXPECT_EQ(GetBarManagerByWindow(Form->Handle()), m);
  EXPECT_EQ(GetBarManagerByWindow(a->Handle()), nullptr) << "only the owner's own window";
  EXPECT_EQ(GetBarManagerByComponent(a), m);
  EXPECT_EQ(m->DialogParentWindow(), Form->Handle());
  EXPECT_FALSE(m->OtherManagerCustomizing());
  EXPECT_TRUE(m->EditableInDesigner());
}

TEST_F(BarManagerTest, FloatingBarsAreDisabledWhileAModalEditorRuns) {
  TdxBarManager* m = NewManager();
  Form->HandleNeeded();
  TdxBar* floating = m->Bars()->Add();
  TdxBar* docked = m->Bars()->Add();
  TdxBar* gone = m->Bars()->Add();
  docked->SetDockingStyle(dsTop);
  // A toolbar needs to be visible to have a control, and enabling or disabling works on the
  // window, so its handle must exist too. The two toolbars without a docking style float.
  for (TdxBar* bar : {floating, docked, gone}) {
    bar->SetVisible(true);
    ASSERT_NE(bar->Control(), nullptr);
    bar->Control()->HandleNeeded();
  }
  m->DisableFloatingBars();
  EXPECT_FALSE(IsWindowEnabled(floating->Control()->Handle()));
  EXPECT_TRUE(IsWindowEnabled(docked->Control()->Handle()));
  // A toolbar may be hidden while the modal editor runs. EnableFloatingBars then meets one that
  // was disabled earlier and is no longer shown, and must get past it.
  gone->SetVisible(false);
  m->EnableFloatingBars();
  EXPECT_TRUE(IsWindowEnabled(floating->Control()->Handle()));
}

TEST_F(BarManagerTest, FlatBrushesTruncateAndTakeTheNearestColour) {
  // Both system colours are fixed before the manager is created, so the expected values don't
  // depend on the default scheme. With grey 200 and 100 the manager arrives at 208 and 80 per
  // channel.
  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW};
  const COLORREF values[] = {RGB(200, 200, 200), RGB(100, 100, 100)};
  SetSysColors(2, elements, values);
  TdxBarManager* m = NewManager();
  EXPECT_EQ(m->FlatToolbarsColor(), static_cast<TColor>(RGB(208, 208, 208)));
  EXPECT_EQ(m->FlatToolbarsBorderColor(), static_cast<TColor>(RGB(80, 80, 80)));
  LOGBRUSH face{}, border{};
  // Reads the colour out of the brush itself, so that the brush and the colour getter can't drift
  // apart unnoticed.
  GetObject(m->FlatToolbarsBrush(), sizeof(face), &face);
  GetObject(m->FlatToolbarsBorderBrush(), sizeof(border), &border);
  EXPECT_EQ(face.lbColor, RGB(208, 208, 208));
  EXPECT_EQ(border.lbColor, RGB(80, 80, 80));
  for (HBRUSH brush : {m->FlatToolbarsDownedBrush(), m->FlatToolbarsDownedSelBrush(), m->FlatToolbarsSelBrush()})
    EXPECT_NE(brush, nullptr);
  EXPECT_EQ(m->ThemeToolbarBrush(), nullptr) << "no visual styles";
}

// Counts WM_SETREDRAW per window and its value.
struct RedrawLog {
  static std::map<HWND, std::vector<WPARAM>>& Sent() {
    static std::map<HWND, std::vector<WPARAM>> sent;
    return sent;
  }
  // A WH_CALLWNDPROC hook gets a CWPSTRUCT through its last parameter. With a negative code it
  // must pass the call on without looking inside, hence the order of the condition.
  static LRESULT Hook(int Code, WPARAM W, LPARAM L) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(L);
    if (Code >= 0 && cwp->message == WM_SETREDRAW) Sent()[cwp->hwnd].push_back(cwp->wParam);
    return CallNextHookEx(nullptr, Code, W, L);
  }
};

TEST_F(BarManagerTest, UpdateLockingStopsRedrawingOnceAndRelaysChangedToolbarsOnce) {
  TdxBarManager* m = NewManager();
  Form->HandleNeeded();
  // Hidden sites should be left alone. With left and right out, the top, the bottom and the
  // stand-alone site remain, which are the three windows expected in the log.
  m->Bars()->DockControls(dsLeft)->SetVisible(false);
  m->Bars()->DockControls(dsRight)->SetVisible(false);
  auto* standAlone = new TdxBarDockControl(Form);
  standAlone->SetParent(Form);
  standAlone->SetBarManager(m);
  std::vector<TdxDockControl*> sites{m->Bars()->DockControls(dsTop), m->Bars()->DockControls(dsBottom), standAlone};
  for (TdxDockControl* site : sites) site->HandleNeeded();
  TCountingBarControl* changed = AddShownBar(m, "A");
  TCountingBarControl* unchanged = AddShownBar(m, "B");
  // New toolbars are marked changed until the next update ends.
  m->BeginUpdate();
  m->EndUpdate();
  changed->Relayouts = unchanged->Relayouts = unchanged->Repaints = 0;

  RedrawLog::Sent().clear();
  // Hooked after the warm-up update, so the log holds the messages of the measured pair alone.
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, &RedrawLog::Hook, nullptr, 0);
  // Two levels of locking: the inner EndUpdate does no work and the outer one does all of it. Each
  // site therefore gets one FALSE and one TRUE, not two of each.
  m->BeginUpdate();
  m->BeginUpdate();
  m->Bars()->Items(0)->SetChanged(true);
  m->EndUpdate();
  EXPECT_EQ(changed->Relayouts, 0) << "still locked";
  m->EndUpdate();
  UnhookWindowsHookEx(hook);

  EXPECT_EQ(RedrawLog::Sent().size(), 3u);
  for (TdxDockControl* site : sites) EXPECT_EQ(RedrawLog::Sent()[site->Handle()], (std::vector<WPARAM>{FALSE, TRUE}));
  // A toolbar marked changed is laid out again, while one without the mark is merely repainted.
  EXPECT_EQ(changed->Relayouts, 1);
  EXPECT_EQ(unchanged->Relayouts, 0);
  EXPECT_EQ(unchanged->Repaints, 1);
  EXPECT_FALSE(m->Bars()->Items(0)->Changed());
  EXPECT_FALSE(m->IsLocked());

  // A site freed while locked is skipped.
  m->BeginUpdate();
  // Redrawing was already stopped on this site, so EndUpdate must not reach for the deleted
  // window. The count of four afterwards shows that it also left the manager's list.
  delete standAlone;
  m->EndUpdate();
  EXPECT_EQ(m->DockControlCount(), 4);

  // The first toolbar's layout throws before the second has its turn. Both marks must still be
  // cleared and the lock released, or the manager would stay locked after the exception has passed
  // through EndUpdate.
  changed->ThrowOnLayout = true;
  m->BeginUpdate();
  m->Bars()->Items(0)->SetChanged(true);
  m->Bars()->Items(1)->SetChanged(true);
  EXPECT_THROW(m->EndUpdate(), std::runtime_error);
  EXPECT_FALSE(m->Bars()->Items(0)->Changed());
  EXPECT_FALSE(m->Bars()->Items(1)->Changed());
  EXPECT_FALSE(m->IsLocked());
}

TEST_F(BarManagerTest, AddToolbarPlacesItAgainstTheWorkArea) {
  TdxBarManager* m = NewManager();
  TdxBar* menu = m->AddToolbar(true);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Caption(), "Custom 1");
  // 250 is 50 to the left of the form's edge at 300, and the top is the form's own 200.
  EXPECT_EQ(menu->FloatLeft(), 250);
  EXPECT_EQ(menu->FloatTop(), 200);
  EXPECT_TRUE(menu->IsMainMenu());
  EXPECT_EQ(menu->Row(), 0);
  EXPECT_TRUE(menu->Visible());
  EXPECT_EQ(menu->DockingStyle(), dsTop);

  Form->SetBounds(20, -20, 600, 300);
  TdxBar* bar = m->AddToolbar();
  EXPECT_EQ(bar->Caption(), "Custom 2");
  // With the form at 20, a place 50 to the left would be off the screen. The toolbar goes 10
  // beyond the right edge instead, 20 + 600 + 10 = 630, and the top is 10 rather than the form's
  // -20.
  EXPECT_EQ(bar->FloatLeft(), 630);
  EXPECT_EQ(bar->FloatTop(), 10);
  EXPECT_FALSE(bar->IsMainMenu());
  EXPECT_TRUE(bar->OneOnRow()) << "alone on the new last row once its site laid the row out";
  EXPECT_EQ(bar->Row(), 1);
  EXPECT_TRUE(bar->Visible());

  String proposed;
  m->ShowNameDialog = [&](String& Text, bool Rename) {
    proposed = Text;
    EXPECT_FALSE(Rename);
    // Returning false cancels the dialog. AddToolbar must then return null, leave the two toolbars
    // as they are and release the update lock.
    return false;
  };
  EXPECT_EQ(m->AddToolbar(false, true), nullptr);
  EXPECT_EQ(proposed, "Custom 3");
  EXPECT_EQ(m->Bars()->Count(), 2);
  EXPECT_FALSE(m->IsLocked());
}

TEST_F(BarManagerTest, UniqueNamesAndDockingPermission) {
  TdxBarManager* m = NewManager();
  auto* taken = new TdxBarButton(Form);
  taken->SetName("DXBARBUTTON1");
  m->AddItem(taken);
  // The existing name differs only in case and still counts as taken, so numbering goes on to 2.
  EXPECT_EQ(m->GetUniqueItemName(ClassOf<TdxBarButton>()), "dxBarButton2");
  EXPECT_EQ(m->ItemByName("dxbarbutton1"), taken);
  m->RemoveItem(taken);
  TdxBar* bar = m->Bars()->Add();
  bar->SetName("Bar1");
  EXPECT_EQ(m->GetUniqueBarName("Bar"), "Bar2");
  bar->SetCaption("Custom 1");
  EXPECT_EQ(m->GetUniqueBarCaption("Custom "), "Custom 2");

  class TRefusingSite : public TdxBarDockControl {
   public:
    using TdxBarDockControl::TdxBarDockControl;
    bool AcceptsBar(TdxBar*) override { return false; }
  };
  auto* refusing = new TRefusingSite(Form);
  TdxDockControl* top = m->Bars()->DockControls(dsTop);
  // The toolbar's NotDocking, the manager's NotDocking and the site can each refuse. An assigned
  // OnDocking has the last word either way: it allows a refused docking in the fifth and tenth
  // rows and refuses an otherwise allowed one in the ninth. The question is about dsTop
  // throughout, so a manager refusing dsLeft has no effect.
  struct Row {
    TdxBarDockingStyles BarNot;
    TdxDockControl* Site;
    TdxBarDockingStyles ManagerNot;
    int OnDocking;  // -1 unassigned, 0 refuse, 1 allow
    bool Expected;
  } rows[] = {
      {{}, nullptr, {}, -1, true},
      {{dsTop}, nullptr, {}, -1, false},
      {{dsTop}, refusing, {}, -1, false},
      {{}, refusing, {}, -1, false},
      {{}, refusing, {dsTop}, 1, true},
      {{}, top, {dsTop}, -1, false},
      {{}, nullptr, {dsTop}, -1, false},
      {{}, nullptr, {dsLeft}, -1, true},
      {{}, nullptr, {}, 0, false},
      {{dsTop}, nullptr, {}, 1, true},
  };
  for (const Row& r : rows) {
    bar->SetNotDocking(r.BarNot);
    m->SetNotDocking(r.ManagerNot);
    // The toolbar and manager are shared by the rows, so the handler of the previous row has to be
    // removed before the next one is judged.
    m->OnDocking = nullptr;
    if (r.OnDocking >= 0)
      m->OnDocking = [&r](TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool& Can) { Can = r.OnDocking == 1; };
    // The pointer difference prints the index of the row that failed.
    EXPECT_EQ(m->CanDockBar(bar, dsTop, r.Site), r.Expected) << &r - rows;
  }
}

TEST_F(BarManagerTest, CustomizingRebuildsEveryBarOnceAndASecondSwitchDoesNothing) {
  TdxBarManager* m = NewManager();
  TCountingBarControl* a = AddShownBar(m, "A");
  TCountingBarControl* b = AddShownBar(m, "B");
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetBarManager(m);
  int shown = 0;
  // Counts up on show and down on hide. The value is 1 after the first switch and 0 at the end,
  // which also proves that the repeated SetCustomizing(true) did not show the form again.
  m->ShowCustomizingForm = [&](TdxBarManager*, bool Show) { shown += Show ? 1 : -1; };

  m->SetCustomizing(true);
  EXPECT_TRUE(m->IsCustomizing());
  EXPECT_TRUE(m->InCustomizing());
  EXPECT_EQ(shown, 1);
  // The order matters: open menus close and the old controls are destroyed before new ones are
  // created, and the state and the frame are worked out from the new set. Leaving customizing runs
  // the same five steps.
  const std::vector<String> expected{"CloseUp", "DestroyControls", "CreateControls", "UpdateControlState",
                                     "RebuildRecreating"};
  EXPECT_EQ(a->Calls, expected);
  EXPECT_EQ(b->Calls, expected);

  a->Calls.clear();
  m->SetCustomizing(true);
  EXPECT_TRUE(a->Calls.empty());
  m->SetCustomizing(false);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(a->Calls, expected);
}

// A separator that ends a menu shows only while customizing; deleting the item after it then
// leaves none behind once customizing ends.
TEST_F(BarManagerTest, CustomizingRebuildsTheLinkListsOfSubMenus) {
  TdxBarManager* m = NewManager();
  m->ShowCustomizingForm = [](TdxBarManager*, bool) {};
  auto* sub = new TdxBarSubItem(Form);
  auto* open = new TdxBarButton(Form);
  auto* separator = new TdxBarSeparator(Form);
  auto* close = new TdxBarButton(Form);
  sub->ItemLinks()->AddItem(open);
  sub->ItemLinks()->AddItem(separator);
  TdxBarItemLinks* links = sub->ItemLinks();
  EXPECT_EQ(links->VisibleCount(), 1);

  m->SetCustomizing(true);
  EXPECT_EQ(links->VisibleCount(), 2) << "the trailing separator can be worked on while customizing";
  // With an item after it the separator no longer ends the menu; deleting that link, at index 2,
  // leaves it trailing again. Leaving customizing has to rebuild the list of this sub-menu,
  // although no toolbar links to it, to get back from two visible links to one.
  links->AddItem(close);
  delete links->Items(2);
  m->SetCustomizing(false);
  EXPECT_EQ(links->VisibleCount(), 1) << "no dangling separator afterwards";
}

}  // namespace
