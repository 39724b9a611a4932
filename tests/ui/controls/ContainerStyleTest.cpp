// Container styles: lookups through controllers and fallbacks, the state tables, setters that
// forward or do nothing, linking controllers, one change event per update, and what a form
// description keeps of a style.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/gdi/Gdi.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/Container.h"
#include "ui/foundation/graphics/GraphicsUnit.h"

namespace {

using controlstest::ControlsTest;

// A controller whose styles a form description can reach, as the editors' controller publishes them.
class TPublishedStyleController : public TcxStyleController {
  VW_CLASS(TPublishedStyleController, TcxStyleController)
 public:
  explicit TPublishedStyleController(TComponent* AOwner) : TcxStyleController(AOwner) {}
  // These names are the ones a form description uses: a line such as Style.Font.Height reaches the
  // normal style through the first entry.
  static void DeclareProperties(TPropTable& t) {
    t.Add("Style", &TPublishedStyleController::Style, &TPublishedStyleController::SetStyle);
    t.Add("StyleFocused", &TPublishedStyleController::StyleFocused, &TPublishedStyleController::SetStyleFocused);
  }
  TcxContainerStyle* Style() const { return NormalStyle(); }
  // Assign copies the values into the controller's own style object. The controller never takes
  // over the object passed in, so the caller keeps it.
  void SetStyle(TcxContainerStyle* Value) { NormalStyle()->Assign(Value); }
  TcxContainerStyle* StyleFocused() const { return StyleOfState(csiFocused); }
  void SetStyleFocused(TcxContainerStyle* Value) { StyleOfState(csiFocused)->Assign(Value); }
};

// Stands for controls that take their parent's colour by default. The answer of DefaultParentColor
// changes both the disabled style's colour and what a reset does to ParentColor.
class TParentColoredContainer : public TcxContainer {
  VW_CLASS(TParentColoredContainer, TcxContainer)
 public:
  explicit TParentColoredContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
  bool DefaultParentColor() override { return true; }
};

// Tells whether its view info was made.
class TProbeContainer : public TcxContainer {
  VW_CLASS(TProbeContainer, TcxContainer)
 public:
  explicit TProbeContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
  using TcxContainer::MadeViewInfo;
};

// Each test starts with one container on a form and no default controller, so values not set by
// the test come from the styles' built-in fallbacks.
class ContainerStyleTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The container's own rules, without the default controller the editor unit installs.
    SetDefaultStyleController(nullptr);
    // The cursor outlives a test: away from the container, it starts no mouse-leave watch.
    MoveMouse(1000, 700);
    // Made after the default controller was cleared: a container links to the default that is in
    // force when it is constructed.
    form = NewForm(0, 0, 300, 200);
    container = new TcxContainer(form);
    container->SetParent(form);
    container->SetBounds(10, 10, 100, 30);
  }
  void TearDown() override {
    SetDefaultStyleController(nullptr);
    // The container stops any mouse-leave watch before the unit that runs them shuts down.
    delete form;
    ControlsTest::TearDown();
  }
  // Asking for a state style makes it if it does not exist yet. Tests that check whether one
  // exists must call MadeStyleOfState instead.
  TcxContainerStyle* Style(TcxContainerStateStyleIndex Index) { return container->Styles()->StyleOfState(Index); }

  TForm* form = nullptr;
  TcxContainer* container = nullptr;
};

