/*
 * Builds forms from text descriptions and checks the components that come out. One test has the
 * application create a registered form class from its description, then follows its values, links
 * and events through showing, painting and a timer tick. The other reads a form, saves it and
 * reads it again, comparing the texts and the links between controls and form. Classes have to be
 * registered before a description that names them is read, and handlers are registered by name in
 * the form's constructor.
 */
#include "platform/classes/ActnList.h"
#include "platform/classes/FormBinding.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Grids.h"
#include "platform/classes/Menus.h"
#include "platform/classes/TcpClient.h"
#include "platform/classes/Timer.h"
#include "tests/platform/classes/FormFixture.h"

namespace {

using formtest::FormTest;

// The names in this text are a contract with the code below: the On... values must match the names
// registered in the constructor, and the object names are what the test looks up. PopupMenu refers
// to an object described further down, so the reader must be able to settle a link whose target
// does not exist yet.
const char* kConsoleForm = R"(object ConsoleForm: TConsoleForm
  Left = 10
  Top = 10
  Caption = 'Console'
  ClientHeight = 360
  ClientWidth = 500
  Color = clBtnFace
  PopupMenu = PopupMenu1
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 500
    Height = 300
    Align = alTop
    BevelOuter = bvLowered
    TabOrder = 0
    object stringgrid1: TStringGrid
      Left = 1
      Top = 1
      Width = 498
      Height = 298
      Align = alClient
      BorderStyle = bsNone
      ColCount = 4
      Color = clCream
      FixedColor = clMedGray
      Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect]
      RowCount = 3
      TabOrder = 0
      OnDrawCell = stringgrid1DrawCell
    end
  end
  object CheckBox2: TCheckBox
    Left = 8
    Top = 310
    Width = 120
    Height = 17
    Caption = 'Own port'
    Checked = True
    State = cbChecked
    TabOrder = 1
    OnClick = CheckBox2Click
  end
  object EditIP: TLabeledEdit
    Left = 200
    Top = 320
    Width = 120
    Height = 21
    EditLabel.Width = 12
    EditLabel.Height = 13
    EditLabel.Caption = 'IP'
    LabelPosition = lpLeft
    TabOrder = 2
    Text = '192.168.1.200'
  end
  object Timer1: TTimer
    Interval = 3000
    OnTimer = Timer1Timer
  end
  object socketClient: TTcpClient
    RemoteHost = '192.168.1.200'
    RemotePort = '8899'
  end
  object PopupMenu1: TPopupMenu
    object N1: TMenuItem
      Caption = 'Power on'
      ShortCut = 16464
    end
    object N7: TMenuItem
      Caption = 'Image adjustment'
      object N8: TMenuItem
        Caption = 'Contrast'
      end
    end
  end
end
)";

class TConsoleForm : public TForm {
  VW_CLASS(TConsoleForm, TForm)
 public:
  explicit TConsoleForm(TComponent* AOwner) : TForm(AOwner) {
    // Ties the handler names used in the description to member functions. It happens in the
    // constructor, so that the names are known when the properties are read.
    formbinding::RegisterMember(*this, "stringgrid1DrawCell", &TConsoleForm::stringgrid1DrawCell);
    formbinding::RegisterMember(*this, "CheckBox2Click", &TConsoleForm::CheckBox2Click);
    formbinding::RegisterMember(*this, "Timer1Timer", &TConsoleForm::Timer1Timer);
  }
  // Gives null when the component is of another type. A base class works too, as with Panel1 asked
  // for as a TWinControl.
  template <class T>
  T* Get(const char* name) {
    return dynamic_cast<T*>(FindComponent(name));
  }
  int drawn = 0, checkClicks = 0, ticks = 0;

 private:
  void stringgrid1DrawCell(TObject*, int, int, win::RECT, TGridDrawState) { ++drawn; }
  void CheckBox2Click(TObject*) { ++checkClicks; }
  void Timer1Timer(TObject*) { ++ticks; }
};

