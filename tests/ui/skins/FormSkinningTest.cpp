// Form skinning: which windows get a controller, the skinned frame, caption and buttons, input on
// them, plain buttons and panels, and switching skins at run time.
#include <algorithm>
#include <functional>
#include <map>

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/StdCtrls.h"
#include "platform/display/Display.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Menu.h"
#include "platform/win/Window.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/skins/SkinFormFixture.h"
#include "ui/choice/Button.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/skins/RegisteredSkins.h"
#include "ui/skins/SkinControlControllers.h"
#include "ui/skins/SkinController.h"
#include "ui/skins/SkinFormController.h"
#include "ui/skins/SkinWinController.h"

namespace {

using namespace win;
using skintest::SkinFormTest;

// A form descendant under its own class name. Forms are matched through their ancestry, so it is
// skinned like a TForm, but its labels are not made transparent.
class TOwnForm : public TForm {
  VW_CLASS(TOwnForm, TForm)
 public:
  using TForm::TForm;
};

// A descendant that behaves like its base. Buttons are matched by their exact class, so this one
// gets no controller.
class TOwnButton : public TButton {
  VW_CLASS(TOwnButton, TButton)
 public:
  using TButton::TButton;
};

// The same case for panels: the derived class alone is enough to keep the skin's controller away.
class TOwnPanel : public TPanel {
  VW_CLASS(TOwnPanel, TPanel)
 public:
  using TPanel::TPanel;
};

// A form that answers one message with 1.
class TRefusingForm : public TForm {
  VW_CLASS(TRefusingForm, TForm)
 public:
  using TForm::TForm;
  UINT Refuse = 0;
  void WndProc(TMessage& Message) override {
    // The message is answered before the base class sees it. A Refuse of 0 stands for no message,
    // so a fresh form refuses nothing.
    if (Refuse && Message.Msg == Refuse) {
      Message.Result = 1;
      return;
    }
    TForm::WndProc(Message);
  }
};

TdxSkinWinController* ControllerOf(HWND Handle) { return SkinFormControllerRegistry()->FindByHandle(Handle); }
TdxSkinWinController* ControllerOf(TWinControl* Control) { return ControllerOf(Control->Handle()); }
// Gives null both for a window without a controller and for one whose controller is of another
// kind, so callers can test a single pointer.
TdxSkinFormController* FormControllerOf(TWinControl* Control) {
  return dynamic_cast<TdxSkinFormController*>(ControllerOf(Control));
}

// Counts the messages of one kind sent to one window.
struct MessageCounter {
  // The state is static because the hook procedure is a plain function with no object behind it.
  // So there can be just one counter at a time: a second one would take over the window, the
  // message and the count.
  static inline HHOOK hook = nullptr;
  static inline HWND window = nullptr;
  static inline UINT message = 0;
  static inline int count = 0;
  MessageCounter(HWND Window, UINT Message) {
    // Set before the hook goes in, so the first message the hook sees is already compared with the
    // right window and counted from zero.
    window = Window, message = Message, count = 0;
    // This kind of hook sees messages sent to windows of this thread before their window
    // procedures do. Messages that are posted do not pass through it.
    hook = SetWindowsHookEx(WH_CALLWNDPROC, &Proc, nullptr, GetCurrentThreadId());
  }
  ~MessageCounter() { UnhookWindowsHookEx(hook); }
  static LRESULT Proc(int Code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (m->hwnd == window && m->message == message) ++count;
    // The call is passed on, so other hooks on the thread keep working while the counter stands.
    return CallNextHookEx(hook, Code, wParam, lParam);
  }
};

// A plain control of the class library with its caption, placed on Parent.
template <class T>
T* PlaceOn(TWinControl* Parent, const TRect& R, const char* Caption) {
  // Parent is both owner and parent, so the control goes away with the window it stands on.
  auto* c = new T(Parent);
  c->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  c->SetCaption(Caption);
  c->SetParent(Parent);
  return c;
}

// The root's skin is "Foggy" when a test begins. The controller belongs to a small host form
// placed at (1100, 600), away from the forms the tests put near the left edge, and the tests
// switch skins through it.
class FormSkinningTest : public SkinFormTest {
 protected:
  void SetUp() override {
    SkinFormTest::SetUp();
    // Skinning starts before the host is made, so the host itself goes through the same path as
    // the forms that follow.
    StartFormSkinning();
    host = MakeForm(120, 60, bsSizeable);
    host->SetBounds(1100, 600, 150, 100);
    skins = new TdxSkinController(host);
    skins->SetSkinName("Foggy");
    Pump();
  }
  TForm* MakeSkinnedForm(int X, int Y, int W, int H, TFormBorderStyle Style = bsSizeable) {
    TForm* form = MakeForm(W, H, Style);
    form->SetCaption("Video wall");
    // SetBounds has the last word on the size, so W and H are the window's outer size with its
    // frame. The pixel positions in the tests count on that.
    form->SetBounds(X, Y, W, H);
    Pump();
    return form;
  }
  TForm* host = nullptr;
  TdxSkinController* skins = nullptr;
};

TEST_F(FormSkinningTest, WhichWindowsGetAControllerAndWhichAreSkinned) {
  TForm* form = MakeSkinnedForm(20, 20, 400, 300);
  auto* own = new TOwnForm(Application, 0);
  own->SetBounds(440, 20, 200, 150);
  own->Show();
  auto* button = new TButton(form);
  button->SetParent(form);
  auto* ownButton = new TOwnButton(form);
  ownButton->SetParent(form);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* ownPanel = new TOwnPanel(form);
  ownPanel->SetParent(form);
  auto* cx = new TcxButton(form);
  cx->SetParent(form);
  auto* frame = new TFrame(form);
  frame->SetParent(form);
  auto* ownSkin = new TRefusingForm(Application, 0);
  // A window can stay out in two ways. Answering this message means it has a skin of its own and
  // gets no controller at all.
  ownSkin->Refuse = SkinMsgQueryOwnSkin;
  ownSkin->Show();
  auto* optOut = new TRefusingForm(Application, 0);
  // Answering this one still leaves the window with a controller, but one that is not hooked and
  // draws nothing.
  optOut->Refuse = SkinQueryMessage;
  optOut->Show();
  // Made directly through the window system, with no control of the class library behind it, so
  // there is nothing to choose a controller by.
  HWND raw = CreateWindowEx(0, "STATIC", "raw", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  Pump();

  struct Row {
    const char* name;
    HWND handle;
    const char* controller;  // the controller's class, "" for none
    bool skinned;
  } rows[] = {
      {"TForm", form->Handle(), "TdxSkinFormController", true},
      {"a form class of its own", own->Handle(), "TdxSkinFormController", true},
      {"TButton", button->Handle(), "TdxSkinButtonController", true},
      {"a TButton descendant", ownButton->Handle(), "", false},
      {"TPanel", panel->Handle(), "TdxSkinPanelController", true},
      {"a TPanel descendant", ownPanel->Handle(), "", false},
      {"TcxButton", cx->Handle(), "", false},
      {"TFrame", frame->Handle(), "TdxSkinFrameController", true},
      {"a raw window", raw, "", false},
      {"a window with its own skin", ownSkin->Handle(), "", false},
      {"a window that opts out", optOut->Handle(), "TdxSkinFormController", false},
  };
  for (const Row& r : rows) {
    TdxSkinWinController* c = ControllerOf(r.handle);
    EXPECT_EQ(c ? c->ClassName() : String(), String(r.controller)) << r.name;
    EXPECT_EQ(IsSkinnedWindow(r.handle), r.skinned) << r.name;
    // Having a controller is not the same as being skinned: the window that opts out has one, yet
    // it must not be hooked.
    EXPECT_EQ(c && c->IsHooked(), r.skinned) << r.name;
  }
  // No form owns the raw window, so the test has to destroy it itself.
  DestroyWindow(raw);
}

TEST_F(FormSkinningTest, SwitchingSkinsAtRunTime) {
  TForm* form = MakeSkinnedForm(40, 40, 400, 300);
  // The same controller is asked after each step below. Switching skins hooks and unhooks it but
  // must not replace it, or this pointer would dangle.
  TdxSkinFormController* c = FormControllerOf(form);
  ASSERT_NE(c, nullptr);
  RECT classicClient{};
  {
    // The classic client rectangle, for comparison.
    skins->SetSkinName("");
    Pump();
    GetClientRect(form->Handle(), &classicClient);
  }
  // The steps build on each other. Turning UseSkins or NativeStyle there and back names no skin,
  // so it has to return to the "Foggy" set before.
  struct Step {
    const char* name;
    std::function<void()> apply;
    bool skinned;
  } steps[] = {
      {"Foggy", [&] { skins->SetSkinName("Foggy"); }, true},
      {"Black", [&] { skins->SetSkinName("Black"); }, true},
      {"NoSuchSkin", [&] { skins->SetSkinName("NoSuchSkin"); }, false},
      {"empty", [&] { skins->SetSkinName(""); }, false},
      {"Foggy again", [&] { skins->SetSkinName("Foggy"); }, true},
      {"UseSkins off", [&] { skins->SetUseSkins(false); }, false},
      {"UseSkins on", [&] { skins->SetUseSkins(true); }, true},
      {"NativeStyle", [&] { skins->SetNativeStyle(true); }, false},
      {"NativeStyle off", [&] { skins->SetNativeStyle(false); }, true},
  };
  std::map<std::string, std::uint32_t> corner;
  for (const Step& s : steps) {
    s.apply();
    Pump();
    EXPECT_EQ(c->IsHooked(), s.skinned) << s.name;
    EXPECT_EQ(c->RegionSet(), s.skinned) << s.name;
    // GetWindowRgn copies into a region that must exist already, and it returns ERROR for a window
    // that has none. The region stays the caller's, so it is deleted in each round.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(form->Handle(), region) != ERROR, s.skinned) << s.name;
    DeleteObject(region);
    // The client area stays the window system's: the skin's frame fills the classic frame's sizes.
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, classicClient.right) << s.name;
    EXPECT_EQ(client.bottom, classicClient.bottom) << s.name;
    RECT w{};
    GetWindowRect(form->Handle(), &w);
    // One pixel in from the left and ten down lies on the frame, so the colour tells which skin
    // drew it, or that none did.
    corner[s.name] = ScreenPixel(w.left + 1, w.top + 10);
  }
  EXPECT_EQ(corner["Foggy"], corner["Foggy again"]);
  EXPECT_NE(corner["Foggy"], corner["Black"]);
  // An unknown name must look just like no skin, and not keep the frame of the skin before it.
  EXPECT_EQ(corner["NoSuchSkin"], corner["empty"]);
  EXPECT_NE(corner["Foggy"], corner["empty"]);

  // Writing the name the root has already changes nothing.
  MessageCounter ncPaints(form->Handle(), WM_NCPAINT);
  // "Foggy" is still the name after the steps above, so this write must not cost a single repaint
  // of the frame.
  skins->SetSkinName("Foggy");
  Pump();
  EXPECT_EQ(MessageCounter::count, 0);
}

// ---- a probe skin for frames ----------------------------------------------------------------------

class FormProbeTest : public FormSkinningTest {
 protected:
  // Builds a skin in which each element, picture and state has its own colour. A single pixel then
  // tells which part was drawn there and in what state.
  void SetUp() override {
    FormSkinningTest::SetUp();
    // Inactive windows draw their frames in this state, so the probe needs it; it is put on the
    // list before the elements are added.
    probe.States.push_back(esActiveDisabled);
    for (const char* n : {"FormFrameLeft", "FormCaption", "FormFrameRight", "FormFrameBottom", "FormButtonHelp",
                          "FormButtonMinimize", "FormButtonMaximize", "FormButtonRestore", "FormButtonClose",
                          "SmallFormCaption", "SmallFormButtonClose", "FormContent"})
      probe.Add("Form", n, 1);
    // A known smallest size of 16 by 14 fixes the buttons' shape, from which the tests work out
    // their rectangles.
    for (const char* n : {"FormButtonHelp", "FormButtonMinimize", "FormButtonMaximize", "FormButtonRestore",
                          "FormButtonClose", "SmallFormButtonClose"})
      probe.Skin->GroupByName("Form")->ElementByName(n)->MinSize()->AssignSize(TSize(16, 14));
    // Two colours used nowhere else in the probe, so shadow pixels and disabled text can be found
    // by counting.
    probe.Skin->GroupByName("Form")->Properties()->AddColor("TextShadowColor", static_cast<TColor>(0x102030));
    probe.Add("Common", "Button", 1)->Properties()->AddColor("DisabledText", static_cast<TColor>(0x405060));
    // The scroll button has four pictures, told apart by the Index given to Code().
    probe.Add("Common", "ScrollButton", 4);
    for (const char* n : {"ScrollThumbVert", "ScrollThumbHorz", "ScrollContentVert", "ScrollContentHorz", "SizeGrip"})
      probe.Add("Common", n, 1);
    // Code() works from this copy of the element numbers, taken before the probe is registered.
    codes = probe.Numbers;
    RegisterProbe(probe, "FormProbe");
    skins->SetSkinName("FormProbe");
    Pump();
  }
  std::uint32_t Code(const char* Element, TdxSkinElementState State, int Index = 0) {
    // A name without a slash belongs to the "Form" group: "FormCaption" is looked up as
    // "Form/FormCaption", while "Common/SizeGrip" stays as it is. An unknown name throws, so a
    // misspelt element cannot pass for a colour.
    const std::string name = Element;
    return skintest::ProbeCode(codes.at(name.find('/') == std::string::npos ? "Form/" + name : name), Index, State);
  }
  // A pixel of the window, in window coordinates.
  std::uint32_t At(TWinControl* W, int X, int Y) {
    RECT r{};
    GetWindowRect(W->Handle(), &r);
    return ScreenPixel(r.left + X, r.top + Y);
  }
  int HitTestAt(TWinControl* W, int X, int Y) {
    RECT r{};
    GetWindowRect(W->Handle(), &r);
    // The hit test expects screen coordinates, so the window's corner is added first. SendMessage
    // returns the answer directly, and no mouse movement is needed.
    return static_cast<int>(SendMessage(W->Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.left + X, r.top + Y)));
  }
  skintest::ProbeSkin probe;
  std::map<std::string, int> codes;
};