TEST_F(ContainerStyleTest, AFreshStyleAssignsNothingAndFallsBack) {
  TcxContainerStyle* normal = container->NormalStyle();
  EXPECT_TRUE(normal->AssignedValues().Empty());
  EXPECT_EQ(normal->Edges(), cxBordersAll);
  EXPECT_TRUE(normal->HotTrack());
  EXPECT_FALSE(normal->Shadow());
  EXPECT_TRUE(normal->TransparentBorder());
  EXPECT_EQ(normal->BorderColor(), clWindowFrame);
  EXPECT_EQ(normal->StyleController(), nullptr);
  // The window colour, because a plain container is not parent-coloured; a parent-coloured one
  // would fall back differently.
  EXPECT_EQ(normal->Color(), clWindow);
  // The disabled style has fallbacks of its own for border and text, while the focused style's
  // text falls back to the colour of the normal style's font.
  EXPECT_EQ(Style(csiDisabled)->BorderColor(), clBtnShadow);
  EXPECT_EQ(Style(csiDisabled)->TextColor(), clBtnShadow);
  EXPECT_EQ(Style(csiFocused)->TextColor(), normal->Font()->Color());

  const std::pair<TcxLookAndFeelKind, TcxContainerBorderStyle> kinds[] = {
      {lfFlat, cbsFlat}, {lfStandard, cbs3D}, {lfUltraFlat, cbsUltraFlat}, {lfOffice11, cbsOffice11}};
  for (auto [kind, expected] : kinds) {
    // With no border style assigned, BorderStyle is worked out from the look-and-feel kind on each
    // read, so changing the kind is enough to change it.
    normal->LookAndFeel()->SetKind(kind);
    EXPECT_EQ(normal->BorderStyle(), expected) << kind;
  }
  EXPECT_TRUE(normal->AssignedValues().Empty()) << "the look-and-feel's values are its own";
}

TEST_F(ContainerStyleTest, StateStylesMapTheBorderStyleOnlyWithHotTrack) {
  // One row of the mapping: the normal style's border and hot tracking, then the border each state
  // style must report with nothing assigned to it.
  struct Case {
    TcxContainerBorderStyle normal;
    bool hotTrack;
    TcxContainerBorderStyle focused, disabled, hot;
  };
  const Case cases[] = {
      {cbsSingle, true, cbsThick, cbsSingle, cbsThick},  {cbsSingle, false, cbsSingle, cbsSingle, cbsSingle},
      {cbsNone, true, cbsFlat, cbsNone, cbsFlat},        {cbsFlat, true, cbs3D, cbsFlat, cbs3D},
      {cbsUltraFlat, true, cbsUltraFlat, cbsUltraFlat, cbsUltraFlat},
  };
  // With hot tracking, focused and hot step up from the normal border: none to flat, flat to 3D,
  // single to thick, while ultra-flat stays as it is. Disabled keeps the normal border in each
  // row, and without hot tracking the other two do as well. The state styles are read again after
  // each write, so they must follow the normal style and not remember an earlier answer.
  for (const Case& c : cases) {
    container->NormalStyle()->SetBorderStyle(c.normal);
    container->NormalStyle()->SetHotTrack(c.hotTrack);
    EXPECT_EQ(Style(csiFocused)->BorderStyle(), c.focused) << c.normal << c.hotTrack;
    EXPECT_EQ(Style(csiDisabled)->BorderStyle(), c.disabled) << c.normal << c.hotTrack;
    EXPECT_EQ(Style(csiHot)->BorderStyle(), c.hot) << c.normal << c.hotTrack;
  }
}

TEST_F(ContainerStyleTest, StateStylesAndTheViewInfoAreMadeWhenTheStateOrTheLayoutFirstNeedsThem) {
  // As a form made at start that is not shown yet.
  std::unique_ptr<TForm> hidden(new TForm(Application, 0));
  hidden->SetBorderStyle(bsNone);
  hidden->SetBounds(0, 0, 200, 100);
  auto* probe = new TProbeContainer(hidden.get());
  probe->SetParent(hidden.get());
  probe->SetBounds(10, 10, 100, 30);
  // Disabled before anything is laid out, so the first layout needs the disabled style and no
  // other.
  probe->SetEnabled(false);
  // Creates the window handle while the form is still hidden; neither this nor the Pump may cause
  // a layout or make a style.
  probe->HandleNeeded();
  Pump();
  TcxContainerStyles* styles = probe->Styles();
  // MadeStyleOfState returns null for a style not made yet and does not create it, so looking does
  // not disturb what is being tested.
  for (TcxContainerStateStyleIndex state : {csiFocused, csiDisabled, csiHot})
    EXPECT_EQ(styles->MadeStyleOfState(state), nullptr) << state;
  EXPECT_EQ(probe->MadeViewInfo(), nullptr) << "a control never laid out needs no view info";

  hidden->Show();
  Pump();
  // Checked before ViewInfo or ActiveStyle is called, so that it is the layout after Show that
  // accounts for the view info.
  ASSERT_NE(probe->MadeViewInfo(), nullptr);
  EXPECT_EQ(probe->ViewInfo()->ContainerState, cvsDisabled);
  EXPECT_EQ(probe->ActiveStyle(), styles->MadeStyleOfState(csiDisabled));
  EXPECT_NE(styles->MadeStyleOfState(csiDisabled), nullptr);
  EXPECT_EQ(styles->MadeStyleOfState(csiFocused), nullptr);
  EXPECT_EQ(styles->MadeStyleOfState(csiHot), nullptr);
}

