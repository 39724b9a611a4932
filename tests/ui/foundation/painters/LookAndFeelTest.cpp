/*
 * Checks how look-and-feel objects inherit style values and turn them into a painter. An object
 * takes the values it has not assigned itself from its master, and without another master it
 * follows a shared root, which controllers write to. A change travels from master to followers as
 * a notice that carries the set of changed values. Named skins come from a registry that maps
 * names to painters and has the objects using a skin choose again when it is removed. The root and
 * the registry exist only between start-up and shutdown of the painting units, so tests that need
 * them call Start() first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/Metrics.h"
#include "tests/support/FakeThemeLibrary.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/painters/StandardPainters.h"
#include "ui/foundation/painters/WinXPPainter.h"

namespace {

using namespace win;
using testsupport::FakeThemeLibrary;

// A skin painter needs only its own class identity here.
struct TBlueSkinPainter : TcxUltraFlatLookAndFeelPainter {};
struct TGreenSkinPainter : TcxUltraFlatLookAndFeelPainter {};
// Painters are told apart by address. These two live as long as the program, so a registry entry
// cannot outlast its painter.
const TBlueSkinPainter kBlue;
const TGreenSkinPainter kGreen;

// Counts how many skin data objects the registry freed.
int gInfosFreed = 0;
// The destructor counts, which shows when the registry frees an info object and when it leaves it
// to the caller.
struct TSkinInfo : TObject {
  ~TSkinInfo() override { ++gInfosFreed; }
};

// Records every notice a look-and-feel sends.
struct Recorder {
  std::vector<TcxLookAndFeelValues> Notices;
  // The handler points back to this recorder, so the recorder has to exist whenever a notice
  // arrives. Watching also replaces a handler set earlier.
  void Watch(TcxLookAndFeel& L) {
    L.OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues V) { Notices.push_back(V); };
  }
};

class TCountingController : public TcxLookAndFeelController {
 public:
  using TcxLookAndFeelController::TcxLookAndFeelController;
  int RootChanges = 0;

 protected:
  // Counts only what arrives from the root and does not call the base class.
  void RootValuesChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override { ++RootChanges; }
};

// Owns one look-and-feel from construction to destruction, so that streaming can be tested on a
// published property.
class TLookAndFeelHolder : public TComponent {
  VW_CLASS(TLookAndFeelHolder, TComponent)
 public:
  explicit TLookAndFeelHolder(TComponent* AOwner) : TComponent(AOwner), FLookAndFeel(new TcxLookAndFeel(this)) {}
  ~TLookAndFeelHolder() override { TObject::Free(FLookAndFeel); }
  static void DeclareProperties(TPropTable& t) {
    t.Add("LookAndFeel", &TLookAndFeelHolder::LookAndFeel, &TLookAndFeelHolder::SetLookAndFeel);
  }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  // Copies the values into the holder's own object. The pointer never changes, and the caller
  // keeps what it passed in.
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

 private:
  TcxLookAndFeel* FLookAndFeel;
};

class LookAndFeelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(320, 240));
    InitializeForms();
    // The counter is global and would otherwise carry over from the previous test.
    gInfosFreed = 0;
  }
  // Kept apart from SetUp so that a test can choose visual styles or run without the units. The
  // fake library has to be installed before the units start.
  void Start(bool VisualStyles = false) {
    if (VisualStyles) {
      FakeThemeLibrary::Install();
      // Only the button class can be opened, so buttons count as themed while headers do not.
      FakeThemeLibrary::OpenableClasses().insert("BUTTON");
    }
    PaintingUnitsStartup();
  }
  void TearDown() override {
    // The units shut down first, while the theme library, the forms and the display are still
    // there. This also runs for tests that never called Start().
    PaintingUnitsShutdown();
    // The skin switch is global, so a test that turned it off must not affect the next one.
    SetUseSkins(true);
    FakeThemeLibrary::Uninstall();
    FinalizeForms();
    platform::ResetDisplay();
  }
  // Asked for anew each time, because one test shuts the registry down and starts another.
  TcxExtendedStylePainters* Registry() { return ExtendedStylePainterRegistry(); }
};

TEST_F(LookAndFeelTest, ANewObjectFollowsTheRootAndDrawsUltraFlat) {
  Start();
  TcxLookAndFeel lf(nullptr);
  EXPECT_EQ(lf.Kind(), lfUltraFlat);
  EXPECT_FALSE(lf.NativeStyle());
  EXPECT_EQ(lf.SkinName(), "");
  EXPECT_EQ(lf.ActivePainter(), UltraFlatLookAndFeelPainter());
  EXPECT_TRUE(lf.AssignedValues().Empty());
  EXPECT_EQ(lf.Master(), RootLookAndFeel());
  EXPECT_TRUE(RootLookAndFeel()->AssignedValues().Empty());
  // The root has no master, which ends the chain of inheritance.
  EXPECT_EQ(RootLookAndFeel()->Master(), nullptr);
}

TEST_F(LookAndFeelTest, EdgeCases) {
  Start();
  ASSERT_TRUE(Registry()->RegisterPainter("Blue", &kBlue, nullptr));
  struct Case {
    const char* Name;
    std::function<void()> Run;
  };
  const Case cases[] = {
      {"a kind equal to the master's is assigned without a notice and then no longer follows",
       [] {
         TcxLookAndFeel lf(nullptr);
         Recorder r;
         r.Watch(lf);
         lf.SetKind(lfUltraFlat);
         // The value counts as assigned although it equals the inherited one. No notice follows,
         // because the effective kind stays the same.
         EXPECT_EQ(lf.AssignedValues(), TcxLookAndFeelValues{lfvKind});
         EXPECT_TRUE(r.Notices.empty());
         RootLookAndFeel()->SetKind(lfFlat);
         EXPECT_EQ(lf.Kind(), lfUltraFlat);
         EXPECT_TRUE(r.Notices.empty());
         RootLookAndFeel()->ClearAssignedValues();
       }},
      {"native style without visual styles draws with the kind's painter and ignores the skin",
       [] {
         TcxLookAndFeel lf(nullptr);
         lf.SetKind(lfStandard);
         lf.SetSkinName("Blue");
         EXPECT_EQ(lf.ActivePainter(), &kBlue);
         // Native style outranks the skin, and the skin outranks the kind. Start() ran without
         // visual styles here, so there is no themed painter and the kind, lfStandard, decides.
         lf.SetNativeStyle(true);
         EXPECT_EQ(lf.ActivePainter(), StandardLookAndFeelPainter());
         EXPECT_EQ(lf.SkinPainter(), nullptr);
         EXPECT_EQ(lf.PainterForThemedObject(tciButton), StandardLookAndFeelPainter());
       }},
      {"the root's skin reaches followers without their own name; with skins off the name stays",
       [] {
         TcxLookAndFeelController controller(nullptr);
         TcxLookAndFeel follower(nullptr), own(nullptr);
         // An assigned empty name is a value of its own and shields this object from the root's
         // skin.
         own.SetSkinName("");
         Recorder r;
         r.Watch(follower);
         // The lookup ignores case, so "blue" finds "Blue", while the name is kept as it was
         // written.
         controller.SetSkinName("blue");
         EXPECT_EQ(follower.ActivePainter(), &kBlue);
         EXPECT_EQ(follower.SkinName(), "blue");
         EXPECT_EQ(own.ActivePainter(), UltraFlatLookAndFeelPainter());
         ASSERT_EQ(r.Notices.size(), 1u);
         EXPECT_EQ(r.Notices[0], TcxLookAndFeelValues{lfvSkinName});
         SetUseSkins(false);
         // Makes the root and its followers work out their painters again under the new switch
         // setting.
         RootLookAndFeel()->NotifyAllChanged();
         EXPECT_EQ(follower.ActivePainter(), UltraFlatLookAndFeelPainter());
         EXPECT_EQ(follower.SkinName(), "blue");
         SetUseSkins(true);
         RootLookAndFeel()->NotifyAllChanged();
         EXPECT_EQ(follower.ActivePainter(), &kBlue);
       }},
      {"the last controller leaving resets the root and tells the chain",
       [] {
         TcxLookAndFeel lf(nullptr);
         Recorder r;
         r.Watch(lf);
         // Made on the heap because its destruction is the step under test.
         auto* controller = new TcxLookAndFeelController(nullptr);
         controller->SetKind(lfFlat);
         controller->SetNativeStyle(true);
         EXPECT_EQ(lf.Kind(), lfFlat);
         EXPECT_EQ(RootLookAndFeelControllerCount(), 1);
         // Drops the notices from the two setters above, so that only those caused by the deletion
         // are counted.
         r.Notices.clear();
         delete controller;
         EXPECT_EQ(RootLookAndFeelControllerCount(), 0);
         EXPECT_TRUE(RootLookAndFeel()->AssignedValues().Empty());
         EXPECT_EQ(lf.Kind(), lfUltraFlat);
         EXPECT_FALSE(lf.NativeStyle());
         ASSERT_EQ(r.Notices.size(), 1u);
         // Both values fall back together, so a single notice carries both.
         EXPECT_EQ(r.Notices[0], (TcxLookAndFeelValues{lfvKind, lfvNativeStyle}));
       }},
      {"one of two controllers leaving changes nothing",
       [] {
         TcxLookAndFeelController keeper(nullptr);
         auto* other = new TcxLookAndFeelController(nullptr);
         keeper.SetKind(lfOffice11);
         // The reset waits for the count to reach zero; here it only drops from 2 to 1.
         delete other;
         EXPECT_EQ(RootLookAndFeelControllerCount(), 1);
         EXPECT_EQ(keeper.Kind(), lfOffice11);
         EXPECT_EQ(RootLookAndFeel()->AssignedValues(), TcxLookAndFeelValues{lfvKind});
       }},
      {"a controller is not taken by a look-and-feel other than the root",
       [] {
         TcxLookAndFeel lf(nullptr);
         TCountingController controller(nullptr);
         // The controller joined the root when it was constructed. This second attempt leaves the
         // count at 1, and the change to lf below does not reach it.
         lf.AddChangeListener(&controller);
         EXPECT_EQ(RootLookAndFeelControllerCount(), 1);
         lf.SetKind(lfFlat);
         EXPECT_EQ(controller.RootChanges, 0);
         RootLookAndFeel()->SetKind(lfStandard);
         EXPECT_EQ(controller.RootChanges, 1);
       }},
      {"a destroyed master hands its followers to the root with the values that change",
       [] {
         auto* master = new TcxLookAndFeel(nullptr);
         TcxLookAndFeel follower(nullptr);
         follower.AttachToMaster(master);
         master->SetKind(lfStandard);
         EXPECT_EQ(follower.Kind(), lfStandard);
         Recorder r;
         r.Watch(follower);
         // The follower goes from lfStandard to the root's lfUltraFlat. Its native style and skin
         // name stay the same, so the notice names the kind alone.
         delete master;
         EXPECT_EQ(follower.Master(), RootLookAndFeel());
         EXPECT_EQ(follower.Kind(), lfUltraFlat);
         ASSERT_EQ(r.Notices.size(), 1u);
         EXPECT_EQ(r.Notices[0], TcxLookAndFeelValues{lfvKind});
         // Shows that the new link works and is not merely stored.
         RootLookAndFeel()->SetKind(lfFlat);
         EXPECT_EQ(follower.Kind(), lfFlat);
       }},
      {"a master that follows the object is refused",
       [] {
         TcxLookAndFeel a(nullptr), b(nullptr), c(nullptr);
         b.AttachToMaster(&a);
         c.AttachToMaster(&b);
         // The chain already runs from a to b to c. Following c would close it into a ring in
         // which looking up an inherited value finds no end.
         a.AttachToMaster(&c);
         a.AttachToMaster(&a);
         EXPECT_EQ(a.Master(), RootLookAndFeel());
         RootLookAndFeel()->SetKind(lfFlat);
         // After both refusals a change at the root still passes through a and b to c.
         EXPECT_EQ(c.Kind(), lfFlat);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Run();
    // All cases share one root, so whatever a case assigned there is cleared before the next.
    RootLookAndFeel()->ClearAssignedValues();
  }
}

TEST_F(LookAndFeelTest, AFollowerLeavingFromItsNoticeDoesNotMakeTheNextOneMissIt) {
  Start();
  TcxLookAndFeel master(nullptr), leaver(nullptr), next(nullptr);
  leaver.AttachToMaster(&master);
  next.AttachToMaster(&master);
  // Attaching to null means returning to the root. It happens while the master is still going
  // through its followers, so its list changes under the walk.
  leaver.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues) { leaver.AttachToMaster(nullptr); };
  master.SetKind(lfStandard);
  EXPECT_EQ(leaver.Master(), RootLookAndFeel());
  EXPECT_EQ(next.Kind(), lfStandard);
}

TEST_F(LookAndFeelTest, NativeStyleWithVisualStylesDrawsThemedParts) {
  Start(true);
  TcxLookAndFeel lf(nullptr);
  lf.SetNativeStyle(true);
  EXPECT_EQ(lf.ActivePainter(), WinXPLookAndFeelPainter());
  EXPECT_EQ(lf.PainterForThemedObject(tciButton), WinXPLookAndFeelPainter());
  // The fake library cannot open a header class, so this part falls back to the painter of the
  // kind.
  EXPECT_EQ(lf.PainterForThemedObject(tciHeader), UltraFlatLookAndFeelPainter());
  // Choosing a style with a kind of its own turns native style off again; otherwise the themed
  // painter would still win.
  lf.ApplyPainterStyle(psOffice11);
  EXPECT_FALSE(lf.NativeStyle());
  EXPECT_EQ(lf.ActivePainter(), Office11LookAndFeelPainter());
}

TEST_F(LookAndFeelTest, KindOfStyle) {
  // The native style has no kind of its own and maps to lfStandard. No units are started, as this
  // is a plain mapping.
  const std::pair<TcxPainterStyle, TcxLookAndFeelKind> cases[] = {
      {psFlat, lfFlat}, {psStandard, lfStandard}, {psUltraFlat, lfUltraFlat},
      {psNative, lfStandard}, {psOffice11, lfOffice11}};
  for (auto [style, kind] : cases) EXPECT_EQ(LookAndFeelKindOfStyle(style), kind) << style;
}

TEST_F(LookAndFeelTest, AssignCopiesTheValuesAndTheMaster) {
  Start();
  TcxLookAndFeel master(nullptr), source(nullptr), target(nullptr);
  source.AttachToMaster(&master);
  source.SetKind(lfFlat);
  // Set on the master and not on the source, so the target can get it only by inheriting.
  master.SetNativeStyle(true);
  Recorder r;
  r.Watch(target);
  target.Assign(&source);
  EXPECT_EQ(target.Master(), &master);
  // Only the kind is copied as assigned. Native style reaches the target through the copied
  // master.
  EXPECT_EQ(target.AssignedValues(), TcxLookAndFeelValues{lfvKind});
  EXPECT_EQ(target.Kind(), lfFlat);
  EXPECT_TRUE(target.NativeStyle());
  ASSERT_EQ(r.Notices.size(), 1u) << "one notice for values and master together";
  // The notice lists effective changes, whatever their origin: the kind goes from ultra flat to
  // flat and native style from false to true.
  EXPECT_EQ(r.Notices[0], (TcxLookAndFeelValues{lfvKind, lfvNativeStyle}));
}

TEST_F(LookAndFeelTest, StreamingKeepsAnAssignedEmptySkinName) {
  Start();
  // Reading the text back creates objects by class name, so the classes have to be registered
  // first.
  RegisterClassesOf<TLookAndFeelHolder, TcxLookAndFeelController>();
  TLookAndFeelHolder holder(nullptr);
  holder.SetName("Holder");
  holder.LookAndFeel()->SetKind(lfStandard);
  // Differs from leaving the name unset: if the empty name were lost in the text, the copy would
  // follow its master's skin.
  holder.LookAndFeel()->SetSkinName("");
  const String text = ComponentToFormText(&holder);
  for (const char* expected : {"LookAndFeel.AssignedValues = [lfvKind, lfvSkinName]", "LookAndFeel.Kind = lfStandard",
                               "LookAndFeel.SkinName = ''"})
    EXPECT_NE(text.find(expected), String::npos) << expected << "\n" << text;
  // A value that was not assigned is left out of the text, so the copy goes on inheriting it.
  EXPECT_EQ(text.find("NativeStyle"), String::npos) << text;

  std::unique_ptr<TComponent> copy(FormTextToComponent(text, nullptr));
  auto* read = dynamic_cast<TLookAndFeelHolder*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->LookAndFeel()->AssignedValues(), (TcxLookAndFeelValues{lfvKind, lfvSkinName}));
  EXPECT_EQ(read->LookAndFeel()->Kind(), lfStandard);

  // The controller always stores kind and native style, and a skin name only when there is one.
  TcxLookAndFeelController controller(nullptr);
  controller.SetName("Controller");
  const String stored = ComponentToFormText(&controller);
  EXPECT_NE(stored.find("Kind = lfUltraFlat"), String::npos) << stored;
  EXPECT_NE(stored.find("NativeStyle = False"), String::npos) << stored;
  EXPECT_EQ(stored.find("SkinName"), String::npos) << stored;
}

TEST_F(LookAndFeelTest, AControllerWithoutARootDoesNothing) {
  // Start() was not called, so there is no root to write to. The setters have no effect and the
  // getters return the defaults.
  TcxLookAndFeelController controller(nullptr);
  controller.SetKind(lfFlat);
  controller.SetSkinName("Blue");
  EXPECT_EQ(controller.Kind(), lfUltraFlat);
  EXPECT_FALSE(controller.NativeStyle());
  EXPECT_EQ(controller.SkinName(), "");
}

TEST_F(LookAndFeelTest, ASystemColourChangeTellsPrimaryNotifiersFirstAndEveryLookAndFeel) {
  Start();
  std::vector<String> order;
  // The ordinary notifier is made first, so the order checked below cannot come from the order of
  // creation.
  TcxSystemPaletteChangedNotifier ordinary(false), primary(true);
  ordinary.OnPaletteChanged = [&](TObject*) { order.push_back("ordinary"); };
  primary.OnPaletteChanged = [&](TObject*) { order.push_back("primary"); };
  TcxLookAndFeel a(nullptr), b(nullptr);
  b.AttachToMaster(&a);
  // Assigns the value it would inherit anyway, which keeps the root's and a's native style from
  // reaching b.
  b.SetNativeStyle(false);
  std::vector<String> notices;
  a.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues V) {
    EXPECT_EQ(V, TcxLookAndFeelValues{lfvNativeStyle});
    notices.push_back("a");
  };
  b.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues V) {
    // An empty set means that a passed its notice on although none of b's values changed. It gets
    // its own label so that the count below leaves it out.
    notices.push_back(V.Empty() ? "b from a" : "b");
  };
  const INT element = COLOR_BTNFACE;
  const COLORREF colour = GetSysColor(COLOR_BTNFACE);
  // Sets the colour the element already has: the change is announced while the palette stays as it
  // was.
  ASSERT_TRUE(SetSysColors(1, &element, &colour));
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "primary");
  EXPECT_EQ(order[1], "ordinary");
  // a hears its own notice and the root's; b only its own, since it sets the value itself.
  EXPECT_EQ(std::count(notices.begin(), notices.end(), "a"), 2);
  EXPECT_EQ(std::count(notices.begin(), notices.end(), "b"), 1);
}

TEST_F(LookAndFeelTest, RegistryNamesOrderAndLookups) {
  Start();
  auto* first = new TSkinInfo;
  ASSERT_TRUE(Registry()->RegisterPainter("Silver", &kBlue, new TSkinInfo));
  ASSERT_TRUE(Registry()->RegisterPainter("black", &kGreen, new TSkinInfo));
  ASSERT_TRUE(Registry()->RegisterPainter("Blue", &kBlue, first));
  ASSERT_TRUE(Registry()->RegisterPainter("azure", &kGreen, nullptr));
  // A refused registration does not take over the info object, so the test has to delete it.
  auto* refused = new TSkinInfo;
  EXPECT_FALSE(Registry()->RegisterPainter("BLUE", &kGreen, refused));
  EXPECT_FALSE(Registry()->RegisterPainter("", &kGreen, nullptr));
  delete refused;  // still ours
  // Only the refused object is gone so far; the three accepted ones now belong to the registry.
  EXPECT_EQ(gInfosFreed, 1);

  ASSERT_EQ(Registry()->Count(), 4);
  // Sorting ignores case. By character code the capitals would come first, and "Blue" and "Silver"
  // would stand before "azure".
  const char* sorted[] = {"azure", "black", "Blue", "Silver"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Registry()->Names(i), sorted[i]);

  TcxCustomLookAndFeelPainterClass painter = nullptr;
  EXPECT_TRUE(Registry()->FindPainter("bLuE", painter));
  EXPECT_EQ(painter, &kBlue);
  // Preset to a known painter so that a failed lookup which wrote to it would be noticed.
  painter = StandardLookAndFeelPainter();
  EXPECT_FALSE(Registry()->FindPainter("Red", painter));
  EXPECT_FALSE(Registry()->FindPainter("", painter));
  EXPECT_EQ(painter, StandardLookAndFeelPainter()) << "written only when found";

  String name = "x";
  // This painter is registered as both "Silver" and "Blue". "Blue" was added later but sorts
  // first, so its name is returned.
  EXPECT_TRUE(Registry()->NameOfPainter(&kBlue, name));
  EXPECT_EQ(name, "Blue");
  EXPECT_FALSE(Registry()->NameOfPainter(UltraFlatLookAndFeelPainter(), name));
  // Unlike FindPainter, a failed search by painter does write its result: the name is emptied.
  EXPECT_EQ(name, "");
  TObject* info = nullptr;
  EXPECT_TRUE(Registry()->InfoOfPainter(&kBlue, info));
  EXPECT_EQ(info, first) << "the first entry in name order";

  EXPECT_FALSE(Registry()->UnregisterPainter("Red"));
  EXPECT_TRUE(Registry()->UnregisterPainter("BLUE"));
  // The refused object and the one that belonged to "Blue".
  EXPECT_EQ(gInfosFreed, 2);
  EXPECT_EQ(Registry()->Count(), 3);
  // The rest go with the registry.
  PaintersUnitShutdown();
  // "Silver" and "black" each still had an info object and "azure" had none, so two more are
  // freed.
  EXPECT_EQ(gInfosFreed, 4);
  // Started again because TearDown shuts all units down.
  PaintersUnitStartup();
}

TEST_F(LookAndFeelTest, UnregisteringTheRootsSkinReturnsFollowersToTheirKind) {
  Start();
  ASSERT_TRUE(Registry()->RegisterPainter("Blue", &kBlue, new TSkinInfo));
  TcxLookAndFeelController controller(nullptr);
  controller.SetSkinName("Blue");
  TcxLookAndFeel flat(nullptr), office(nullptr);
  flat.SetKind(lfFlat);
  office.AttachToMaster(&flat);
  // Has a kind of its own but no skin name, so the root's skin reaches it through flat and
  // outranks its kind.
  office.SetKind(lfOffice11);
  EXPECT_EQ(flat.ActivePainter(), &kBlue);
  EXPECT_EQ(office.ActivePainter(), &kBlue);
  // Each object chooses again from its own values, so the three end up with three different
  // painters.
  EXPECT_TRUE(Registry()->UnregisterPainter("Blue"));
  EXPECT_EQ(gInfosFreed, 1);
  EXPECT_EQ(flat.ActivePainter(), FlatLookAndFeelPainter());
  EXPECT_EQ(office.ActivePainter(), Office11LookAndFeelPainter());
  EXPECT_EQ(RootLookAndFeel()->ActivePainter(), UltraFlatLookAndFeelPainter());
  // The name stays stored although no painter belongs to it any more.
  EXPECT_EQ(controller.SkinName(), "Blue");
}

TEST_F(LookAndFeelTest, ANameSetBeforeItsSkinIsRegisteredIsTakenAtTheNextRecomputation) {
  Start();
  TcxLookAndFeel lf(nullptr);
  // An unknown name is accepted, and until it is found the kind decides the painter.
  lf.SetSkinName("Green");
  ASSERT_TRUE(Registry()->RegisterPainter("Green", &kGreen, nullptr));
  // Registering a skin does not make existing objects look again; the notification below does.
  EXPECT_EQ(lf.ActivePainter(), UltraFlatLookAndFeelPainter());
  lf.NotifyAllChanged();
  EXPECT_EQ(lf.ActivePainter(), &kGreen);
}

TEST_F(LookAndFeelTest, ListenersLeavingWithTheirMasterDoNotMakeTheWalkOverrun) {
  Start();
  ASSERT_TRUE(Registry()->RegisterPainter("Blue", &kBlue, nullptr));
  // The registry hears them in this order: f0, f1, o2, o3, master; the walk runs last to first,
  // and the master's going takes f0 and f1 with it.
  TcxLookAndFeel master(nullptr), f0(nullptr), f1(nullptr), o2(nullptr), o3(nullptr);
  f0.AttachToMaster(&master);
  f1.AttachToMaster(&master);
  // Assigning the name to each object in turn fixes the order in which they join the registry's
  // listeners.
  for (TcxLookAndFeel* lf : {&f0, &f1, &o2, &o3, &master}) lf->SetSkinName("Blue");
  // f0 and f1 give up their own name and now have the skin only through the master, so they lose
  // it when the master does.
  f0.ClearAssignedValues();
  f1.ClearAssignedValues();
  for (TcxLookAndFeel* lf : {&f0, &f1, &o2, &o3, &master}) ASSERT_EQ(lf->ActivePainter(), &kBlue);
  // The walk starts at index 4, the master, and its turn removes three of the five listeners.
  // Index 3 would then lie outside a list of two, while o2 and o3, now at 0 and 1, still have to
  // be told.
  EXPECT_TRUE(Registry()->UnregisterPainter("Blue"));
  for (TcxLookAndFeel* lf : {&f0, &f1, &o2, &o3, &master}) EXPECT_EQ(lf->ActivePainter(), UltraFlatLookAndFeelPainter());
}

}  // namespace