TEST_F(FormProbeTest, FrameCaptionAndButtonsInSystemMetricsMode) {
  TForm* form = MakeSkinnedForm(40, 40, 400, 300);
  TdxSkinFormController* c = FormControllerOf(form);
  ASSERT_TRUE(c && c->HasSkinPainter());
  TdxSkinFormNonClientAreaInfo* info = c->NonClientInfo();
  EXPECT_TRUE(info->UsesSystemMetrics());
  // The classic frame's sizes: a 4-pixel sizing frame and a 19-pixel caption.
  EXPECT_EQ(info->FrameRect, TRect(0, 0, 400, 300));
  // The top is the 4 pixel sizing frame plus the 19 pixel caption, 23 in all; the other three
  // sides are the sizing frame alone.
  EXPECT_EQ(info->BorderWidths, TRect(4, 23, 4, 4));
  // The caption's offsets are not scaled (a 9-pixel picture for a 23-pixel caption), the left one is
  // the left frame's width; buttons keep their 16:14 shape at the content's height.
  TdxSkinFormIconInfoList* buttons = info->Buttons();
  // Close, maximise, minimise and the window's icon, which counts as the menu button.
  ASSERT_EQ(buttons->Count(), 4);
  const TRect close = buttons->Find(sfiClose)->HitBounds;
  // The button is 19 high, from 1 to 20, and keeps the shape 16 to 14, so its width is 19 * 16 /
  // 14, rounded to 22. With 5 pixels kept at the right it covers 373 to 395.
  EXPECT_EQ(close, TRect(400 - 5 - 22, 1, 400 - 5, 20));
  // The next button ends 2 pixels left of the close button, at 371, and begins at 349.
  EXPECT_EQ(buttons->Find(sfiMaximize)->HitBounds, TRect(close.Left - 2 - 22, 1, close.Left - 2, 20));
  EXPECT_EQ(buttons->Find(sfiMenu)->HitBounds, TRect(9, 1, 25, 20));

  // Pixels: the frame parts active, the buttons normal, the content behind the client area.
  EXPECT_EQ(At(form, 1, 150), Code("FormFrameLeft", esActive));
  EXPECT_EQ(At(form, 398, 150), Code("FormFrameRight", esActive));
  EXPECT_EQ(At(form, 200, 298), Code("FormFrameBottom", esActive));
  EXPECT_EQ(At(form, 200, 21), Code("FormCaption", esActive));
  EXPECT_EQ(At(form, (close.Left + close.Right) / 2, 10), Code("FormButtonClose", esNormal));
  EXPECT_EQ(At(form, 200, 150), Code("FormContent", esNormal));

  // Hit-testing: corners and edges of the sizing frame, the buttons, the caption.
  struct {
    int x, y, code;
  } hits[] = {{1, 1, HTTOPLEFT},    {398, 1, HTTOPRIGHT}, {1, 298, HTBOTTOMLEFT}, {398, 298, HTBOTTOMRIGHT},
              {1, 150, HTLEFT},     {398, 150, HTRIGHT},  {200, 298, HTBOTTOM},   {200, 2, HTTOP},
              {(close.Left + close.Right) / 2, 10, HTCLOSE},
              {close.Left - 10, 10, HTMAXBUTTON},           {200, 12, HTCAPTION}, {200, 150, HTCLIENT}};
  // Row 2 lies in the 4 pixel sizing frame and answers HTTOP, while row 12 is below it and answers
  // HTCAPTION. The point left of the close button, x 363, falls inside the maximise button at 349
  // to 371.
  for (auto& h : hits) EXPECT_EQ(HitTestAt(form, h.x, h.y), h.code) << h.x << "," << h.y;
  SaveWindow("skins/form-probe.png", form);
}