TEST_F(ContainerStyleTest, AStateStyleMadeLateIsAsOneMadeEarly) {
  // Has no parent and none of its state styles is asked for until the comparison loop, after the
  // normal style has been set.
  auto* late = new TcxContainer(form);
  const TcxContainerStateStyleIndex states[] = {csiFocused, csiDisabled, csiHot};
  // The container's state styles are asked for before the normal style is set, the other's after.
  for (TcxContainerStateStyleIndex state : states) Style(state);
  // Both containers get the same six values, so any later difference can come only from when their
  // state styles were made.
  for (TcxContainer* c : {container, late}) {
    TcxContainerStyle* normal = c->NormalStyle();
    normal->SetBorderStyle(cbsSingle);
    normal->SetBorderColor(clGreen);
    normal->SetColor(clRed);
    normal->SetTextColor(clBlue);
    normal->SetEdges({bLeft, bBottom});
    normal->SetShadow(true);
  }
  for (TcxContainerStateStyleIndex state : states) {
    TcxContainerStyle* early = Style(state);
    TcxContainerStyle* made = late->Styles()->StyleOfState(state);
    EXPECT_EQ(made->BorderStyle(), early->BorderStyle()) << state;
    EXPECT_EQ(made->BorderColor(), early->BorderColor()) << state;
    EXPECT_EQ(made->Color(), early->Color()) << state;
    EXPECT_EQ(made->TextColor(), early->TextColor()) << state;
    EXPECT_EQ(made->Edges(), early->Edges()) << state;
    EXPECT_EQ(made->Shadow(), early->Shadow()) << state;
    // The late style must look the values up in the normal style, not take copies: had it copied
    // them, they would show as assigned.
    EXPECT_TRUE(made->AssignedValues().Empty()) << state;
  }

  // A state style made late announces its changes as one made with the others does.
  TcxContainerStyles own(nullptr, ContainerStyleClassOf<TcxContainerStyle>());
  std::vector<TObject*> changed;
  // Set before any state style exists here. HotStyle is made by the next line and must still pick
  // the handler up.
  own.SetChangeHandler([&](TObject* Sender) { changed.push_back(Sender); });
  own.HotStyle()->SetBorderColor(clRed);
  own.NormalStyle()->SetColor(clRed);
  // Compares senders, order and number at once. Changing the normal style reports the normal style
  // alone, although the hot style draws values from it.
  EXPECT_EQ(changed, (std::vector<TObject*>{own.HotStyle(), own.NormalStyle()}));
  // The disabled style is first made after the handler is gone, so it must not hold on to the old
  // one; the list stays at two entries.
  own.SetChangeHandler(nullptr);
  own.DisabledStyle()->SetBorderColor(clRed);
  EXPECT_EQ(changed.size(), 2u);
}

