/*
 * Checks that components survive the trip between live objects, the stored binary form and the
 * text description, and that bad input ends in an exception. The panels and forms defined here
 * declare their properties and children, and most tests feed one shared description to the reader,
 * then look at fields, at a log of Loaded calls or at the text written back. The fixture registers
 * the form and panel classes and points a global log at its own vector while a test runs.
 * Descriptions embedded as program resources stay registered for the rest of the process, so their
 * data has static lifetime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>

#include "platform/classes/Collection.h"
#include "platform/classes/FormBinding.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/Strings.h"
#include "platform/system/Resources.h"
#include "tests/support/Artifacts.h"

// A small control family, as the component library builds its own: panels nest inside panels,
// carry a string list, a collection, a sub-object, a binary blob and a defined property.

VW_ENUM(TTestAlign, taNone, taTop, taBottom, taClient)
VW_ENUM(TTestOption, toBold, toItalic, toUnderline)
using TTestOptions = TSet<TTestOption>;

namespace {

// Points at the running test's log between SetUp and TearDown and is null otherwise, so the Loaded
// overrides test it before they push.
std::vector<String>* gLog = nullptr;

// Must know the same pairs as PanelIdentToColor, or a name written out could not be read back.
// False means the value has no name. A named value is written by name however it was read: Inner's
// `Color = 255` comes back as `Color = clRed`.
bool PanelColorToIdent(std::int64_t v, String& ident) {
  if (v == 0xFF) ident = "clRed";
  else if (v == 0x800000) ident = "clNavy";
  else return false;
  return true;
}

// Matches names without regard to case and leaves v untouched when it returns false.
bool PanelIdentToColor(const String& ident, std::int64_t& v) {
  if (SameText(ident, "clRed")) v = 0xFF;
  else if (SameText(ident, "clNavy")) v = 0x800000;
  else return false;
  return true;
}

}  // namespace

class TTestFont : public TPersistent {
  VW_CLASS(TTestFont, TPersistent)
 public:
  // Declared without a default, so even an untouched font is written with `Font.Name = 'Tahoma'`,
  // which the expected texts below contain. FSize has a default and stays out while it is 9.
  String FName = "Tahoma";
  int FSize = 9;
  static void DeclareProperties(TPropTable& t) {
    t.Add("Name", &TTestFont::FName);
    t.Add("Size", &TTestFont::FSize).SetDefault(9);
  }
};

// The item class of a panel's Columns. An item whose Width is missing from the description keeps
// the 64 set here, as the 'Input' column in kForm does.
class TTestColumn : public TCollectionItem {
  VW_CLASS(TTestColumn, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  int FWidth = 64;
  String FTitle;
  static void DeclareProperties(TPropTable& t) {
    t.Add("Title", &TTestColumn::FTitle);
    t.Add("Width", &TTestColumn::FWidth).SetDefault(64);
  }
};

class TTestPanel : public TComponent {
  VW_CLASS(TTestPanel, TComponent)
 public:
  // FColumns is given its owner and the item class, which is how reading an `item` block knows to
  // make a TTestColumn.
  explicit TTestPanel(TComponent* AOwner) : TComponent(AOwner), FColumns(this, ClassOf<TTestColumn>()) {
    // Records whether csLoading was already set while the constructor ran. The flag is gone once
    // reading has ended, so it has to be caught here.
    ConstructedLoading = HasState(csLoading);
  }
  // Unlinks the panel from both sides without deleting its children, which belong to their Owner
  // and not to their parent panel. Each call in the loop makes the last child erase itself from
  // FChildren, so the list shrinks until the loop ends. Without this, children that live longer
  // would keep a dangling FParentPanel.
  ~TTestPanel() override {
    SetParentPanel(nullptr);
    while (!FChildren.empty()) FChildren.back()->SetParentPanel(nullptr);
  }

  // The order of the calls is the order in which the expected texts list the properties and in
  // which GetPropList returns them, so moving a line here changes test results.
  static void DeclareProperties(TPropTable& t) {
    t.Add("Align", &TTestPanel::FAlign).SetDefault(taNone);
    t.Add("Caption", &TTestPanel::FCaption);
    // The default equals FColor's initial value, as a default must: a property at its default is
    // not written, and a reader relies on the constructor to supply it.
    t.Add("Color", &TTestPanel::FColor).SetDefault(0x800000).Idents(PanelColorToIdent, PanelIdentToColor);
    t.Add("Options", &TTestPanel::FOptions).SetDefault(TTestOptions{});
    t.Add("Ratio", &TTestPanel::FRatio);
    t.Add("Visible", &TTestPanel::FVisible).SetDefault(true);
    t.Add("Value", &TTestPanel::FValue);
    t.Add("Mark", &TTestPanel::FMark).SetDefault(0);
    // Read-only means that the font object cannot be replaced, not that it is fixed: `Font.Size =
    // 12` still reaches into the object that FontPtr returns. Lines and Columns work the same way.
    t.AddReadOnly("Font", &TTestPanel::FontPtr);
    t.AddReadOnly("Lines", &TTestPanel::LinesPtr);
    t.AddReadOnly("Columns", &TTestPanel::ColumnsPtr);
    // Has a setter, unlike the plain fields, so that a reference bound by the reader also asks for
    // the notice that clears it.
    t.Add("Buddy", &TTestPanel::FBuddy, &TTestPanel::SetBuddy);
    t.Add("OnClick", &TTestPanel::FOnClick);
  }

  TTestPanel* ParentPanel() const { return FParentPanel; }
  // Keeps FParentPanel and the parent's FChildren in step, and is the one place that changes
  // either. A null p just detaches the panel. Setting the same parent again moves the panel to the
  // end of the list, and with it its place in the written text.
  void SetParentPanel(TTestPanel* p) {
    if (FParentPanel) std::erase(FParentPanel->FChildren, this);
    FParentPanel = p;
    if (p) p->FChildren.push_back(this);
  }
  void SetBuddy(TTestPanel* v) {
    FBuddy = v;
    // Asks v to tell this panel when it is destroyed; Notification then clears FBuddy, which would
    // otherwise dangle.
    if (v) v->FreeNotification(this);
  }
  // The getter is const but hands out a mutable object, because streaming changes the panel's own
  // font in place. LinesPtr and ColumnsPtr do the same.
  TTestFont* FontPtr() const { return const_cast<TTestFont*>(&FFont); }
  TStringList* LinesPtr() const { return const_cast<TStringList*>(&FLines); }
  TOwnedCollection* ColumnsPtr() const { return const_cast<TOwnedCollection*>(&FColumns); }

  // Decides who writes a panel. TTestForm::GetChildren passes over panels that have a parent, and
  // that parent reports them instead, so a nested panel is written once, inside its parent's
  // block.
  bool HasParent() override { return FParentPanel != nullptr; }
  TComponent* GetParentComponent() override { return FParentPanel; }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (TTestPanel* c : FChildren)
      if (c->Owner() == Root) Proc(c);
  }
  void ReadState(TReader* Reader) override {
    // Runs before the base reads the panel's contents, so the parent is known by then. Under the
    // form itself the cast gives null and the parent panel stays as it was. For a component that
    // already exists, such as Moved in the dialog test, this is the step that moves it under its
    // new parent.
    if (auto* p = dynamic_cast<TTestPanel*>(Reader->Parent())) SetParentPanel(p);
    TComponent::ReadState(Reader);
  }

  TTestAlign FAlign = taNone;
  String FCaption;
  std::int32_t FColor = 0x800000;
  TTestOptions FOptions;
  double FRatio = 0;
  bool FVisible = true;
  Variant FValue;
  char FMark = 0;
  TTestFont FFont;
  TStringList FLines;
  TOwnedCollection FColumns;
  TTestPanel* FBuddy = nullptr;
  TNotifyEvent FOnClick;
  // Streamed as raw bytes through DefineProperties, as it is not among the declared properties.
  std::vector<std::uint8_t> FData;
  int FSecret = 0;
  bool ConstructedLoading = false;
  String BuddyAtLoaded;

 protected:
  void Loaded() override {
    TComponent::Loaded();
    // Kept as a name taken at this moment, so a test can tell that the reference was bound before
    // Loaded ran and not merely by the end of the read.
    BuddyAtLoaded = FBuddy ? FBuddy->Name() : "(none)";
    if (gLog) gLog->push_back("Loaded " + Name());
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Checks the identity of the component, since notices about other components arrive here as
    // well.
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }
  // Streams the two values that have no declared property. The last argument of each call says
  // whether there is anything to write: with an ancestor, when the value differs from the
  // ancestor's; without one, when Secret is not 0 or Data is not empty. The ancestor is cast
  // unchecked, so it has to be a TTestPanel.
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty(
        "Secret", [this](TReader* r) { FSecret = r->ReadInteger(); },
        [this](TWriter* w) { w->WriteInteger(FSecret); },
        FSecret != (Filer->Ancestor() ? static_cast<TTestPanel*>(Filer->Ancestor())->FSecret : 0));
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream* s) {
          // Sized from the stream first, because ReadBuffer fills existing storage and does not
          // grow the vector.
          FData.resize(static_cast<std::size_t>(s->Size()));
          s->ReadBuffer(FData.data(), static_cast<std::int32_t>(FData.size()));
        },
        [this](TStream* s) { s->WriteBuffer(FData.data(), static_cast<std::int32_t>(FData.size())); },
        Filer->Ancestor() ? FData != static_cast<TTestPanel*>(Filer->Ancestor())->FData : !FData.empty());
  }

 private:
  TTestPanel* FParentPanel = nullptr;
  std::vector<TTestPanel*> FChildren;
};

class TTestForm : public TComponent {
  VW_CLASS(TTestForm, TComponent)
 public:
  explicit TTestForm(TComponent* AOwner) : TComponent(AOwner) {
    // A description names handlers as text, and these registrations are what `OnClick =
    // PanelClick` is looked up in. Being done in the constructor, they exist before the reader
    // fills the form.
    formbinding::RegisterMember(*this, "PanelClick", &TTestForm::PanelClick);
    formbinding::RegisterMember(*this, "PanelKey", &TTestForm::PanelKey);
  }
  static void DeclareProperties(TPropTable& t) { t.Add("Caption", &TTestForm::FCaption); }
  void PanelClick(TObject* Sender) { Clicked = Sender; }
  // Registered but with a second parameter that a TNotifyEvent does not have, so that assigning it
  // to OnClick must fail with "Invalid property value".
  void PanelKey(TObject*, char&) {}
  // Reports the top level only. A component with a parent is reported by that parent, and would be
  // written twice if it were passed on here too.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent() && Components(i)->Owner() == Root) Proc(Components(i));
  }

  String FCaption;
  TObject* Clicked = nullptr;

 protected:
  void Loaded() override {
    TComponent::Loaded();
    if (gLog) gLog->push_back("Loaded " + Name());
  }
};

// A dialog family: the base's description, a class between with none, and the dialog's own, which
// builds on the base's.
class TTestDialogBase : public TTestForm {
  VW_CLASS(TTestDialogBase, TTestForm)
 public:
  using TTestForm::TTestForm;
};
// Has no embedded description of its own, so the search for TTestDialog's ancestor has to go on
// past it to TTestDialogBase.
class TTestDialogMiddle : public TTestDialogBase {
  VW_CLASS(TTestDialogMiddle, TTestDialogBase)
 public:
  using TTestDialogBase::TTestDialogBase;
};
class TTestDialog : public TTestDialogMiddle {
  VW_CLASS(TTestDialog, TTestDialogMiddle)
 public:
  using TTestDialogMiddle::TTestDialogMiddle;
};
// Its description says `inherited`, but no class above it has one. Not a TTestForm: another test
// embeds a description of that class, for the rest of the process.
class TTestLoneDialog : public TComponent {
  VW_CLASS(TTestLoneDialog, TComponent)
 public:
  using TComponent::TComponent;
};

namespace {

class FormStreamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Classes named in a description are looked up in the registry when the reader has to create
    // them. The dialog classes are not registered, as their tests read into an instance that
    // already exists.
    RegisterClasses({ClassOf<TTestForm>(), ClassOf<TTestPanel>()});
    gLog = &Log;
  }
  void TearDown() override {
    UnRegisterClasses({ClassOf<TTestForm>(), ClassOf<TTestPanel>()});
    // Log goes away with the fixture, so the global pointer must not outlive the test.
    gLog = nullptr;
  }
  std::vector<String> Log;
};

// The shared sample holds one property of each kind the panel supports. In Caption a doubled quote
// stands for one quote and #13#10 adds a line break between two quoted pieces. Outer names Inner
// before Inner has been read, and Inner names Outer through the form's name. Left and Top are not
// declared by the panel and end up in DesignInfo.
const char* kForm =
    "object MainForm: TTestForm\r\n"
    "  Caption = '\xE4\xB8\xBB\xE7\x95\x8C\xE9\x9D\xA2 ''wall'''#13#10'next'\r\n"
    "  object Outer: TTestPanel\r\n"
    "    Align = taTop\r\n"
    "    Buddy = Inner\r\n"
    "    Caption = 'Outer'\r\n"
    "    Color = clRed\r\n"
    "    Options = [toBold, toUnderline]\r\n"
    "    Ratio = 0.25\r\n"
    "    Visible = False\r\n"
    "    Value = 12345678901\r\n"
    "    Mark = '*'\r\n"
    "    Font.Name = 'SimSun'\r\n"
    "    Font.Size = 12\r\n"
    "    Lines.Strings = (\r\n"
    "      'one'\r\n"
    "      ''\r\n"
    "      'three')\r\n"
    "    Columns = <\r\n"
    "      item\r\n"
    "        Title = 'Input'\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Title = 'Output'\r\n"
    "        Width = 120\r\n"
    "      end>\r\n"
    "    OnClick = PanelClick\r\n"
    "    Left = 10\r\n"
    "    Top = 20\r\n"
    "    Secret = 42\r\n"
    "    Data = {\r\n"
    "      00FF7F80}\r\n"
    "    object Inner: TTestPanel\r\n"
    "      Buddy = MainForm.Outer\r\n"
    "      Color = 255\r\n"
    "      Options = []\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

TEST_F(FormStreamingTest, ReadsEveryKindOfValueFromAFormDescription) {
  std::unique_ptr<TComponent> root(FormTextToComponent(kForm, nullptr));
  auto* form = dynamic_cast<TTestForm*>(root.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Name(), "MainForm");
  EXPECT_EQ(form->FCaption, "\xE4\xB8\xBB\xE7\x95\x8C\xE9\x9D\xA2 'wall'\r\nnext");
  // The lower-case name is deliberate: components are found without regard to case.
  auto* outer = dynamic_cast<TTestPanel*>(form->FindComponent("outer"));
  auto* inner = dynamic_cast<TTestPanel*>(form->FindComponent("Inner"));
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(inner->Owner(), form);
  EXPECT_EQ(inner->ParentPanel(), outer);
  EXPECT_EQ(outer->FAlign, taTop);
  EXPECT_EQ(outer->FColor, 0xFF);
  EXPECT_EQ(inner->FColor, 0xFF);
  EXPECT_EQ(outer->FOptions, (TTestOptions{toBold, toUnderline}));
  EXPECT_TRUE(inner->FOptions.Empty());
  EXPECT_DOUBLE_EQ(outer->FRatio, 0.25);
  EXPECT_FALSE(outer->FVisible);
  // 12345678901 does not fit in 32 bits, so the value has to arrive as a 64-bit integer.
  EXPECT_EQ(VarType(outer->FValue), varInt64);
  EXPECT_EQ(outer->FValue.AsInt64(), 12345678901LL);
  EXPECT_EQ(outer->FMark, '*');
  EXPECT_EQ(inner->FMark, 0);
  EXPECT_EQ(outer->FFont.FName, "SimSun");
  EXPECT_EQ(outer->FFont.FSize, 12);
  ASSERT_EQ(outer->FLines.Count(), 3);
  // An empty line in the middle of the list must survive, not be skipped.
  EXPECT_EQ(outer->FLines.Strings(1), "");
  EXPECT_EQ(outer->FLines.Strings(2), "three");
  ASSERT_EQ(outer->FColumns.Count(), 2);
  EXPECT_EQ(static_cast<TTestColumn*>(outer->FColumns[0])->FWidth, 64);
  EXPECT_EQ(static_cast<TTestColumn*>(outer->FColumns[1])->FTitle, "Output");
  EXPECT_EQ(static_cast<TTestColumn*>(outer->FColumns[1])->FWidth, 120);
  // Left is packed into the low 16 bits and Top into the high ones: 10 + 20 * 65536 = 1310730.
  EXPECT_EQ(outer->DesignInfo(), 10 | (20 << 16));
  EXPECT_EQ(outer->FSecret, 42);
  EXPECT_EQ(outer->FData, (std::vector<std::uint8_t>{0x00, 0xFF, 0x7F, 0x80}));
  EXPECT_EQ(outer->FBuddy, inner);
  EXPECT_EQ(inner->FBuddy, outer);
  ASSERT_TRUE(outer->FOnClick);
  // Calls through the event to show that it is bound to this form's own PanelClick, which stores
  // the sender.
  outer->FOnClick(outer);
  EXPECT_EQ(form->Clicked, outer);
  EXPECT_TRUE(outer->ConstructedLoading);
  for (TComponent* c : {static_cast<TComponent*>(form), static_cast<TComponent*>(outer), static_cast<TComponent*>(inner)})
    EXPECT_FALSE(c->HasState(csLoading) || c->HasState(csReading)) << c->Name();
}

TEST_F(FormStreamingTest, LoadedRunsOnceReferencesAreResolvedRootFirst) {
  std::unique_ptr<TComponent> root(FormTextToComponent(kForm, nullptr));
  auto* outer = dynamic_cast<TTestPanel*>(root->FindComponent("Outer"));
  // Outer refers forward to Inner, which is read after it: resolved before anyone's Loaded.
  EXPECT_EQ(outer->BuddyAtLoaded, "Inner");
  // The order is the root first, then its components in the order they were created, so a parent
  // comes before the panels nested in it.
  EXPECT_EQ(Log, (std::vector<String>{"Loaded MainForm", "Loaded Outer", "Loaded Inner"}));
}

TEST_F(FormStreamingTest, WritingAndReadingAgainGivesTheSameDescription) {
  std::unique_ptr<TComponent> first(FormTextToComponent(kForm, nullptr));
  String text = ComponentToFormText(first.get());
  std::unique_ptr<TComponent> second(FormTextToComponent(text, nullptr));
  // Compares two written texts and not the text with kForm, because writing normalises: `Color =
  // 255` becomes `clRed` and `MainForm.Outer` becomes `Outer`.
  EXPECT_EQ(ComponentToFormText(second.get()), text);
  // Defaults stay out; everything else is there.
  EXPECT_EQ(text.find("Width = 64"), String::npos);
  EXPECT_EQ(text.find("Visible = True"), String::npos);
  for (const char* expected :
       {"object MainForm: TTestForm", "  object Outer: TTestPanel", "    object Inner: TTestPanel",
        "Color = clRed", "Options = [toBold, toUnderline]", "Align = taTop", "OnClick = PanelClick",
        "Buddy = Inner", "Buddy = Outer", "Font.Name = 'SimSun'", "Lines.Strings = (\r\n      'one'\r\n      ''",
        "Columns = <\r\n      item\r\n        Title = 'Input'\r\n      end", "Secret = 42",
        "Data = {\r\n      00FF7F80}", "Left = 10", "Value = 12345678901", "Ratio = 0.25", "Mark = '*'",
        "Caption = '\xE4\xB8\xBB\xE7\x95\x8C\xE9\x9D\xA2 ''wall'''#13#10'next'"})
    EXPECT_NE(text.find(expected), String::npos) << expected << "\n" << text;
}

TEST_F(FormStreamingTest, ADescendentStoresOnlyWhatDiffersFromItsAncestor) {
  std::unique_ptr<TComponent> ancestor(FormTextToComponent(kForm, nullptr));
  std::unique_ptr<TComponent> derived(FormTextToComponent(kForm, nullptr));
  auto* outer = static_cast<TTestPanel*>(derived->FindComponent("Outer"));
  outer->FCaption = "Changed";
  // The ancestor has two columns, so an empty collection counts as a difference and must be
  // written as `Columns = <>`. An untouched empty one, like Extra's, is left out.
  outer->FColumns.Clear();
  // Owned by the form and without a parent panel, so it is written at the top level. It has no
  // counterpart in the ancestor and therefore appears as `object`, not `inherited`.
  auto* extra = new TTestPanel(derived.get());
  extra->SetName("Extra");
  TMemoryStream binary;
  binary.WriteDescendent(derived.get(), ancestor.get());
  // Writing left the position at the end; the conversion reads from the current position.
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(&binary, &text);
  EXPECT_EQ(text.DataString(),
            "inherited MainForm: TTestForm\r\n"
            "  inherited Outer: TTestPanel\r\n"
            "    Caption = 'Changed'\r\n"
            "    Columns = <>\r\n"
            "    inherited Inner: TTestPanel\r\n"
            "    end\r\n"
            "  end\r\n"
            "  object Extra: TTestPanel\r\n"
            "    Font.Name = 'Tahoma'\r\n"
            "  end\r\n"
            "end\r\n");
  // Read over a fresh copy of the ancestor, the descendent comes back.
  std::unique_ptr<TComponent> again(FormTextToComponent(kForm, nullptr));
  // The returned pointer is the root passed in, which `again` already owns, so it must not be
  // wrapped a second time.
  FormTextToComponent(text.DataString(), again.get());
  auto* outer2 = static_cast<TTestPanel*>(again->FindComponent("Outer"));
  EXPECT_EQ(outer2->FCaption, "Changed");
  EXPECT_EQ(outer2->FColumns.Count(), 0);
  // Align is not in the descendent's text, so it shows that the values from the first read were
  // kept.
  EXPECT_EQ(outer2->FAlign, taTop);
  EXPECT_NE(again->FindComponent("Extra"), nullptr);
}

TEST_F(FormStreamingTest, ReadingIntoAnExistingRootKeepsTheInstance) {
  TTestForm form(nullptr);
  EXPECT_EQ(FormTextToComponent(kForm, &form), &form);
  // Inner counts as well: the root owns nested panels directly, while nesting is held in
  // FChildren.
  EXPECT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(form.Name(), "MainForm");
}

TEST_F(FormStreamingTest, FormsEmbeddedInTheProgramAreFoundByClassName) {
  // The entry points into this string's storage, and both are static because the registration
  // outlives the test.
  static const String text = kForm;
  // The resource name is the class name in upper case, which is how ReadFormResource finds it for
  // a TTestForm.
  static const platform::ResourceEntry entry[] = {
      {"FORM", "TTESTFORM", reinterpret_cast<const unsigned char*>(text.data()), text.size()}};
  platform::RegisterResources(entry, 1);
  TTestForm form(nullptr);
  ReadFormResource(&form);
  EXPECT_EQ(form.Name(), "MainForm");
  EXPECT_NE(form.FindComponent("Inner"), nullptr);
  TTestPanel orphan(nullptr);
  EXPECT_THROW(ReadFormResource(&orphan), EResNotFound);
}

TEST_F(FormStreamingTest, AnInheritedDescriptionIsReadOnTopOfItsAncestors) {
  // Starts with `object`, so it is complete by itself and ends the climb through the ancestors.
  // Inner refers to Moved, which the dialog's own description puts under another parent, so the
  // reference has to survive that move.
  static const String base =
      "object DialogBase: TTestDialogBase\r\n"
      "  Caption = 'Base'\r\n"
      "  object Outer: TTestPanel\r\n"
      "    Caption = 'Outer'\r\n"
      "    Color = clRed\r\n"
      "    object Inner: TTestPanel\r\n"
      "      Buddy = Moved\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object Moved: TTestPanel\r\n"
      "    Caption = 'Moved'\r\n"
      "  end\r\n"
      "end\r\n";
  static const String own =
      "inherited Dialog: TTestDialog\r\n"
      "  Caption = 'Dialog'\r\n"
      "  inherited Outer: TTestPanel\r\n"
      "    Caption = 'Changed'\r\n"
      "  end\r\n"
      "  object Extra: TTestPanel\r\n"
      "    inherited Moved: TTestPanel\r\n"
      "      Align = taTop\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  static const String lone = "inherited Lone: TTestLoneDialog\r\nend\r\n";
  static TMemoryStream ownBinary;
  TStringStream ownText(own);
  // Must run before the entries below are initialised, since they take ownBinary's address and
  // size as they are at that point.
  ObjectTextToBinary(&ownText, &ownBinary);
  // The ancestor embedded as text, the descendant as the build embeds it: a stored form.
  static const platform::ResourceEntry entries[] = {
      {"FORM", "TTESTDIALOGBASE", reinterpret_cast<const unsigned char*>(base.data()), base.size()},
      {"FORM", "TTESTDIALOG", static_cast<const unsigned char*>(ownBinary.Memory()),
       static_cast<std::size_t>(ownBinary.Size())},
      {"FORM", "TTESTLONEDIALOG", reinterpret_cast<const unsigned char*>(lone.data()), lone.size()}};
  platform::RegisterResources(entries, 3);

  TTestDialog dialog(nullptr);
  ReadFormResource(&dialog);
  EXPECT_EQ(dialog.Name(), "Dialog");
  EXPECT_EQ(dialog.FCaption, "Dialog");
  auto* outer = dynamic_cast<TTestPanel*>(dialog.FindComponent("Outer"));
  auto* inner = dynamic_cast<TTestPanel*>(dialog.FindComponent("Inner"));
  auto* moved = dynamic_cast<TTestPanel*>(dialog.FindComponent("Moved"));
  auto* extra = dynamic_cast<TTestPanel*>(dialog.FindComponent("Extra"));
  ASSERT_TRUE(outer && inner && moved && extra);
  // Outer, Inner and Moved from the base plus Extra from the dialog: the `inherited` blocks
  // changed existing components and created none.
  EXPECT_EQ(dialog.ComponentCount(), 4);
  // What the descendant does not change stays as the ancestor has it.
  EXPECT_EQ(outer->FCaption, "Changed");
  EXPECT_EQ(outer->FColor, 0xFF);
  EXPECT_EQ(inner->ParentPanel(), outer);
  // Named under another parent, an inherited component moves there.
  EXPECT_EQ(moved->ParentPanel(), extra);
  EXPECT_EQ(moved->FCaption, "Moved");
  EXPECT_EQ(moved->FAlign, taTop);
  // References are bound and loading ends once, after the last level.
  EXPECT_EQ(inner->BuddyAtLoaded, "Moved");
  // Moved comes before Extra although Extra is now its parent, because the order is that of
  // creation and the base was read first.
  EXPECT_EQ(Log, (std::vector<String>{"Loaded Dialog", "Loaded Outer", "Loaded Inner", "Loaded Moved", "Loaded Extra"}));

  // Streamed back, the window is whole: as if one description had said it all.
  EXPECT_EQ(ComponentToFormText(&dialog),
            "object Dialog: TTestDialog\r\n"
            "  Caption = 'Dialog'\r\n"
            "  object Outer: TTestPanel\r\n"
            "    Caption = 'Changed'\r\n"
            "    Color = clRed\r\n"
            "    Font.Name = 'Tahoma'\r\n"
            "    object Inner: TTestPanel\r\n"
            "      Font.Name = 'Tahoma'\r\n"
            "      Buddy = Moved\r\n"
            "    end\r\n"
            "  end\r\n"
            "  object Extra: TTestPanel\r\n"
            "    Font.Name = 'Tahoma'\r\n"
            "    object Moved: TTestPanel\r\n"
            "      Align = taTop\r\n"
            "      Caption = 'Moved'\r\n"
            "      Font.Name = 'Tahoma'\r\n"
            "    end\r\n"
            "  end\r\n"
            "end\r\n");

  TTestLoneDialog loneDialog(nullptr);
  try {
    ReadFormResource(&loneDialog);
    ADD_FAILURE() << "an inherited description without an ancestor was read";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("TTestLoneDialog"), String::npos) << e.Message();
  }
}

TEST_F(FormStreamingTest, PartsAreWrittenInPlaceIndentedAsTheirIncludeLine) {
  namespace fs = std::filesystem;
  const fs::path dir = testsupport::TempDir("form-parts");
  fs::create_directories(dir / "forms" / "shared");
  // Opens files in binary mode so that \n and \r\n reach the disk as written; the test compares
  // line ends exactly. It does not create directories, so those have to exist already.
  auto write = [&](const fs::path& path, const char* text) { std::ofstream(dir / path, std::ios::binary) << text; };
  // An include path is taken relative to the file that holds it: Main.form says
  // 'shared/Pair.formpart', while Pair.formpart finds Inner.formpart beside itself.
  write("forms/shared/Pair.formpart",
        "// Two panels.\n"
        "object Outer: TTestPanel\n"
        "  include 'Inner.formpart'\n"
        "end\n");
  write("forms/shared/Inner.formpart", "object Inner: TTestPanel\n  Lines.Strings = (\n    'one')\nend\n");
  write("forms/Main.form",
        "object MainForm: TTestForm\r\n"
        "  include 'shared/Pair.formpart'\r\n"
        "end\r\n");
  std::vector<String> parts;
  const String text = ReadFormText((dir / "forms/Main.form").string(), &parts);
  // Indents add up through the levels. The line `'one')` has 4 spaces in its own file, 2 from the
  // include in Pair.formpart and 2 from the one in Main.form, which makes 8. Lines from a part
  // keep their own \n, while those of Main.form keep \r\n.
  EXPECT_EQ(text,
            "object MainForm: TTestForm\r\n"
            "  // Two panels.\n"
            "  object Outer: TTestPanel\n"
            "    object Inner: TTestPanel\n"
            "      Lines.Strings = (\n"
            "        'one')\n"
            "    end\n"
            "  end\n"
            "end\r\n");
  // Parts are listed in the order they are met, an including part before the one it includes.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(fs::path(parts[0]), dir / "forms/shared/Pair.formpart");
  EXPECT_EQ(fs::path(parts[1]), dir / "forms/shared/Inner.formpart");
  // Also shows that the parser accepts the comment line that came in with the part.
  std::unique_ptr<TComponent> form(FormTextToComponent(text, nullptr));
  EXPECT_NE(form->FindComponent("Inner"), nullptr);

  // A part that is not there, or one that includes itself, names the file and the line.
  write("forms/Missing.form", "object F: TTestForm\n\n  include 'shared/None.formpart'\nend\n");
  write("forms/shared/Loop.formpart", "include 'Loop.formpart'\n");
  write("forms/Loop.form", "object F: TTestForm\n  include 'shared/Loop.formpart'\nend\n");
  write("forms/Bare.form", "object F: TTestForm\n  include shared/Loop.formpart\nend\n");
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {{"Missing.form", "no part shared/None.formpart on line 3"},
               {"Loop.form", "Loop.formpart includes itself on line 1"},
               {"Bare.form", "'include' wants a quoted path on line 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      ReadFormText((dir / "forms" / c.file).string());
      ADD_FAILURE() << "read";
    } catch (const EParserError& e) {
      EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
    }
  }
}

TEST_F(FormStreamingTest, BadDescriptionsRaiseAndLeaveNothingBehind) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"object F: TNoSuchForm\r\nend\r\n", "Class TNoSuchForm not found"},
      {"object F: TTestForm\r\n  object P: TNoSuchPanel\r\n  end\r\nend\r\n", "Class TNoSuchPanel not found"},
      {"object F: TTestForm\r\n  object P: TTestPanel\r\n    Bogus = 1\r\n  end\r\nend\r\n",
       "Error reading P.Bogus: Property Bogus does not exist"},
      {"object F: TTestForm\r\n  object P: TTestPanel\r\n    Align = taSideways\r\n  end\r\nend\r\n",
       "Error reading P.Align: Invalid property value"},
      {"object F: TTestForm\r\n  object P: TTestPanel\r\n    Mark = 'ab'\r\n  end\r\nend\r\n",
       "Error reading P.Mark: Invalid property value"},
      {"object F: TTestForm\r\n  object P: TTestPanel\r\n    OnClick = Missing\r\n  end\r\nend\r\n",
       "Error reading P.OnClick: Method Missing not found"},
      {"object F: TTestForm\r\n  object P: TTestPanel\r\n    OnClick = PanelKey\r\n  end\r\nend\r\n",
       "Error reading P.OnClick: Invalid property value"},
      {"object F: TTestForm\r\n  object P: TTestPanel\r\n  end\r\n  object P: TTestPanel\r\n  end\r\nend\r\n",
       "A component named P already exists"},
      {"object F: TTestForm\r\n  Caption = 'open\r\nend\r\n", "Unterminated string on line 2"},
      {"object F: TTestForm\r\n  Caption = 'x'\r\n", "'end' expected on line 3"},
      {"object F: TTestForm\r\n  object P: TTestPanel\r\n    Data = {0G}\r\n  end\r\nend\r\n",
       "Invalid binary value on line 3"},
  };
  for (const auto& c : cases) {
    try {
      // When the read throws, root never receives a pointer, so freeing the half-built components
      // is up to the reader.
      std::unique_ptr<TComponent> root(FormTextToComponent(c.text, nullptr));
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // The loop catches the base class and checks messages; this pins down the exception type for an
  // unknown class.
  EXPECT_THROW(FormTextToComponent("object F: TNoSuchForm\r\nend\r\n", nullptr), EClassNotFound);
}

// A handler the root does not register is asked of OnFindMethod before the read fails: it may give
// one, or leave the event unset (a reader that only checks a description), and the rest reads.
TEST_F(FormStreamingTest, AHandlerTheRootLacksIsAskedOfOnFindMethod) {
  const String text =
      "object F: TTestForm\r\n  object P: TTestPanel\r\n    OnClick = Missing\r\n    Caption = 'after'\r\n"
      "  end\r\nend\r\n";
  const TNotifyEvent given = [](TObject*) {};
  // The hook hands back the address of this std::any and not a copy, so it has to stay alive
  // during the read. It holds exactly a TNotifyEvent, the type of the event being set.
  const std::any found(given);
  for (const bool give : {false, true}) {
    SCOPED_TRACE(give ? "given" : "left unset");
    TStringStream input(text);
    TMemoryStream binary;
    ObjectTextToBinary(&input, &binary);
    binary.SetPosition(0);
    TTestForm form(nullptr);
    TReader reader(&binary);
    String asked;
    // Giving an address supplies the handler; clearing Error without one lets the read continue
    // with the event unset.
    reader.OnFindMethod = [&](TReader*, const String& Name, const std::any*& Address, bool& Error) {
      asked = Name;
      if (give)
        Address = &found;
      else
        Error = false;
    };
    reader.ReadRootComponent(&form);
    EXPECT_EQ(asked, "Missing");
    auto* panel = static_cast<TTestPanel*>(form.FindComponent("P"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(static_cast<bool>(panel->FOnClick), give);
    // Caption follows OnClick in the text, so its value shows that reading went on after the
    // unresolved handler.
    EXPECT_EQ(panel->FCaption, "after");
  }
}

TEST_F(FormStreamingTest, PropertiesAreReachedByName) {
  TTestPanel p(nullptr);
  SetEnumProp(&p, "align", "taClient");
  EXPECT_EQ(p.FAlign, taClient);
  EXPECT_EQ(GetEnumProp(&p, "Align"), "taClient");
  // Elements may be given in any order; they come back in the order of the enum, with a space
  // after the comma.
  SetSetProp(&p, "Options", "[toItalic,toBold]");
  EXPECT_EQ(GetSetProp(&p, "Options", true), "[toBold, toItalic]");
  SetPropValue(&p, "Visible", Variant(false));
  EXPECT_FALSE(p.FVisible);
  SetStrProp(&p, "Caption", "x");
  EXPECT_EQ(GetPropValue(&p, "Caption").AsString(), "x");
  EXPECT_EQ(GetObjectProp(&p, "Font"), &p.FFont);
  EXPECT_EQ(PropType(&p, "OnClick"), tkMethod);
  // A character property reads and takes a one-character text.
  SetPropValue(&p, "Mark", Variant(String("#")));
  EXPECT_EQ(GetPropValue(&p, "Mark").AsString(), "#");
  EXPECT_THROW(SetPropValue(&p, "Mark", Variant(String("##"))), EPropertyError);
  EXPECT_EQ(PropType(&p, "Tag"), tkInt64);
  // The name is a property, but it is not stored as one: a description carries it in the `object`
  // line.
  EXPECT_FALSE(IsStoredProp(&p, GetPropInfo(&p, "Name")));
  EXPECT_THROW(SetEnumProp(&p, "Align", "taNowhere"), EPropertyError);
  EXPECT_THROW(SetOrdProp(&p, "NoSuch", 1), EPropertyError);
  EXPECT_THROW(SetObjectProp(&p, "Font", nullptr), EPropertyError);  // read-only
  EXPECT_THROW(SetSetProp(&p, "Options", "[toStrike]"), EPropertyError);
  // Inherited properties come first, in declaration order.
  auto list = GetPropList(&p);
  // An assertion, because the elements below are indexed directly.
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0]->Name, "Name");
  EXPECT_EQ(list[1]->Name, "Tag");
  EXPECT_EQ(list[2]->Name, "Align");
}

TEST_F(FormStreamingTest, ClassRegistryFindsByNameAndRefusesAnotherClassOfTheSameName) {
  EXPECT_EQ(FindClass("ttestpanel"), ClassOf<TTestPanel>());
  // GetClass answers null for an unknown name where FindClass raises.
  EXPECT_EQ(GetClass("TNothing"), nullptr);
  try {
    FindClass("TNothing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNothing not found");
  }
  RegisterClass(ClassOf<TTestPanel>());  // again: no error
  UnRegisterClass(ClassOf<TTestPanel>());
  EXPECT_EQ(GetClass("TTestPanel"), nullptr);
  // Restores what SetUp registered, since TearDown unregisters both classes.
  RegisterClass(ClassOf<TTestPanel>());
}

}  // namespace

namespace {

// Every truncation and every single-byte corruption of a stored form either reads or raises one
// of the library's exceptions: no crash, no leak, no hang (AddressSanitizer watches).
TEST_F(FormStreamingTest, DamagedStoredFormsRaiseCleanly) {
  std::unique_ptr<TComponent> root(FormTextToComponent(kForm, nullptr));
  TMemoryStream good;
  good.WriteComponent(root.get());
  // Points into the stream's own buffer, so `good` must not be written to from here on.
  const auto* bytes = static_cast<const std::uint8_t*>(good.Memory());
  const auto size = static_cast<std::int32_t>(good.Size());
  // Reads the bytes as a component, and if that works converts them to text as well. Only the
  // library's Exception is swallowed; any other exception type escapes and fails the test.
  auto attempt = [&](const std::vector<std::uint8_t>& data) {
    TMemoryStream s;
    if (!data.empty()) s.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
    s.SetPosition(0);
    try {
      std::unique_ptr<TComponent> c(s.ReadComponent(nullptr));
      TMemoryStream text;
      s.SetPosition(0);
      ObjectBinaryToText(&s, &text);
    } catch (const Exception&) {
    }
  };
  // Covers the proper prefixes, from no bytes at all to one byte short of the whole.
  for (std::int32_t n = 0; n < size; ++n) attempt(std::vector<std::uint8_t>(bytes, bytes + n));
  // The first four bytes stay intact. Each later byte is replaced by three values in turn, which
  // gives 3 * (size - 4) damaged copies.
  for (std::int32_t i = 4; i < size; ++i)
    for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0x07}, std::uint8_t{0xFF}}) {
      std::vector<std::uint8_t> data(bytes, bytes + size);
      data[static_cast<std::size_t>(i)] = v;
      attempt(data);
    }
  // Text cut anywhere.
  String text = kForm;
  // Cuts at every third position to keep the number of parses down.
  for (std::size_t n = 0; n < text.size(); n += 3) {
    try {
      std::unique_ptr<TComponent> c(FormTextToComponent(text.substr(0, n), nullptr));
    } catch (const Exception&) {
    }
  }
}

TEST_F(FormStreamingTest, AbsurdNestingIsRefusedRatherThanOverflowingTheStack) {
  String deep;
  // None of these objects is closed, and neither are the brackets below, so neither text could be
  // read in any case. The point is that the parser raises its error and does not recurse 100000
  // levels to get there.
  for (int i = 0; i < 100000; ++i) deep += "object P" + std::to_string(i) + ": TTestPanel\n";
  EXPECT_THROW(FormTextToComponent("object F: TTestForm\n" + deep, nullptr), EParserError);
  String list = "object F: TTestForm\n  Value = " + String(100000, '(');
  EXPECT_THROW(FormTextToComponent(list, nullptr), EParserError);
}

}  // namespace

namespace {

TEST_F(FormStreamingTest, VariantPropertiesKeepTheirKindThroughTheText) {
  // Covers different integer sizes, floating point, currency, date, strings, a boolean, null and
  // an array. The string with an apostrophe also needs its quote doubled in the text.
  const Variant values[] = {Variant(static_cast<std::int8_t>(-5)), Variant(300), Variant(70000),
                            Variant(5000000000LL), Variant(2.5f), Variant(-1.0e-20), Variant::FromCurrency(12.3456),
                            Variant::FromDateTime(45000.75), Variant("it's"), Variant::OleStr("\xE5\xA2\x99"),
                            Variant(true), Variant::Null(), VarArrayOf({Variant(1), Variant("two")})};
  for (const Variant& v : values) {
    TTestForm form(nullptr);
    form.SetName("F");
    auto* p = new TTestPanel(&form);
    // The names are needed to find the panel again in the form that is read back.
    p->SetName("P");
    p->FValue = v;
    String text = ComponentToFormText(&form);
    TTestForm back(nullptr);
    FormTextToComponent(text, &back);
    const Variant& got = static_cast<TTestPanel*>(back.FindComponent("P"))->FValue;
    SCOPED_TRACE(text);
    if (v.IsArray()) {
      ASSERT_TRUE(got.IsArray());
      // The array has two elements counted from 0. Arrays skip the comparison of kinds below.
      EXPECT_EQ(got.HighBound(), 1);
      EXPECT_EQ(got[1].AsString(), "two");
      continue;
    }
    // Integers take the smallest stored size; the text does not tell wide strings from others.
    TVarType expected = VarType(v) == varInteger && v.AsInteger() < 32768 ? varSmallint
                        : VarType(v) == varOleStr                          ? varString
                                                                           : VarType(v);
    // 300 is stored as a varSmallint because it is below 32768, while 70000 stays a varInteger.
    // The wide string comes back as a varString.
    EXPECT_EQ(VarType(got), expected);
    EXPECT_TRUE(got == v);
  }
}

}  // namespace