TEST_F(FormTest, StandardComponentsReadFromAFormDescription) {
  RegisterClassesOf<TConsoleForm>();
  formtest::RegisterFormText("TConsoleForm", kConsoleForm);
  TConsoleForm* form = nullptr;
  // CreateForm sets the variable through its reference. It needs the class and its text by now, so
  // both registrations come first.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  auto* grid = form->Get<TStringGrid>("stringgrid1");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->FixedColor(), clMedGray);
  EXPECT_EQ(grid->Parent(), form->Get<TWinControl>("Panel1"));
  // Nothing in the description selects a cell, so this is the default: the first data cell, behind
  // one fixed column and one fixed row.
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 1, 1}));
  EXPECT_EQ(grid->Canvas()->Brush()->Color(), clCream);

  // The stored state arrives without a click.
  auto* check = form->Get<TCheckBox>("CheckBox2");
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(form->checkClicks, 0);

  auto* ip = form->Get<TLabeledEdit>("EditIP");
  EXPECT_EQ(ip->Text(), "192.168.1.200");
  EXPECT_EQ(ip->EditLabel()->Caption(), "IP");
  // The label is not an object of its own in the text, yet it must sit on the form beside the
  // edit, not inside it.
  EXPECT_EQ(ip->EditLabel()->Parent(), form);
  EXPECT_EQ(ip->EditLabel()->Left() + ip->EditLabel()->Width() + ip->LabelSpacing(), 200);

  EXPECT_EQ(form->Get<TTcpClient>("socketClient")->RemotePort(), "8899");
  auto* popup = form->Get<TPopupMenu>("PopupMenu1");
  ASSERT_EQ(popup->Items()->Count(), 2);
  EXPECT_EQ(popup->Items()->Items(1)->Name(), "N7");
  EXPECT_EQ(popup->Items()->Items(1)->Count(), 1);
  // The stored 16464 is 16384, the Ctrl flag, plus 80, the key code of P.
  EXPECT_EQ(ShortCutToText(popup->Items()->Items(0)->ShortCut()), "Ctrl+P");
  EXPECT_EQ(form->PopupMenu(), popup);

  form->Show();
  Pump();
  // Four columns by three rows make 12 cells, so the handler ran once for each cell in a single
  // paint.
  EXPECT_EQ(form->drawn, 12);
  EXPECT_EQ(grid->Canvas()->Brush()->Color(), clCream);
  // The timer's interval is 3000, so this span holds exactly one tick.
  RunFor(3000);
  EXPECT_EQ(form->ticks, 1);
}

// Saving and reading back keeps what each control takes from its form, so its look still follows
// the form's; what a control set for itself stays its own.
TEST_F(FormTest, ASavedFormKeepsWhatItsControlsTakeFromIt) {
  // Label1, Edit1 and CheckBox1 say nothing about font, hint or 3D look and so take them from the
  // form. Label2 sets its own and turns the Parent... flags off.
  const char* text = R"(object Form1: TForm
  Caption = 'Flags'
  ClientHeight = 200
  ClientWidth = 300
  Color = clBtnFace
  Font.Height = -12
  Font.Name = 'SimSun'
  ShowHint = True
  object Label1: TLabel
    Left = 8
    Top = 8
    Caption = 'Follows'
  end
  object Edit1: TEdit
    Left = 8
    Top = 30
    TabOrder = 0
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 60
    Caption = 'Follows too'
    TabOrder = 1
  end
  object Label2: TLabel
    Left = 8
    Top = 90
    Caption = 'Own'
    Color = clRed
    Ctl3D = False
    Font.Height = -16
    Font.Name = 'Tahoma'
    ParentColor = False
    ParentCtl3D = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = False
  end
end
)";
  RegisterClassesOf<TForm, TLabel, TEdit, TCheckBox>();
  std::unique_ptr<TComponent> first(FormTextToComponent(text, nullptr));
  const String saved = ComponentToFormText(first.get());
  std::unique_ptr<TComponent> second(FormTextToComponent(saved, nullptr));
  // Compares two outputs of the writer, not the output with the text above, which may leave out or
  // order things differently.
  EXPECT_EQ(ComponentToFormText(second.get()), saved);
  auto* form = dynamic_cast<TForm*>(second.get());
  ASSERT_NE(form, nullptr);
  for (const char* name : {"Label1", "Edit1", "CheckBox1"}) {
    auto* c = dynamic_cast<TControl*>(form->FindComponent(name));
    ASSERT_NE(c, nullptr) << name;
    // The edit is excused from this check alone; the other three links are required of it as well.
    EXPECT_TRUE(c->ParentColor() || std::string(name) == "Edit1") << name;
    EXPECT_TRUE(c->ParentCtl3D()) << name;
    EXPECT_TRUE(c->ParentFont()) << name;
    EXPECT_TRUE(c->ParentShowHint()) << name;
  }
  auto* own = dynamic_cast<TControl*>(form->FindComponent("Label2"));
  EXPECT_FALSE(own->ParentColor() || own->ParentCtl3D() || own->ParentFont() || own->ParentShowHint());
  EXPECT_EQ(own->Color(), clRed);
  EXPECT_EQ(own->Font()->Height(), -16);
  // The read-back label still follows its form.
  form->Font()->SetHeight(-20);
  auto* label = dynamic_cast<TControl*>(form->FindComponent("Label1"));
  EXPECT_EQ(label->Font()->Height(), -20);
  EXPECT_EQ(own->Font()->Height(), -16);
}

}  // namespace