TEST_F(ContainerStyleTest, StateValuesStayInTheirStateAndRootValuesGoToTheNormalStyle) {
  // Border colour belongs to each state: the focused value reaches neither the normal style nor,
  // through it, the hot one.
  Style(csiFocused)->SetBorderColor(clRed);
  EXPECT_EQ(Style(csiFocused)->BorderColor(), clRed);
  EXPECT_EQ(container->NormalStyle()->BorderColor(), clWindowFrame);
  EXPECT_EQ(Style(csiHot)->BorderColor(), clWindowFrame);

  // Shadow and edges have one value for all states. Writing them on a state style forwards to the
  // normal style, which records the assignment; the state style's own set stays empty.
  Style(csiFocused)->SetShadow(true);
  EXPECT_TRUE(container->NormalStyle()->Shadow());
  EXPECT_TRUE(container->NormalStyle()->AssignedValues().Contains(csvShadow));
  EXPECT_FALSE(Style(csiFocused)->AssignedValues().Contains(csvShadow));
  Style(csiHot)->SetEdges({bLeft});
  EXPECT_EQ(container->NormalStyle()->Edges(), TcxBorders{bLeft});
  EXPECT_EQ(Style(csiDisabled)->Edges(), TcxBorders{bLeft});

  // An assigned value written again unchanged announces nothing.
  int events = 0;
  container->NormalStyle()->OnChanged = [&](TObject*) { ++events; };
  container->NormalStyle()->SetShadow(true);
  // The current colour is a fallback. Writing it pins it as an assigned value, which counts as a
  // change even though the colour looks the same; the second write finds it assigned and equal, so
  // it is silent.
  container->NormalStyle()->SetTextColor(container->NormalStyle()->TextColor());
  EXPECT_EQ(events, 1) << "TextColor was not assigned yet: writing its current value assigns it";
  container->NormalStyle()->SetTextColor(container->NormalStyle()->TextColor());
  EXPECT_EQ(events, 1);
}

TEST_F(ContainerStyleTest, DisabledColourFollowsTheDefaultParentColour) {
  EXPECT_EQ(Style(csiDisabled)->Color(), clBtnFace);
  auto* colored = new TParentColoredContainer(form);
  colored->SetParent(form);
  colored->NormalStyle()->SetColor(clYellow);
  // For a parent-coloured container the disabled style takes the normal style's colour, yellow,
  // and not the button face that a plain container shows when disabled.
  EXPECT_EQ(colored->Styles()->DisabledStyle()->Color(), clYellow);
  // Without a container a style counts as parent-coloured too.
  TcxContainerStyles loose(nullptr, ContainerStyleClassOf<TcxContainerStyle>());
  EXPECT_EQ(loose.NormalStyle()->Color(), clBtnFace);
  EXPECT_EQ(loose.DisabledStyle()->Color(), clBtnFace);
}

TEST_F(ContainerStyleTest, ControllersSupplyUnassignedValuesAndRefuseCycles) {
  TcxStyleController a(nullptr), b(nullptr);
  a.NormalStyle()->SetStyleController(&b);
  EXPECT_EQ(a.NormalStyle()->StyleController(), &b);
  // The first link made a follow b. Letting b follow a would make a lookup of an unassigned value
  // run round for ever, so the link is dropped and b keeps no controller.
  b.NormalStyle()->SetStyleController(&a);
  EXPECT_EQ(b.NormalStyle()->StyleController(), nullptr) << "the link that closes a cycle is refused";
  // Only the normal style of a registers with b. The refused link must leave no listener behind on
  // a.
  EXPECT_EQ(b.ListenerCount(), 1);
  EXPECT_EQ(a.ListenerCount(), 0);

  // A container linked to A sees B's values through A.
  container->NormalStyle()->SetStyleController(&a);
  b.NormalStyle()->SetBorderColor(clLime);
  // Lookups keep to their state along the chain: the container's focused style asks for the
  // focused style of a, then of b, and finds aqua there.
  b.StyleOfState(csiFocused)->SetColor(clAqua);
  EXPECT_EQ(container->NormalStyle()->BorderColor(), clLime);
  EXPECT_EQ(Style(csiFocused)->Color(), clAqua);
  // IsValueAssigned looks through the controllers too, whereas AssignedValues holds only what was
  // set on this very style. Code that decides what to store needs the second.
  EXPECT_TRUE(container->NormalStyle()->IsValueAssigned(csvBorderColor));
  EXPECT_FALSE(container->NormalStyle()->AssignedValues().Contains(csvBorderColor));
  a.NormalStyle()->SetBorderColor(clMaroon);
  EXPECT_EQ(container->NormalStyle()->BorderColor(), clMaroon) << "the nearer controller first";

  // A change in a controller reaches the container's style.
  int changes = 0;
  // This replaces the container's own handler, so the container hears nothing of its style until
  // the handler is put back at the end.
  container->NormalStyle()->OnChanged = [&](TObject*) { ++changes; };
  a.NormalStyle()->SetShadow(true);
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(container->NormalStyle()->Shadow());
  // The counter is destroyed before the controllers, which were declared earlier. Restoring the
  // container's handler keeps the controllers' destruction from calling one that refers to a dead
  // local.
  container->NormalStyle()->OnChanged = [this](TObject* s) { container->ContainerStyleChanged(s); };
}