// With visual themes active (the fake theme library) a window without a menu bar takes the skin's
// own margins: the client area lies inside the skin's frame widths and caption.
class FormProbeThemedTest : public FormProbeTest {
 protected:
  void SetUp() override {
    // The theme library has to be in place before the base class starts skinning and makes its
    // windows, because they lay out their frames by whether themes are active.
    testsupport::FakeThemeLibrary::Install();
    FormProbeTest::SetUp();
  }
  void TearDown() override {
    // The reverse order: the windows go first, while the library they were laid out with is still
    // installed.
    FormProbeTest::TearDown();
    testsupport::FakeThemeLibrary::Uninstall();
  }
};

TEST_F(FormProbeThemedTest, SkinMarginsWhenVisualThemesAreActive) {
  TForm* form = MakeSkinnedForm(40, 40, 400, 300);
  TdxSkinFormNonClientAreaInfo* info = FormControllerOf(form)->NonClientInfo();
  EXPECT_FALSE(info->UsesSystemMetrics());
  EXPECT_TRUE(info->UsesSkinMargins());
  // Frame widths from the pictures (9), the caption from the tallest button (14) and the
  // caption's offsets (1 + 3), or the caption text where that is taller.
  const int caption = std::max(info->CaptionTextHeight(), 16) + 1 + 3;
  // A caption text of up to 16 pixels gives 16 + 1 + 3 = 20, and so a client area from (9, 20) to
  // (391, 291).
  EXPECT_EQ(info->BorderWidths, TRect(9, caption, 9, 9));
  EXPECT_EQ(info->ClientRect, TRect(9, caption, 400 - 9, 300 - 9));
  // The lower of the caption's two offsets, 3 pixels, stays free between the button and the client
  // area.
  EXPECT_EQ(info->Buttons()->Find(sfiClose)->HitBounds.Bottom, caption - 3);
  EXPECT_EQ(HitTestAt(form, 2, 150), HTLEFT);
  EXPECT_EQ(HitTestAt(form, 200, 150), HTCLIENT);
  EXPECT_EQ(At(form, 4, 150), Code("FormFrameLeft", esActive));
  SaveWindow("skins/form-probe-skin-margins.png", form);
}

