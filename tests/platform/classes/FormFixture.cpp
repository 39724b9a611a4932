/*
 * Gives form tests a headless screen, a few simple controls and helpers that act as the operator.
 * SetUp installs the display and starts the application, and TearDown takes both down again, so
 * each test begins afresh. The input helpers inject an event and then pump the message queue, so
 * its effects are in place when they return. Message boxes are answered by a recording function,
 * which lets a test read what would have been shown without waiting for anybody.
 */
#include "tests/platform/classes/FormFixture.h"

#include <map>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/system/Resources.h"
#include "platform/win/Controls.h"
#include "platform/win/Keys.h"

namespace formtest {

using namespace win;

// Static because the message box hook is a plain function with no fixture to reach; SetUp empties
// it so that texts don't carry over between tests.
std::vector<std::string> FormTest::boxes;

namespace {

// Records a box as "Caption|Text" and answers OK at once, so code that asks a question carries on
// without a modal loop.
int RecordingMessageBox(HWND, const String& Text, const String& Caption, int) {
  FormTest::boxes.push_back(Caption + "|" + Text);
  return IDOK;
}

void PublishCommon(TPropTable& t) {
  t.Add("Align", &TControl::Align, &TControl::SetAlign).SetDefault(alNone);
  t.Add("Anchors", &TControl::Anchors, &TControl::SetAnchors).SetDefault(TAnchors{akLeft, akTop});
  t.Add("Caption", &TControl::Caption, &TControl::SetCaption);
  t.Add("Color", &TControl::Color, &TControl::SetColor).Idents(ColorToIdent, IdentToColor);
  t.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("Font", &TControl::Font, &TControl::SetFont);
  t.Add("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  t.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).SetDefault(true);
  t.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).SetDefault(true);
  t.Add("OnClick", &TControl::OnClick);
  t.Add("OnMouseDown", &TControl::OnMouseDown);
}

}  // namespace

// Accepts child controls, so it can serve as a container as well as a plain surface.
TDemoPanel::TDemoPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TDemoPanel::DeclareProperties(TPropTable& t) {
  PublishCommon(t);
  t.Add("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).SetDefault(-1);
  t.Add("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).SetDefault(false);
}

void TDemoPanel::Paint() {
  win::RECT r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  Canvas()->Pen()->SetColor(clBtnShadow);
  // A clear brush lets Rectangle draw just the outline over the fill, and keeps the caption from
  // painting a background of its own.
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->Rectangle(r);
  win::SIZE sz = Canvas()->TextExtent(Caption());
  // Centres the caption: text 85 wide in a panel 185 wide starts at 50. A caption wider than the
  // panel gets a negative start and is cut on both sides.
  Canvas()->TextOut((r.right - sz.cx) / 2, (r.bottom - sz.cy) / 2, Caption());
}

TDemoButton::TDemoButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetColor(clBtnFace);
}

void TDemoButton::DeclareProperties(TPropTable& t) {
  PublishCommon(t);
  t.Add("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).SetDefault(-1);
  // The declared default is true, matching the constructor, whereas the panel declares false.
  t.Add("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).SetDefault(true);
  t.Add("Default", &TDemoButton::Default).SetDefault(false);
  t.Add("Cancel", &TDemoButton::Cancel).SetDefault(false);
  t.Add("ModalResult", &TDemoButton::ModalResult).SetDefault(0);
}

void TDemoButton::Click() {
  // The form gets its modal result before the inherited Click runs. With mrNone, or without a
  // parent form, the click leaves the form alone.
  if (TCustomForm* form = GetParentForm(); form && ModalResult != mrNone) form->SetModalResult(ModalResult);
  TCustomControl::Click();
}

// Lets Return press the default button and Escape the cancel button, even when the button lacks
// the focus. A result of 1 reports the key as used; for other keys the result is left as it came.
// Dialog keys end here and don't reach the inherited Dispatch.
void TDemoButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    auto key = static_cast<WORD>(Message.WParam);
    if (((key == VK_RETURN && Default) || (key == VK_ESCAPE && Cancel)) && CanFocus()) {
      Click();
      Message.Result = 1;
    }
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TDemoButton::Paint() {
  win::RECT r = ClientRect();
  HDC dc = Canvas()->Handle();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  if (Default) {
    Canvas()->Brush()->SetColor(clBlack);
    Canvas()->FrameRect(r);
  }
  Canvas()->Brush()->SetStyle(bsClear);
  win::SIZE sz = Canvas()->TextExtent(Caption());
  Canvas()->TextOut((r.right - sz.cx) / 2, (r.bottom - sz.cy) / 2, Caption());
  if (Focused()) {
    // Inset by 4 pixels to stay clear of the edge: a 75 by 25 button gets a focus rectangle from
    // 4, 4 to 71, 21.
    win::RECT f{4, 4, r.right - 4, r.bottom - 4};
    Canvas()->DrawFocusRect(f);
  }
}

TDemoLabel::TDemoLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 13); }

void TDemoLabel::DeclareProperties(TPropTable& t) { PublishCommon(t); }

void TDemoLabel::Paint() {
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->TextOut(0, 0, Caption());
}

void RegisterFormText(const char* className, const std::string& text) {
  // Resources are kept by reference: the text lives as long as the program.
  static std::map<std::string, std::unique_ptr<std::string>> keep;
  auto& slot = keep[className];
  slot = std::make_unique<std::string>(text);
  auto* entry = new platform::ResourceEntry{"FORM", className,
                                            reinterpret_cast<const unsigned char*>(slot->data()), slot->size()};
  // Owns the entries for the life of the program. Growing the vector moves the pointers, not the
  // entries, so the address handed to RegisterResources stays good.
  static std::vector<std::unique_ptr<platform::ResourceEntry>> entries;
  entries.emplace_back(entry);
  platform::RegisterResources(entry, 1);
}

void FormTest::SetUp() {
  platform::InstallDisplay(platform::CreateHeadlessDisplay(1024, 768));
  boxes.clear();
  TApplication::SetMessageBoxFunc(RecordingMessageBox);
  // SetUp runs for each test, but the classes are registered once per process.
  static bool registered = false;
  if (!registered) {
    RegisterClassesOf<TDemoPanel, TDemoButton, TDemoLabel>();
    registered = true;
  }
  InitializeForms();
  Application->Initialize();
}

void FormTest::TearDown() {
  FinalizeForms();
  TApplication::SetMessageBoxFunc(nullptr);
  platform::ResetDisplay();
}

// PM_NOREMOVE only looks whether a message waits; ProcessMessages does the handling. The limit of
// 1000 rounds keeps a queue that refills itself from hanging the test.
void FormTest::Pump() {
  MSG m;
  for (int guard = 0; guard < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++guard)
    Application->ProcessMessages();
}

// Advances the test clock one millisecond at a time and pumps after each step, so work that falls
// due midway is handled at its own time and not in one lump at the end.
void FormTest::RunFor(std::uint64_t ms) {
  std::uint64_t end = clock->NowMs() + ms;
  Pump();
  while (clock->NowMs() < end) {
    clock->Advance(1);
    Pump();
  }
}

void FormTest::Key(unsigned vk) {
  Headless().InjectKey(vk, true);
  Pump();
  Headless().InjectKey(vk, false);
  Pump();
}

// The modifier stays down for the whole press and release of the key.
void FormTest::Chord(unsigned modifier, unsigned vk) {
  Headless().InjectKey(modifier, true);
  Pump();
  Key(vk);
  Headless().InjectKey(modifier, false);
  Pump();
}

// Moves first and pumps, so the press arrives with the mouse already at the point.
void FormTest::ClickAt(POINT p, int button) {
  Headless().InjectMouseMove(p.x, p.y);
  Pump();
  Headless().InjectMouseButton(button, true);
  Pump();
  Headless().InjectMouseButton(button, false);
  Pump();
}

// Pumps first so that pending painting is done. The mask keeps the low 24 bits, so a position
// without a pixel reads as 0xADBEEF.
std::uint32_t FormTest::ScreenPixel(int x, int y) {
  Pump();
  return Headless().ComposePixel(x, y).value_or(0xDEADBEEF) & 0xFFFFFF;
}

}  // namespace formtest