TEST_F(ContainerStyleTest, TheDefaultControllerIsNeitherShownNorStoredAndAFreedControllerLetsGo) {
  auto defaults = std::make_unique<TcxStyleController>(nullptr);
  SetDefaultStyleController(defaults.get());
  defaults->NormalStyle()->SetBorderColor(clNavy);
  EXPECT_EQ(defaults->NormalStyle()->StyleController(), nullptr) << "the default controller's styles follow none";
  // The fixture's container already existed when the default was set and has not become a
  // listener; the default reaches styles made afterwards.
  EXPECT_EQ(defaults->ListenerCount(), 0);

  auto* fresh = new TcxContainer(form);
  // StyleController reports only a link made explicitly, while ActiveStyleController gives the one
  // in effect. Storing the first keeps the application-wide default out of form descriptions.
  EXPECT_EQ(fresh->NormalStyle()->StyleController(), nullptr);
  EXPECT_EQ(fresh->NormalStyle()->ActiveStyleController(), defaults.get());
  EXPECT_EQ(fresh->NormalStyle()->BorderColor(), clNavy);
  String text = ComponentToFormText(fresh);
  EXPECT_EQ(text.find("StyleController"), String::npos) << text;

  {
    TcxStyleController other(nullptr);
    fresh->NormalStyle()->SetStyleController(&other);
    EXPECT_EQ(fresh->NormalStyle()->StyleController(), &other);
    // The new link moved the fresh container's style from the default to the other controller, so
    // the default has one listener left: the other controller's normal style.
    ASSERT_EQ(defaults->ListenerCount(), 1);
    EXPECT_EQ(defaults->Listener(0), other.NormalStyle()) << "other controllers follow the default one too";
  }
  EXPECT_EQ(fresh->NormalStyle()->ActiveStyleController(), defaults.get()) << "a freed controller hands back to the default";
  // Deleting the container must also take its style off the default's listener list, or the
  // default would later notify a freed object.
  delete fresh;
  EXPECT_EQ(defaults->ListenerCount(), 0);
  // The default is dropped while the controller is still alive; its owner frees it at the end of
  // this scope.
  SetDefaultStyleController(nullptr);
}

TEST_F(ContainerStyleTest, ChangesInsideAnUpdateRaiseOneEvent) {
  TcxContainerStyle* normal = container->NormalStyle();
  int events = 0;
  normal->OnChanged = [&](TObject*) { ++events; };
  normal->HoldChanges();
  // Ten different colours, so each write is a real change and would raise an event of its own
  // outside the hold.
  for (int i = 0; i < 10; ++i) normal->SetBorderColor(static_cast<TColor>(i + 1));
  EXPECT_EQ(events, 0);
  normal->ReleaseChanges();
  EXPECT_EQ(events, 1);

  // Holds nest and are counted. The first release leaves one hold in force, so the pending change
  // is announced only by the second.
  normal->HoldChanges();
  normal->HoldChanges();
  normal->SetColor(clRed);
  normal->ReleaseChanges();
  EXPECT_EQ(events, 1);
  normal->ReleaseChanges();
  EXPECT_EQ(events, 2);
  normal->ReleaseChanges();
  EXPECT_EQ(events, 2) << "an extra release neither goes below zero nor fires";
}