TEST_F(FormProbeTest, ToolWindowsDialogsMinimizedAndMaximizedWindows) {
  // A tool window: the small caption with only the small close button, and no text shadow.
  TForm* tool = MakeSkinnedForm(40, 40, 200, 120, bsSizeToolWin);
  TdxSkinFormNonClientAreaInfo* info = FormControllerOf(tool)->NonClientInfo();
  // The same 4 pixel sizing frame as on a normal window, with a small caption of 15 pixels below
  // it.
  EXPECT_EQ(info->BorderWidths.Top, 4 + 15);
  ASSERT_EQ(info->Buttons()->Count(), 1);
  const TRect close = info->Buttons()->Find(sfiClose)->Bounds;
  EXPECT_EQ(At(tool, (close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2), Code("SmallFormButtonClose", esNormal));
  EXPECT_EQ(At(tool, 100, info->BorderWidths.Top - 1), Code("SmallFormCaption", esActive));

  // A context-help dialog: help left of close; pressing it sends nothing.
  TForm* dialog = MakeSkinnedForm(300, 40, 240, 160, bsDialog);
  // The class library asks for no context help; the window system's style is what counts.
  SetWindowLong(dialog->Handle(), GWL_EXSTYLE, GetWindowLong(dialog->Handle(), GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  SetWindowPos(dialog->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Pump();
  TdxSkinFormNonClientAreaInfo* d = FormControllerOf(dialog)->NonClientInfo();
  ASSERT_TRUE(d->Buttons()->Find(sfiHelp));
  EXPECT_LT(d->Buttons()->Find(sfiHelp)->HitBounds.Right, d->Buttons()->Find(sfiClose)->HitBounds.Left);
  EXPECT_FALSE(d->Buttons()->Find(sfiMenu));
  {
    const TRect help = d->Buttons()->Find(sfiHelp)->HitBounds;
    RECT w{};
    GetWindowRect(dialog->Handle(), &w);
    // Counting begins just before the mouse goes to the help button, so system commands from the
    // dialog's creation do not matter.
    MessageCounter commands(dialog->Handle(), WM_SYSCOMMAND);
    platform::Headless()->InjectMouseMove(w.left + (help.Left + help.Right) / 2, w.top + 10);
    Pump();
    // The press and the release are pumped one by one, so the button goes through its pressed
    // state before it is let go.
    platform::Headless()->InjectMouseButton(1, true);
    Pump();
    platform::Headless()->InjectMouseButton(1, false);
    Pump();
    EXPECT_EQ(MessageCounter::count, 0);
  }

  // Minimized: all caption.
  TForm* form = MakeSkinnedForm(40, 300, 300, 200);
  form->SetWindowState(wsMinimized);
  Pump();
  TdxSkinFormNonClientAreaInfo* m = FormControllerOf(form)->NonClientInfo();
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  // A minimised window has no client area, so the top border takes up its whole height.
  EXPECT_EQ(m->BorderWidths.Top, r.bottom - r.top);
  EXPECT_EQ(m->Buttons()->Find(sfiRestore) != nullptr, true);

  // Maximized: the caption buttons are hit at the screen's top row.
  form->SetWindowState(wsMaximized);
  Pump();
  TdxSkinFormNonClientAreaInfo* x = FormControllerOf(form)->NonClientInfo();
  GetWindowRect(form->Handle(), &r);
  const TRect closeMax = x->Buttons()->Find(sfiClose)->HitBounds;
  // A maximised window hangs over the screen's edge by its frame, so its top is negative and the
  // screen's row 0 already lies inside the window.
  EXPECT_LT(r.top, 0);
  // Sent for screen row 0, not for the button's own top: a mouse pushed against the edge of the
  // screen must still hit the close button.
  EXPECT_EQ(SendMessage(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.left + (closeMax.Left + closeMax.Right) / 2, 0)), HTCLOSE);
  EXPECT_TRUE(x->Buttons()->Find(sfiRestore));
  form->SetWindowState(wsNormal);

  // A long caption ends with an ellipsis inside the text rectangle: nothing is drawn beyond it.
  TForm* longer = MakeSkinnedForm(40, 400, 220, 100);
  longer->SetCaption("A caption far too long for this narrow window to show");
  Pump();
  TdxSkinFormNonClientAreaInfo* l = FormControllerOf(longer)->NonClientInfo();
  const TRect text = l->CaptionTextRect;
  int outside = 0;
  // The strip between the text and the minimise button must be plain caption. Any other colour
  // there is a letter that ran past its rectangle.
  for (int x2 = text.Right; x2 < l->Buttons()->Find(sfiMinimize)->HitBounds.Left; ++x2)
    for (int y = text.Top; y < text.Bottom; ++y) outside += At(longer, x2, y) != Code("FormCaption", esActive);
  EXPECT_EQ(outside, 0);
  SaveWindow("skins/form-probe-long-caption.png", longer);
}

TForm* AddMainMenu(TForm* Form) {
  // The form owns the menu and its items. The items are added before the menu is attached, so the
  // bar comes up complete, and the form is returned so that the call can wrap MakeSkinnedForm().
  auto* menu = new TMainMenu(Form);
  for (const char* caption : {"&File", "&Screens", "&Signals", "&Help"}) {
    auto* item = new TMenuItem(Form);
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  Form->SetMenu(menu);
  return Form;
}

TEST_F(FormProbeTest, AMainMenuBarSitsInsideTheSkinnedFrame) {
  TForm* form = AddMainMenu(MakeSkinnedForm(40, 40, 400, 300));
  Pump();
  TdxSkinFormNonClientAreaInfo* info = FormControllerOf(form)->NonClientInfo();
  ASSERT_TRUE(info->HasMenu);
  EXPECT_GT(info->MenuBarHeightValue, 0);
  const TRect client = info->ClientRect;
  const std::uint32_t menu = skintest::RgbOf(clMenu);
  // The probe's colours carry 0x5A in the lowest byte, so a pixel without it was not drawn by the
  // skin.
  auto isProbe = [](std::uint32_t p) { return (p & 0xFF) == 0x5A; };
  // Frame strips: skin pixels only.
  int foreign = 0;
  // The two side strips are 4 pixels wide, 0 to 3 and 396 to 399, and are read from below the
  // caption to the window's last row. The loop after this one reads the bottom four rows.
  for (int y = info->BorderWidths.Top; y < 300; ++y)
    for (int x : {0, 1, 2, 3, 396, 397, 398, 399}) foreign += !isProbe(At(form, x, y));
  for (int y = 296; y < 300; ++y)
    for (int x = 0; x < 400; ++x) foreign += !isProbe(At(form, x, y));
  EXPECT_EQ(foreign, 0);
  // Between the caption and the client area: the menu line and the window system's menu bar.
  int bar = 0, other = 0;
  // Just two colours are accepted here, the menu's background and its text. A strip of skin or
  // client area showing through would be counted in other.
  for (int y = info->BorderWidths.Top; y < client.Top; ++y)
    for (int x = 4; x < 396; ++x) {
      const std::uint32_t p = At(form, x, y);
      if (p == menu)
        ++bar;
      else if (p != skintest::RgbOf(clMenuText))
        ++other;
    }
  EXPECT_GT(bar, 300);
  EXPECT_EQ(other, 0);
  SaveWindow("skins/form-probe-menu.png", form);
}

TEST_F(FormSkinningTest, GalleryOfSkinnedWindowsInEveryBuiltInSkin) {
  TForm* main = AddMainMenu(MakeSkinnedForm(20, 20, 420, 260));
  main->SetCaption("Video wall console");
  PlaceOn<TButton>(main, TRect(20, 20, 110, 45), "OK");
  PlaceOn<TPanel>(main, TRect(20, 60, 220, 140), "Wall 1");
  TForm* dialog = MakeSkinnedForm(460, 20, 260, 160, bsDialog);
  dialog->SetCaption("Scene settings");
  TForm* tool = MakeSkinnedForm(760, 20, 200, 140, bsSizeToolWin);
  tool->SetCaption("Signals");
  TForm* scroller = MakeSkinnedForm(460, 220, 260, 180);
  scroller->SetCaption("Scenes");
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si{};
    // The window system checks this size before it reads the structure, so it has to be filled in.
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 999;
    si.nPage = 200;
    si.nPos = 300;
    SetScrollInfo(scroller->Handle(), bar, &si, TRUE);
  }
  // Scroll bars belong to the frame, so the frame is worked out again before the first picture.
  SetWindowPos(scroller->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  for (const char* skin : {"Black", "Blue", "Foggy", "LiquidSky", "Silver", "UserSkin"}) {
    skins->SetSkinName(skin);
    for (bool active : {true, false}) {
      for (TForm* f : {main, dialog, tool, scroller}) {
        // Focus on the form itself gives the active frame. Focus on the host takes the activation
        // away, which gives the inactive one.
        if (active) f->SetFocus(); else host->SetFocus();
        Pump();
        const char* kind = f == main ? "main" : f == dialog ? "dialog" : f == tool ? "tool" : "scroll";
        SaveWindow(std::string("skins/windows/") + skin + "-" + kind + (active ? "" : "-inactive") + ".png", f);
      }
    }
  }
}

// Sets up both scroll bars with a range of 0 to 999, a page of 200 and a position of 300. The
// thumb then stands away from both ends, with empty track below it to look at.
TEST_F(FormProbeTest, AScrollingFormShowsSkinnedBarsAndGrip) {
  TForm* form = MakeSkinnedForm(40, 40, 400, 300);
  HWND h = form->Handle();
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 999;
    si.nPage = 200;
    si.nPos = 300;
    SetScrollInfo(h, bar, &si, TRUE);
  }
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Pump();
  TdxSkinFormNonClientAreaInfo* info = FormControllerOf(form)->NonClientInfo();
  ASSERT_EQ(info->ScrollVisible, sbvHorz | sbvVert | sbvSizeGrip);
  // Index 1 is the vertical bar, here and in PartRects below, where part 2 is the button at its
  // lower end and part 3 the thumb.
  const TRect v = info->ScrollRects[1], grip = info->SizeGripRect;
  const TRect thumb = info->PartRects[1][3], down = info->PartRects[1][2];
  EXPECT_EQ(At(form, (thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2), Code("Common/ScrollThumbVert", esNormal));
  EXPECT_EQ(At(form, (down.Left + down.Right) / 2, (down.Top + down.Bottom) / 2), Code("Common/ScrollButton", esNormal, 1));
  // Three pixels below the thumb the track is bare, so this point shows the content element and
  // not the thumb.
  EXPECT_EQ(At(form, (v.Left + v.Right) / 2, thumb.Bottom + 3), Code("Common/ScrollContentVert", esNormal));
  EXPECT_EQ(At(form, (grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2), Code("Common/SizeGrip", esNormal));
  SaveWindow("skins/form-probe-scroll.png", form);
}

TEST_F(FormProbeTest, PlainButtonsAndPanels) {
  TForm* form = MakeSkinnedForm(40, 40, 400, 300);
  auto* disabled = new TButton(form);
  disabled->SetBounds(20, 20, 100, 30);
  disabled->SetCaption("Disabled");
  disabled->SetEnabled(false);
  disabled->SetParent(form);
  auto* def = new TButton(form);
  def->SetBounds(20, 70, 100, 30);
  def->SetCaption("Default");
  // A default button rests in the active state, not the normal one, so this is what it must come
  // back to once the mouse has left.
  def->SetDefault(true);
  def->SetParent(form);
  auto* panel = new TPanel(form);
  panel->SetBounds(150, 20, 200, 100);
  panel->SetColor(clRed);
  // With the parent's background switched off, the panel has to fill itself with its own red.
  panel->SetParentBackground(false);
  panel->SetParent(form);
  Pump();
  auto count = [&](TControl* c, std::uint32_t colour) {
    int n = 0;
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x) n += Pixel(c, x, y) == colour;
    return n;
  };
  // A disabled button: the button element disabled, its caption in the disabled colour.
  EXPECT_EQ(Pixel(disabled, 2, 2), Code("Common/Button", esDisabled));
  EXPECT_GT(count(disabled, skintest::RgbOf(static_cast<TColor>(0x405060))), 10);
  // A default button returns to default after the mouse has been over it.
  EXPECT_EQ(Pixel(def, 2, 2), Code("Common/Button", esActive));
  POINT p = def->ClientToScreen(POINT{50, 15});
  platform::Headless()->InjectMouseMove(p.x, p.y);
  RunFor(30);
  EXPECT_EQ(Pixel(def, 2, 2), Code("Common/Button", esHot));
  // Moves the mouse 300 right and 200 down, off the button but still inside the screen.
  platform::Headless()->InjectMouseMove(p.x + 300, p.y + 200);
  RunFor(30);
  Application->HandleMessage();  // the idle step that tells the button the mouse has left
  Pump();
  EXPECT_EQ(Pixel(def, 2, 2), Code("Common/Button", esActive));
  // A coloured panel keeps its colour.
  EXPECT_GT(count(panel, skintest::RgbOf(clRed)), 100 * 50);
  SaveWindow("skins/form-probe-controls.png", form);
}

TEST_F(FormProbeTest, FramesPaintWithTheirFormsSkin) {
  TForm* form = MakeSkinnedForm(40, 40, 400, 300);
  auto* panel = new TPanel(form);
  panel->SetBounds(200, 20, 180, 200);
  panel->SetColor(clRed);
  panel->SetParentBackground(false);
  // Without bevel and caption the panel is red all over, so a frame that shows the panel's
  // background must be red in each pixel.
  panel->SetBevelOuter(bvNone);
  panel->SetCaption("");
  panel->SetParent(form);
  auto frameOn = [&](TWinControl* Parent, int X, int Y, bool ParentBackground) {
    auto* f = new TFrame(form);
    f->SetBounds(X, Y, 80, 60);
    // Decides what the frame shows: its parent's background when true, the skin's form content
    // when false. On the form both look alike, so the two cases on the red panel are the ones that
    // tell them apart.
    f->SetParentBackground(ParentBackground);
    f->SetParent(Parent);
    return f;
  };
  const std::uint32_t content = Code("FormContent", esNormal);
  struct Row {
    const char* name;
    TFrame* frame;
    std::uint32_t colour;
  } rows[] = {
      {"on the form, its own content", frameOn(form, 20, 20, false), content},
      {"on the form, the form's background", frameOn(form, 20, 120, true), content},
      {"on a red panel, its own content", frameOn(panel, 10, 10, false), content},
      {"on a red panel, the panel's background", frameOn(panel, 10, 110, true), skintest::RgbOf(clRed)},
  };
  Pump();
  for (const Row& r : rows) {
    const std::vector<std::uint32_t> pixels = Pixels(r.frame);
    // The whole frame has to be one colour. All 80 * 60 = 4800 pixels must match, so a border or
    // an unpainted strip would fail.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), r.colour), static_cast<std::ptrdiff_t>(pixels.size())) << r.name;
  }
  SaveWindow("skins/form-probe-frames.png", form);

  // Unskinned, a frame paints itself again.
  skins->SetSkinName("");
  Pump();
  EXPECT_EQ(Pixel(rows[0].frame, 40, 30), skintest::RgbOf(clBtnFace));
}

TEST_F(FormSkinningTest, AFrameControllerLivesAndGoesWithItsFrame) {
  TForm* form = MakeSkinnedForm(40, 40, 400, 300);
  TdxSkinFormControllers* registry = SkinFormControllerRegistry();
  // The host and the form already have controllers, so the test compares against this number and
  // not against zero.
  const int before = registry->Count();
  auto* frame = new TFrame(form);
  frame->SetBounds(20, 20, 240, 160);
  frame->SetParent(form);
  auto* button = PlaceOn<TButton>(frame, TRect(20, 20, 110, 45), "Apply");
  PlaceOn<TPanel>(frame, TRect(20, 60, 220, 140), "Wall 1");
  Pump();
  // The handle is kept because it is needed once more after the frame has been deleted, when the
  // frame can no longer be asked.
  const HWND h = frame->Handle();
  TdxSkinWinController* c = ControllerOf(h);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->ClassName().c_str(), "TdxSkinFrameController");
  // Three more: the frame, the button and the panel on it.
  EXPECT_EQ(registry->Count(), before + 3);
  // The frame and what stands on it paint with the form's skin, never one of their own.
  EXPECT_EQ(c->ParentController(), ControllerOf(form));
  EXPECT_EQ(c->OwnSkinPainter(), nullptr);
  EXPECT_EQ(c->SkinPainter(), ControllerOf(form)->SkinPainter());
  // The button's parent controller is the form's, not that of the frame it stands on. So deleting
  // a frame leaves no link to a controller that has gone.
  EXPECT_EQ(ControllerOf(button)->ParentController(), ControllerOf(form));
  EXPECT_TRUE(c->IsHooked());
  SaveWindow("skins/form-frame.png", form);

  // A frame that shows its parent's background redraws once it has moved; one with its own content
  // has nothing to catch up on.
  MSG m;
  for (bool parentBackground : {true, false}) {
    frame->SetParentBackground(parentBackground);
    Pump();
    // A move of 10 pixels without a change of size, so a redraw can only come from the shifted
    // background.
    frame->SetBounds(frame->Left() + 10, frame->Top(), frame->Width(), frame->Height());
    // PM_NOREMOVE looks at the posted message and leaves it in the queue; the Pump() after it then
    // delivers it, so the next round starts with none waiting.
    EXPECT_EQ(PeekMessage(&m, h, SkinMsgRedraw, SkinMsgRedraw, PM_NOREMOVE) != FALSE, parentBackground)
        << parentBackground;
    Pump();
  }

  // Switched off with the skin, and back.
  skins->SetSkinName("");
  Pump();
  EXPECT_FALSE(c->IsHooked());
  EXPECT_FALSE(IsSkinnedWindow(h));
  skins->SetSkinName("Foggy");
  Pump();
  EXPECT_TRUE(IsSkinnedWindow(h));

  // Deleting the frame takes the button and the panel along, so the count falls by three, back to
  // where it began.
  delete frame;
  EXPECT_EQ(registry->FindByHandle(h), nullptr);
  EXPECT_EQ(registry->Count(), before);
}

TEST_F(FormSkinningTest, MDIClientAreasAndDocuments) {
  // Created through the application, so that it becomes the main form. The assertion on MainForm()
  // below makes sure that no earlier form has taken that place.
  auto* main = static_cast<TForm*>(Application->CreateForm(TForm::StaticClass()));
  main->SetFormStyle(fsMDIForm);
  main->SetBounds(30, 30, 640, 460);
  main->SetCaption("Console");
  main->Show();
  auto makeChild = [](const char* caption, int x, int y) {
    auto* f = new TForm(Application, 0);
    f->SetFormStyle(fsMDIChild);
    f->SetCaption(caption);
    f->SetBounds(x, y, 260, 180);
    f->Show();
    return f;
  };
  TForm* one = makeChild("One", 10, 10);
  TForm* two = makeChild("Two", 120, 90);
  Pump();
  ASSERT_EQ(Application->MainForm(), main);
  // The client area is attached once its creation is through, and paints with the frame's skin.
  HWND client = main->ClientHandle();
  ASSERT_TRUE(client);
  TdxSkinWinController* c = ControllerOf(client);
  ASSERT_NE(c, nullptr);
  // The MDI client window is no form, yet it gets a form's controller, with the main form's as
  // parent to take the skin from.
  EXPECT_STREQ(c->ClassName().c_str(), "TdxSkinFormController");
  EXPECT_EQ(c->ParentController(), ControllerOf(main));
  EXPECT_EQ(c->SkinPainter(), ControllerOf(main)->SkinPainter());
  EXPECT_TRUE(IsSkinnedWindow(client));
  EXPECT_TRUE(IsSkinnedWindow(one->Handle()));
  EXPECT_TRUE(IsSkinnedWindow(two->Handle()));
  SaveWindow("skins/form-mdi.png", main);
  // A document that goes tells the frame to redraw its caption and menu-bar buttons.
  Pump();
  // The queue was run empty just before, so a refresh message found now must come from this
  // deletion.
  delete two;
  MSG m;
  // The message goes to the main form's window, not to the client area or the other document.
  EXPECT_TRUE(PeekMessage(&m, main->Handle(), SkinMsgRefreshMDIFrame, SkinMsgRefreshMDIFrame, PM_NOREMOVE));
  Pump();
}

TEST_F(FormSkinningTest, ResettingTheRootTurnsSkinsBackOn) {
  struct TResettable : TdxSkinController {
    using TdxSkinController::TdxSkinController;
    // Gives the test a way to call the reset, which is reached here through a derived class.
    void Reset() { ResetRootValues(); }
  };
  TForm* form = MakeSkinnedForm(40, 40, 300, 200);
  auto* other = new TResettable(form);
  skins->SetUseSkins(false);
  Pump();
  EXPECT_FALSE(IsSkinnedWindow(form->Handle()));
  // Called on the second controller, yet it changes what the first one reports: the values live in
  // the shared root and not in either controller.
  other->Reset();
  EXPECT_TRUE(::UseSkins());
  EXPECT_EQ(skins->SkinName(), String()) << "and the skin name is cleared";
  // UseSkins is on again, but with the name cleared there is no skin to use. The form stays plain
  // until a name is set, which then works at once, without a Pump().
  EXPECT_FALSE(IsSkinnedWindow(form->Handle()));
  skins->SetSkinName("Foggy");
  EXPECT_TRUE(IsSkinnedWindow(form->Handle()));
}

TEST_F(FormSkinningTest, LabelsOfRunTimeFormsTurnTransparent) {
  // Each form has its label before its window exists.
  auto* form = new TForm(Application, 0);
  auto* label = new TLabel(form);
  label->SetParent(form);
  auto* own = new TOwnForm(Application, 0);
  auto* ownLabel = new TLabel(own);
  ownLabel->SetParent(own);
  // Showing the form makes its window, and it is then that the labels already on it are looked at.
  form->Show();
  own->Show();
  Pump();
  EXPECT_TRUE(label->Transparent());
  // The form is skinned as well, but it is of a class of its own, and its label keeps its setting.
  EXPECT_FALSE(ownLabel->Transparent());
}

// A form that counts what reaches its own window procedure.
class TCountingForm : public TForm {
  VW_CLASS(TCountingForm, TForm)
 public:
  using TForm::TForm;
  int HitTests = 0;
  void WndProc(TMessage& Message) override {
    // Counted before the base class acts. A hit test that the skin answers itself does not get
    // this far, so the counter shows who handled it.
    if (Message.Msg == WM_NCHITTEST) ++HitTests;
    TForm::WndProc(Message);
  }
};

TEST_F(FormSkinningTest, UnskinnedFormsGetTheirMessagesUntouched) {
  auto* form = new TCountingForm(Application, 0);
  form->SetBorderStyle(bsSizeable);
  form->SetBounds(40, 40, 300, 200);
  form->Show();
  Pump();
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  // A point 10 pixels down lies in the caption both with the skin and with the classic frame, so
  // the same point serves both halves of the test.
  const LPARAM caption = MAKELPARAM(r.left + 100, r.top + 10);
  SendMessage(form->Handle(), WM_NCHITTEST, 0, caption);
  EXPECT_EQ(form->HitTests, 0) << "the skin answers the caption's hit test itself";
  skins->SetSkinName("");
  Pump();
  EXPECT_FALSE(ControllerOf(form)->IsHooked());
  EXPECT_EQ(SendMessage(form->Handle(), WM_NCHITTEST, 0, caption), HTCAPTION);
  // The one hit test sent after the skin was removed; the skinned one before it left the counter
  // at 0.
  EXPECT_EQ(form->HitTests, 1);
}

TEST_F(FormSkinningTest, TwoControllersOnTwoForms) {
  TForm* second = MakeForm(100, 60);
  auto* other = new TdxSkinController(second);
  // The first created decides: the second's refusal changes nothing.
  other->OnSkinForm = [](TObject*, TCustomForm*, String&, bool& UseSkin) { UseSkin = false; };
  TForm* form = MakeSkinnedForm(40, 40, 300, 200);
  // For forms the controller created first has the say. The host's one came first and has no
  // handler, so the refusal of the second is not heeded.
  EXPECT_TRUE(IsSkinnedWindow(form->Handle()));
  other->OnSkinForm = nullptr;
  skins->OnSkinForm = [](TObject*, TCustomForm*, String&, bool& UseSkin) { UseSkin = false; };
  TForm* refused = MakeSkinnedForm(400, 40, 300, 200);
  // The same refusal from the first controller does count.
  EXPECT_FALSE(IsSkinnedWindow(refused->Handle()));
  skins->OnSkinForm = nullptr;

  // A plain button stays plain only while no controller answers true.
  auto* button = new TButton(form);
  button->SetParent(form);
  skins->OnSkinControl = [](TObject*, TWinControl*, bool& UseSkin) { UseSkin = false; };
  // A changed handler does not reach windows that exist already. This call asks again for each of
  // them.
  RefreshSkinnedWindows();
  EXPECT_TRUE(IsSkinnedWindow(button->Handle())) << "the other controller says yes";
  other->OnSkinControl = [](TObject*, TWinControl*, bool& UseSkin) { UseSkin = false; };
  RefreshSkinnedWindows();
  // For buttons it takes a no from both controllers; a single yes was enough to keep the skin
  // above.
  EXPECT_FALSE(IsSkinnedWindow(button->Handle()));
  // OnSkinControl concerns controls alone, so the form they stand on keeps its skin.
  EXPECT_TRUE(IsSkinnedWindow(form->Handle()));
}

TEST_F(FormSkinningTest, ABorderStyleChangeKeepsTheControllerAndTheUnitEndLeavesNothing) {
  TForm* form = MakeSkinnedForm(40, 40, 300, 200);
  TdxSkinWinController* c = ControllerOf(form);
  const HWND before = form->Handle();
  // A new border style makes the class library destroy the window and create another, which the
  // assertion on the handle confirms.
  form->SetBorderStyle(bsDialog);
  Pump();
  ASSERT_NE(form->Handle(), before);
  // The controller moves over to the new window, so pointers to it stay good while the old handle
  // drops out of the registry.
  EXPECT_EQ(ControllerOf(form), c);
  EXPECT_TRUE(c->IsHooked());
  EXPECT_EQ(SkinFormControllerRegistry()->FindByHandle(before), nullptr);

  // Skinning puts its own function into this pointer. The value is kept so that the test can see
  // it replaced at shutdown.
  const FlatSB_SetScrollPosProc skinnedPos = FlatSB_SetScrollPos;
  FormSkinsUnitShutdown();
  EXPECT_NE(FlatSB_SetScrollPos, skinnedPos);
  // From here on there is no registry, so ControllerOf() must not be used any more, and c is not
  // touched again.
  EXPECT_EQ(SkinFormControllerRegistry(), nullptr);
  TForm* later = MakeSkinnedForm(400, 40, 300, 200);
  EXPECT_FALSE(IsSkinnedWindow(later->Handle()));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // The form was skinned until the shutdown and had a region for it. ERROR now means the window
  // has its plain outline back.
  EXPECT_EQ(GetWindowRgn(form->Handle(), region), ERROR) << "no region is left behind";
  DeleteObject(region);
}

// ---- input on the frame ---------------------------------------------------------------------------

class FormInputTest : public FormProbeTest {
 protected:
  void MoveTo(TWinControl* W, int X, int Y) {
    RECT r{};
    GetWindowRect(W->Handle(), &r);
    // The window's corner is read anew for each move, because the window may have been dragged or
    // maximised since the last one.
    platform::Headless()->InjectMouseMove(r.left + X, r.top + Y);
    RunFor(30);
  }
  // Press and release run separately here, so the state between them can be looked at. That suits
  // the caption's buttons; for the caption itself Click() is the one to use.
  void Button(int Which, bool Down) {
    platform::Headless()->InjectMouseButton(Which, Down);
    RunFor(1);
  }
  // Both before anything is pumped: a press on the caption starts the window system's move loop,
  // which runs until the release.
  void Click(int Which = 1) {
    platform::Headless()->InjectMouseButton(Which, true);
    platform::Headless()->InjectMouseButton(Which, false);
    RunFor(1);
  }
  TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  // The caption pressed at (200, 12) and dragged to (200 + Dx, 12 + Dy): how far the window went.
  TPoint DragCaption(TWinControl* W, int Dx, int Dy) {
    RECT r{};
    GetWindowRect(W->Handle(), &r);
    MoveTo(W, 200, 12);
    platform::Headless()->InjectMouseButton(1, true);
    // The move and the release are queued before anything runs, as in Click(): the move loop that
    // the press starts takes them from the queue.
    platform::Headless()->InjectMouseMove(r.left + 200 + Dx, r.top + 12 + Dy);
    platform::Headless()->InjectMouseButton(1, false);
    RunFor(30);
    RECT moved{};
    GetWindowRect(W->Handle(), &moved);
    // The outcome is how far the window itself moved, not the mouse, so a drag that was not picked
    // up gives (0, 0).
    return TPoint(moved.left - r.left, moved.top - r.top);
  }
};

TEST_F(FormInputTest, TheCloseButtonHotPressedAndReleased) {
  TForm* form = MakeSkinnedForm(60, 60, 400, 300);
  TdxSkinFormController* c = FormControllerOf(form);
  const TPoint close = Centre(c->NonClientInfo()->Buttons()->Find(sfiClose)->Bounds);
  MoveTo(form, close.X, close.Y);
  EXPECT_EQ(At(form, close.X, close.Y), Code("FormButtonClose", esHot));
  MoveTo(form, 200, 150);
  EXPECT_EQ(At(form, close.X, close.Y), Code("FormButtonClose", esNormal)) << "leaving draws it normal";

  // Pressed, then released outside: nothing.
  MessageCounter commands(form->Handle(), WM_SYSCOMMAND);
  MoveTo(form, close.X, close.Y);
  // Run on its own, so the pressed colour is on the screen before the mouse goes on.
  Button(1, true);
  EXPECT_EQ(At(form, close.X, close.Y), Code("FormButtonClose", esPressed));
  // (200, 12) is on the caption, outside the button, so letting go there must cancel the press.
  MoveTo(form, 200, 12);
  Button(1, false);
  EXPECT_EQ(MessageCounter::count, 0);
  // Pressed and released on it: SC_CLOSE.
  MoveTo(form, close.X, close.Y);
  Click();
  // One system command in all: the cancelled press before it added nothing to the count.
  EXPECT_EQ(MessageCounter::count, 1);
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

TEST_F(FormInputTest, AGreyedCloseItemDisablesTheCloseButton) {
  TForm* form = MakeSkinnedForm(60, 60, 400, 300);
  TdxSkinFormController* c = FormControllerOf(form);
  // The button has no switch of its own here; greying the close item of the window's system menu
  // is what disables it.
  EnableMenuItem(GetSystemMenu(form->Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  const TPoint close = Centre(c->NonClientInfo()->Buttons()->Find(sfiClose)->Bounds);
  MessageCounter commands(form->Handle(), WM_SYSCOMMAND);
  MoveTo(form, close.X, close.Y);
  EXPECT_EQ(At(form, close.X, close.Y), Code("FormButtonClose", esNormal)) << "a disabled button is not hot";
  Click();
  // The click has to be swallowed altogether: no command is sent and the window stays visible.
  EXPECT_EQ(MessageCounter::count, 0);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(FormInputTest, CaptionDoubleClickDragAndTheWindowMenu) {
  TForm* form = MakeSkinnedForm(60, 60, 400, 300);
  MoveTo(form, 200, 12);
  // Each Click() takes 1 ms of virtual time, so the two fall well within the double-click time and
  // on the same point, which makes them a double click.
  Click();
  Click();
  EXPECT_TRUE(IsZoomed(form->Handle()));
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  // The 12 is a screen row here, not one counted from the window's top: that top lies above the
  // screen while the window is maximised.
  platform::Headless()->InjectMouseMove(r.left + 200, 12);
  RunFor(30);
  Click();
  Click();
  EXPECT_FALSE(IsZoomed(form->Handle()));

  // Dragging the caption moves the window.
  const TPoint moved = DragCaption(form, 50, 28);
  EXPECT_EQ(moved.X, 50);
  EXPECT_EQ(moved.Y, 28);

  // A right click on the caption opens the window menu (closed again by the Escape that waits
  // behind the click); in the client area it does not.
  MessageCounter menus(form->Handle(), WM_INITMENU);
  for (int y : {12, 150}) {
    MoveTo(form, 200, y);
    platform::Headless()->InjectMouseButton(3, true);
    platform::Headless()->InjectMouseButton(3, false);
    platform::Headless()->InjectKey(VK_ESCAPE, true);
    platform::Headless()->InjectKey(VK_ESCAPE, false);
    RunFor(30);
    // The counter runs on through both rounds. The click at y 12 brings it to 1, and staying at 1
    // after y 150 shows that the client area opened nothing.
    EXPECT_EQ(MessageCounter::count, 1) << y;
  }
}

// The window menu is rebuilt from the window system's template as the menu bar or the window menu
// is left and as a minimised window is restored: after each the caption's buttons answer as on a
// fresh window, the first time. A press on the menu bar that opens nothing, or a menu closed by
// Escape, leaves no menu mode behind to take the next click.
TEST_F(FormInputTest, TheCaptionAnswersAfterTheMenuBarTheWindowMenuAndARestore) {
  // A way is one thing done to the window before its caption is tried, with a name for the trace
  // when a check fails.
  struct Way {
    const char* what;
    std::function<void(TForm*, TdxSkinFormNonClientAreaInfo*)> go;
  };
  // The menu bar ends where the client area begins, so going up half the bar's height hits its
  // middle: a client top of 42 and a bar of 18 would give row 33.
  auto barY = [](TdxSkinFormNonClientAreaInfo* info) { return info->ClientRect.Top - info->MenuBarHeightValue / 2; };
  const Way ways[] = {
      {"a press on the menu bar's empty part",
       [&](TForm* f, TdxSkinFormNonClientAreaInfo* info) {
         // x 350 is to the right of the four items, so the press lands on the bar but opens no
         // menu.
         MoveTo(f, 350, barY(info));
         Click();
       }},
      {"a menu of the bar opened and closed by Escape",
       [&](TForm* f, TdxSkinFormNonClientAreaInfo* info) {
         MoveTo(f, 20, barY(info));
         // The Escape is queued together with the click, because an open menu runs its own message
         // loop and would otherwise wait for input.
         platform::Headless()->InjectMouseButton(1, true);
         platform::Headless()->InjectMouseButton(1, false);
         platform::Headless()->InjectKey(VK_ESCAPE, true);
         platform::Headless()->InjectKey(VK_ESCAPE, false);
         RunFor(30);
       }},
      {"the window menu opened on the caption and closed by Escape",
       [&](TForm* f, TdxSkinFormNonClientAreaInfo*) {
         MoveTo(f, 200, 12);
         platform::Headless()->InjectMouseButton(3, true);
         platform::Headless()->InjectMouseButton(3, false);
         platform::Headless()->InjectKey(VK_ESCAPE, true);
         platform::Headless()->InjectKey(VK_ESCAPE, false);
         RunFor(30);
       }},
      {"a minimise and a restore",
       [&](TForm* f, TdxSkinFormNonClientAreaInfo*) {
         // The commands are sent straight to the window, since its buttons are what the test tries
         // afterwards.
         SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
         SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
         RunFor(30);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    // Each way gets a fresh form, because the last check closes the one it used.
    TForm* form = AddMainMenu(MakeSkinnedForm(60, 60, 400, 300));
    Pump();
    TdxSkinFormController* c = FormControllerOf(form);
    TdxSkinFormNonClientAreaInfo* info = c->NonClientInfo();
    way.go(form, info);
    ASSERT_FALSE(IsIconic(form->Handle()));
    // A menu loop holds the mouse capture while it runs, so a capture left over here would take
    // the next click away from the caption.
    EXPECT_EQ(GetCapture(), nullptr) << "a menu mode left standing";

    // The maximise, twice; a drag of the caption; the close box: each at the first click.
    const TPoint maximize = Centre(info->Buttons()->Find(sfiMaximize)->Bounds);
    MoveTo(form, maximize.X, maximize.Y);
    Click();
    ASSERT_TRUE(IsZoomed(form->Handle())) << "the maximise";
    // Maximising turns the maximise button into a restore button and moves the whole row, so the
    // rectangle is looked up again and not reused.
    const TPoint restore = Centre(info->Buttons()->Find(sfiRestore)->Bounds);
    MoveTo(form, restore.X, restore.Y);
    Click();
    EXPECT_FALSE(IsZoomed(form->Handle()));
    EXPECT_EQ(DragCaption(form, 30, 20).X, 30) << "the caption's drag";
    // Looked up once more, as the window is back at its normal size and the buttons have moved
    // again.
    const TPoint close = Centre(info->Buttons()->Find(sfiClose)->Bounds);
    MoveTo(form, close.X, close.Y);
    Click();
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "the close box";
  }
}

TEST_F(FormInputTest, AnInactiveWindowDrawsItsFrameActiveDisabledWithoutShadow) {
  TForm* form = MakeSkinnedForm(60, 60, 400, 300);
  TdxSkinFormController* c = FormControllerOf(form);
  TForm* other = MakeSkinnedForm(600, 60, 200, 150);
  // Focus on the second form takes the activation away from the first, which lies far enough to
  // the left not to be covered.
  other->SetFocus();
  Pump();
  EXPECT_FALSE(c->NonClientInfo()->Active);
  EXPECT_EQ(At(form, 1, 150), Code("FormFrameLeft", esActiveDisabled));
  EXPECT_EQ(At(form, 200, 21), Code("FormCaption", esActiveDisabled));
  const TPoint close = Centre(c->NonClientInfo()->Buttons()->Find(sfiClose)->Bounds);
  // The buttons follow the window's state too: the close button is drawn inactive although it
  // would still work.
  EXPECT_EQ(At(form, close.X, close.Y), Code("FormButtonClose", esActiveDisabled));
  // No shadow colour anywhere in the caption text.
  const TRect text = c->NonClientInfo()->CaptionTextRect;
  int shadow = 0, ink = 0;
  // 23 rows are the whole top border, the 4 pixel frame and the 19 pixel caption. So shadow pixels
  // above or below the text rectangle are found as well.
  for (int y = 0; y < 23; ++y)
    for (int x = text.Left - 1; x < text.Right; ++x) {
      shadow += At(form, x, y) == skintest::RgbOf(static_cast<TColor>(0x102030));
      ink += At(form, x, y) == skintest::RgbOf(c->NonClientInfo()->InactiveTextColor);
    }
  EXPECT_EQ(shadow, 0);
  // Makes sure that there is text at all; without it, a caption that draws nothing would pass the
  // check for no shadow.
  EXPECT_GT(ink, 10);
  form->SetFocus();
  Pump();
  // The sum is started again for the active caption, where the same colour must now turn up.
  shadow = 0;
  for (int y = 0; y < 23; ++y)
    for (int x = text.Left; x < text.Right + 1; ++x) shadow += At(form, x, y) == skintest::RgbOf(static_cast<TColor>(0x102030));
  EXPECT_GT(shadow, 10) << "an active caption has its shadow";
  SaveWindow("skins/form-probe-active.png", form);
}

}  // namespace