TEST_F(ContainerStyleTest, ResettingForgetsEverythingSetAndGivesTheParentItsSayAgain) {
  TcxContainerStyle* normal = container->NormalStyle();
  normal->SetBorderColor(clRed);
  normal->SetShadow(true);
  normal->Font()->SetSize(20);
  normal->LookAndFeel()->SetKind(lfFlat);
  Style(csiFocused)->SetColor(clAqua);
  // Set away from what a plain container has by default, so that the reset has something to undo.
  container->SetParentColor(true);
  int events = 0;
  normal->OnChanged = [&](TObject*) { ++events; };

  // A state style only forgets its own values.
  Style(csiFocused)->ResetToDefaults();
  EXPECT_TRUE(Style(csiFocused)->AssignedValues().Empty());
  EXPECT_FALSE(normal->AssignedValues().Empty());

  normal->ResetToDefaults();
  EXPECT_EQ(events, 1) << "one event for the whole reset";
  EXPECT_TRUE(normal->AssignedValues().Empty());
  EXPECT_FALSE(normal->Shadow());
  EXPECT_TRUE(normal->LookAndFeel()->AssignedValues().Empty());
  // The reset sets ParentColor to the kind's default, false for a plain container, and hands the
  // font back to the parent. The parent-coloured container below goes the other way, from false to
  // true.
  EXPECT_FALSE(container->ParentColor());
  EXPECT_TRUE(container->ParentFont());

  auto* colored = new TParentColoredContainer(form);
  colored->SetParent(form);
  colored->SetParentColor(false);
  colored->NormalStyle()->ResetToDefaults();
  EXPECT_TRUE(colored->ParentColor()) << "a parent-coloured kind takes the parent's colour again";

  // A style on its way out announces nothing, not even the look its controller took with it
  // (which a live style hears of when it leaves the controller).
  TcxStyleController controller(nullptr);
  controller.NormalStyle()->LookAndFeel()->SetKind(lfOffice11);
  int heard = 0;
  // The first round unlinks a live style, which loses the controller's look and must report it.
  // The second destroys the styles while still linked; the same loss must then stay silent.
  for (bool destroy : {false, true}) {
    auto styles = std::make_unique<TcxContainerStyles>(nullptr, ContainerStyleClassOf<TcxContainerStyle>());
    styles->NormalStyle()->SetStyleController(&controller);
    ASSERT_EQ(styles->NormalStyle()->LookAndFeel()->Kind(), lfOffice11);
    heard = 0;
    // The handler is set after the link is made, so the events of taking on the controller's look
    // are not counted.
    styles->SetChangeHandler([&](TObject*) { ++heard; });
    if (destroy)
      styles.reset();
    else
      styles->NormalStyle()->SetStyleController(nullptr);
    EXPECT_EQ(heard > 0, !destroy);
  }
}

TEST_F(ContainerStyleTest, AssigningAStateStyleCopiesOnlyItsOwnValues) {
  TcxStyleController source(nullptr);
  TcxContainerStyle* from = source.NormalStyle();
  from->SetColor(clRed);
  from->SetBorderStyle(cbsThick);
  from->Font()->SetHeight(-30);
  container->NormalStyle()->Font()->SetHeight(-12);
  int before = container->NormalStyle()->Font()->Height();
  // The source is a normal style with a font set. The focused style takes the colour and border
  // but not the font, which belongs to the normal style; unlike a direct write of Shadow, the copy
  // does not forward it there.
  container->Styles()->AssignFocusedStyle(from);
  EXPECT_EQ(Style(csiFocused)->Color(), clRed);
  EXPECT_EQ(Style(csiFocused)->BorderStyle(), cbsThick);
  EXPECT_FALSE(Style(csiFocused)->AssignedValues().Contains(csvFont));
  EXPECT_EQ(container->NormalStyle()->Font()->Height(), before) << "the normal style's font is not touched";

  // The normal style takes everything, font and look-and-feel included.
  from->LookAndFeel()->SetKind(lfFlat);
  container->Styles()->AssignNormalStyle(from);
  EXPECT_EQ(container->NormalStyle()->Font()->Height(), -30);
  // Equal sets mean that what was unassigned in the source is unassigned here as well, not merely
  // equal in value.
  EXPECT_EQ(container->NormalStyle()->AssignedValues(), from->AssignedValues());
  EXPECT_EQ(container->NormalStyle()->LookAndFeel()->Kind(), lfFlat);
}

TEST_F(ContainerStyleTest, FontAssignedSurvivesAFormDescription) {
  // Reading a description creates the component from the class name in the text, so the class must
  // be registered first.
  RegisterClassesOf<TPublishedStyleController>();
  TPublishedStyleController controller(nullptr);
  controller.SetName("Controller");
  TFont defaults;
  // Setting a font marks it as assigned even when it is only a default one. The text carries that
  // mark as IsFontAssigned, so it survives without depending on the font's values.
  controller.NormalStyle()->SetFont(&defaults);
  ASSERT_TRUE(controller.NormalStyle()->AssignedValues().Contains(csvFont));
  controller.StyleOfState(csiFocused)->SetBorderColor(clRed);
  String text = ComponentToFormText(&controller);
  EXPECT_NE(text.find("IsFontAssigned = True"), String::npos) << text;
  EXPECT_NE(text.find("PixelsPerInch = 96"), String::npos) << text;
  EXPECT_EQ(text.find("Shadow"), String::npos) << "unassigned values are not stored\n" << text;

  std::unique_ptr<TComponent> copy(FormTextToComponent(text, nullptr));
  auto* read = dynamic_cast<TPublishedStyleController*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->NormalStyle()->AssignedValues().Contains(csvFont));
  EXPECT_EQ(read->StyleOfState(csiFocused)->BorderColor(), clRed);
  // Of the two styles only the normal one had a font assigned; reading must not spread the mark to
  // the state style.
  EXPECT_FALSE(read->StyleOfState(csiFocused)->AssignedValues().Contains(csvFont));
}

TEST_F(ContainerStyleTest, AssignedFontHeightsFollowTheScreenResolution) {
  RegisterClassesOf<TPublishedStyleController>();
  platform::SetScreenPixelsPerInch(120);
  // The unit's startup is run again so that it works with the new resolution.
  GraphicsUnitStartup();
  const String text =
      "object C: TPublishedStyleController\r\n"
      "  Style.Font.Height = -12\r\n"
      "  Style.IsFontAssigned = True\r\n"
      "  PixelsPerInch = 96\r\n"
      "end\r\n";
  std::unique_ptr<TComponent> read(FormTextToComponent(text, nullptr));
  auto* controller = static_cast<TPublishedStyleController*>(read.get());
  // The description was written at 96 pixels per inch and is read at 120: -12 * 120 / 96 = -15.
  EXPECT_EQ(controller->NormalStyle()->Font()->Height(), -15);
  // Scaling the font leaves the recorded resolution as it was read.
  EXPECT_EQ(controller->StoredPixelsPerInch(), 96);

  const String unassigned =
      "object C: TPublishedStyleController\r\n"
      "  StyleFocused.BorderColor = clRed\r\n"
      "  PixelsPerInch = 96\r\n"
      "end\r\n";
  std::unique_ptr<TComponent> plain(FormTextToComponent(unassigned, nullptr));
  // No font is assigned in this text, so nothing is scaled: the height is that of a fresh font at
  // the current resolution. Scaling it as well would enlarge a font that already fits the screen.
  EXPECT_EQ(static_cast<TPublishedStyleController*>(plain.get())->NormalStyle()->Font()->Height(), TFont().Height());
  // The resolution is a process-wide setting, so it is put back, and the unit started again, for
  // the tests that follow.
  platform::SetScreenPixelsPerInch(96);
  GraphicsUnitStartup();
}

TEST_F(ContainerStyleTest, NamesOfStyleValues) {
  TcxContainerStyle* normal = container->NormalStyle();
  String name = "x";
  // An unknown value number returns false and empties the name, so the text that was in it does
  // not linger.
  EXPECT_FALSE(normal->StyleValueTitle(10, name));
  EXPECT_TRUE(name.empty());
  TcxContainerStyleValue value = 42;
  // Names are matched without regard to case. A name that is not found returns false and, unlike
  // the title lookup, leaves the caller's value untouched.
  EXPECT_TRUE(normal->FindStyleValue("textcolor", value));
  EXPECT_EQ(value, csvTextColor);
  value = 42;
  EXPECT_FALSE(normal->FindStyleValue("ButtonStyle", value));
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(normal->IsPublishedInStateStyles("LookAndFeel"));
  EXPECT_FALSE(normal->IsPublishedInStateStyles("Shadow"));
  EXPECT_TRUE(normal->IsPublishedInStateStyles("Color"));
  // Only the names known to belong to the normal style are held back; any other name, even one no
  // style has, counts as published.
  EXPECT_TRUE(normal->IsPublishedInStateStyles("Anything"));
}

}  // namespace
