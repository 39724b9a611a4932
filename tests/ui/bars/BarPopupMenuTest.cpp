// Popup menus on the headless backend with time on the virtual clock: the manager a new menu
// takes, its font and size rules, shortcuts and recursion, and showing with and without the
// modal loop, driven by input injected while the caller waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "platform/classes/Controls.h"
#include "platform/system/Clock.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/foundation/graphics/GraphicsUnit.h"

using namespace win;

namespace {

// Window-less one-shot timers that run a test step inside whatever loop is waiting.
std::map<UINT_PTR, std::function<void()>> gSteps;
// A timer repeats until it is killed, so it is stopped first. The step is taken out of the map
// before it runs, which lets it queue further steps, and an id that is no longer in the map does
// nothing.
void RunStep(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  auto step = gSteps.extract(Id);
  if (!step.empty()) step.mapped()();
}

// A real popup of three buttons over a shown form. ShowAt may block in its own loop, so tests
// queue their steps with At beforehand, and the steps run while that loop fetches messages.
// Clicks, popups and close-ups are counted for the checks that follow.
class BarPopupMenuTest : public BarItemFixture {
 protected:
  void SetUp() override {
    BarItemFixture::SetUp();
    GraphicsUnitStartup();
    M = new TdxBarManager(Form);
    Form->Show();
    Popup = new TdxBarPopupMenu(Form);
    for (const char* caption : {"Open", "Save", "Close"}) {
      auto* button = new TdxBarButton(Form);
      button->SetCaption(caption);
      // Each click appends its caption, so Clicked shows both which items ran and how often: a
      // second run of Save would read "SaveSave".
      button->SetOnClick([this, caption](TObject*) { Clicked += caption; });
      Popup->ItemLinks()->AddItem(button);
    }
    Popup->OnPopup = [this](TObject*) { ++Popups; };
    Popup->OnCloseUp = [this](TObject*) { ++CloseUps; };
  }
  // Steps hold references to the test, so timers left over are killed before anything is freed.
  // The form goes while the graphics unit is still up, and the pointer is cleared before the base
  // class tears down.
  void TearDown() override {
    for (auto& [id, step] : gSteps) KillTimer(nullptr, id);
    gSteps.clear();
    TObject::Free(Form);
    Form = nullptr;
    GraphicsUnitShutdown();
    BarItemFixture::TearDown();
  }
  // Without a window, SetTimer ignores the id passed in and returns a new one, which becomes the
  // key. The callback needs a dispatched message, so the step is stored before it can fire.
  static void At(UINT Ms, std::function<void()> Step) { gSteps[SetTimer(nullptr, 0, Ms, &RunStep)] = std::move(Step); }
  static void Pump() {
    MSG m;
    for (int guard = 0; guard < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++guard)
      Application->ProcessMessages();
  }
  TdxBarItemControl* ControlOf(int Index) const { return Popup->ItemLinks()->Items(Index)->Control(); }
  // Queues a move onto the popup's item and, when asked, a click on it.
  void Aim(int Index, bool AClick) {
    // Aims at the middle of the item. Nothing is pumped here, because the popup's own loop is
    // meant to fetch the input.
    const TRect r = Popup->MenuControl()->ControlScreenRect(ControlOf(Index));
    platform::Headless()->InjectMouseMove((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    if (!AClick) return;
    platform::Headless()->InjectMouseButton(1, true);
    platform::Headless()->InjectMouseButton(1, false);
  }

  // Makes the delays given to At virtual time, so waiting in the popup's loop is measured by this
  // clock.
  platform::ScopedVirtualClock Clock;
  TdxBarManager* M = nullptr;
  TdxBarPopupMenu* Popup = nullptr;
  String Clicked;
  int Popups = 0, CloseUps = 0;
};

// ---- construction and properties ------------------------------------------------------------------

TEST_F(BarPopupMenuTest, ANewMenuTakesItsOwnersManagerElseTheFirstAndFailsWithoutAny) {
  EXPECT_EQ(Popup->BarManager(), M);
  EXPECT_EQ(M->PopupMenuCount(), 1);
  auto* elsewhere = new TItemFixtureForm(Form);
  auto* second = new TdxBarManager(elsewhere);
  EXPECT_EQ((new TdxBarPopupMenu(elsewhere))->BarManager(), second) << "the manager of the popup's owner";
  EXPECT_EQ((new TdxBarPopupMenu(second))->BarManager(), second) << "a manager owning the popup";
  TComponent bare(nullptr);
  EXPECT_EQ((new TdxBarPopupMenu(&bare))->BarManager(), M) << "no manager beside it: the first of the program";

  // Moving between managers moves the popup between their lists; nil is ignored.
  Popup->SetBarManager(second);
  EXPECT_EQ(M->PopupMenuCount(), 1);
  // Three are the two popups made above for the second form and manager, plus the one just moved.
  // M had that popup and the one under the bare component, so one stays.
  EXPECT_EQ(second->PopupMenuCount(), 3);
  EXPECT_EQ(Popup->ItemLinks()->BarManager(), second);
  Popup->SetBarManager(nullptr);
  EXPECT_EQ(Popup->BarManager(), second);
  Popup->SetBarManager(M);

  // Both managers must go before the next constructor call, since any manager left in the program
  // would be taken as the fallback.
  TObject::Free(elsewhere);
  TObject::Free(M);
  try {
    new TdxBarPopupMenu(Form);
    ADD_FAILURE() << "made without a manager";
  } catch (const EdxException& e) {
    EXPECT_EQ(e.Message(), "There are no TdxBarManagers available");
  }
  EXPECT_EQ(Popup->BarManager(), nullptr) << "its manager is gone";
}

TEST_F(BarPopupMenuTest, SizeAndFontRules) {
  Popup->SetBarSize(-5);
  EXPECT_EQ(Popup->BarSize(), 0);
  Popup->SetBarSize(12);
  EXPECT_EQ(Popup->BarSize(), 12);

  // The manager's font reaches a popup without its own.
  M->SetScaled(false);
  M->Font()->SetSize(14);
  EXPECT_EQ(Popup->Font()->Size(), 14);
  EXPECT_FALSE(Popup->UseOwnFont());
  // Changing the popup's font directly is what turns UseOwnFont on; nothing sets the flag here.
  Popup->Font()->SetSize(20);
  EXPECT_TRUE(Popup->UseOwnFont());
  EXPECT_EQ(Popup->ItemFont()->Size(), 20);
  M->Font()->SetSize(9);
  EXPECT_EQ(Popup->Font()->Size(), 20) << "a font of its own stays";
  // Turning the flag off copies the manager's current font, so the size becomes 9, not the 14 it
  // had when the popup's own font took over.
  Popup->SetUseOwnFont(false);
  EXPECT_EQ(Popup->Font()->Size(), 9);
  EXPECT_EQ(Popup->Font()->Name(), M->Font()->Name());
  EXPECT_FALSE(Popup->UseOwnFont()) << "bringing the manager's font back is no change of the user's";
}

TEST_F(BarPopupMenuTest, ShortcutsReachTheItemsAndRecursiveMenusAreRefused) {
  auto* save = static_cast<TdxBarButton*>(Popup->ItemLinks()->Items(1)->Item());
  save->SetShortCut(scCtrl + 'S');
  BYTE state[256] = {};
  // The high bit of a key's byte means it is held down, so this stands for Ctrl being pressed
  // while S arrives.
  state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
  EXPECT_TRUE(Popup->HandleShortCut(TMessage{WM_KEYDOWN, 'S', 0, 0}));
  EXPECT_EQ(Clicked, "Save");
  // Alt comes from the key data, not from the keyboard state.
  EXPECT_FALSE(Popup->HandleShortCut(TMessage{WM_KEYDOWN, 'S', 0x20000000, 0}));
  BYTE none[256] = {};
  SetKeyboardState(none);
  EXPECT_FALSE(Popup->HandleShortCut(TMessage{WM_KEYDOWN, 'S', 0, 0}));
  EXPECT_EQ(Clicked, "Save");

  // A sub-item whose menu opens this popup through a drop-down button.
  auto* sub = new TdxBarSubItem(Form);
  auto* opener = new TdxBarButton(Form);
  opener->SetButtonStyle(bsDropDown);
  opener->SetDropDownMenu(Popup);
  // Closes the circle: the sub-item holds the opener, and the opener drops down the popup.
  // CanLinkItem must look through the drop-down button to find it, and AddItem refuses the same
  // link by throwing.
  sub->ItemLinks()->AddItem(opener);
  String error;
  EXPECT_FALSE(Popup->CanLinkItem(sub, error));
  EXPECT_EQ(error, "You cannot create recursive menus");
  EXPECT_THROW(Popup->ItemLinks()->AddItem(sub), EdxException);
  EXPECT_TRUE(Popup->CanLinkItem(new TdxBarButton(Form), error));
}

// ---- showing --------------------------------------------------------------------------------------

TEST_F(BarPopupMenuTest, TheOwnLoopHoldsTheCallerUntilAClickClosesTheMenuAndDropsCommands) {
  // Two timed steps drive the blocked ShowAt. At 50 ms the popup is shown again, a command is
  // posted to another window and the mouse moves onto Save; at 100 ms the hint is read and Save is
  // clicked, which ends the loop.
  int commands = 0, shownAgainReturned = 0;
  HWND target = AllocateHWnd([&](TMessage& Message) {
    if (Message.Msg == WM_COMMAND) ++commands;
  });
  Application->SetHint("");
  String hintOnSave;
  Popup->ItemLinks()->Items(1)->Item()->SetHint("Save|Saves the wall's layout");
  At(50, [&] {
    ASSERT_NE(Popup->MenuControl(), nullptr);
    EXPECT_TRUE(Popup->IsShown());
    Popup->ShowAt(10, 10);
    ++shownAgainReturned;
    // Posted while the loop runs, so it is the loop that fetches this command, not the caller.
    PostMessage(target, WM_COMMAND, 1, 0);
    Aim(1, false);
  });
  At(100, [&] {
    // Read one step after the move, when the loop has handled the hover. Only the part after the
    // bar in the item's hint is expected.
    hintOnSave = Application->Hint();
    Aim(1, true);
  });
  const auto start = Clock->NowMs();
  Popup->ShowAt(200, 150);
  EXPECT_LT(Clock->NowMs() - start, 1000u) << "no further input was needed to return";
  EXPECT_EQ(shownAgainReturned, 1) << "showing an open popup does nothing";
  EXPECT_EQ(Clicked, "Save");
  EXPECT_EQ(hintOnSave, "Saves the wall's layout");
  EXPECT_EQ(Popup->MenuControl(), nullptr);
  EXPECT_FALSE(Popup->IsShown());
  EXPECT_EQ(Popups, 1);
  EXPECT_EQ(CloseUps, 1);
  // Gives a command that was merely held back the chance to arrive, so a count of zero means it
  // was dropped and not delayed.
  Pump();
  EXPECT_EQ(commands, 0) << "the command posted while the menu was open is lost";
  DeallocateHWnd(target);
}

TEST_F(BarPopupMenuTest, AMessageFetchedAfterASentMessageClosedTheMenuGoesBackToTheQueue) {
  int late = 0;
  HWND target = nullptr;
  // Closing the menu and posting the second message in one handler puts the loop in the awkward
  // spot: its GetMessage started with the menu open and returns with a message once the menu is
  // gone.
  target = AllocateHWnd([&](TMessage& Message) {
    if (Message.Msg == WM_APP) {
      Popup->MenuControl()->CloseUp();
      PostMessage(target, WM_APP + 1, 0, 0);
    }
    if (Message.Msg == WM_APP + 1) ++late;
  });
  std::atomic<bool> sent{false};
  // A send from another thread is what gets the handler run inside GetMessage. The sleep is real
  // time, not the virtual clock, and gives ShowAt time to enter its loop.
  std::thread sender([&] {
    // Handled inside the caller's GetMessage: it closes the menu and posts the late message.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SendMessage(target, WM_APP, 0, 0);
    sent = true;
  });
  Popup->ShowAt(200, 150);
  sender.join();
  EXPECT_TRUE(sent);
  EXPECT_EQ(Popup->MenuControl(), nullptr);
  EXPECT_EQ(CloseUps, 1);
  EXPECT_EQ(late, 0) << "not dispatched by the popup's loop";
  MSG m{};
  // Looks for the message without dispatching it, so late stays 0 and finding it proves it is
  // queued again.
  EXPECT_TRUE(PeekMessage(&m, target, WM_APP + 1, WM_APP + 1, PM_REMOVE)) << "posted back for the caller's loop";
  DeallocateHWnd(target);
}

TEST_F(BarPopupMenuTest, QuitEndsTheLoopAndStaysQueued) {
  // The exit code 3 is checked below, so the loop has to hand on the quit message with its wParam
  // intact.
  At(20, [] { PostQuitMessage(3); });
  Popup->ShowAt(200, 150);
  ASSERT_NE(Popup->MenuControl(), nullptr) << "the menu stays up; the caller goes on";
  MSG m{};
  // Removing the quit message also keeps it from reaching any loop that runs later in the test
  // program.
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  // The loop ended without closing the menu, so the test closes it; OnCloseUp fires only now.
  Popup->MenuControl()->CloseUp();
  EXPECT_EQ(CloseUps, 1);
}

TEST_F(BarPopupMenuTest, AFailingPopupHandlerClosesTheMenuAndForgetsTheOwnersBounds) {
  // Throws once the owner's bounds and height are already set for this showing, so the checks
  // below prove they are reset on the way out of the exception too.
  Popup->OnPopup = [](TObject*) { throw Exception("no room"); };
  {
    const TRect owner{100, 100, 180, 122};
    EXPECT_THROW(Popup->ShowForOwner(100, 122, 0, 22, false, &owner, false, nullptr), Exception);
  }
  EXPECT_EQ(Popup->MenuControl(), nullptr);
  EXPECT_FALSE(Popup->IsShown());
  EXPECT_EQ(Popup->OwnerBounds(), nullptr);
  EXPECT_EQ(Popup->OwnerHeight(), 0);
  EXPECT_TRUE(Popup->UseOwnMessageLoop());
  // A normal showing after the failure proves that no state was left behind. CloseUps ends at 1,
  // so the failed showing did not fire OnCloseUp.
  Popup->OnPopup = [this](TObject*) { ++Popups; };
  At(20, [this] { Popup->MenuControl()->CloseUp(); });
  Popup->ShowAt(300, 200);
  EXPECT_EQ(Popups, 1);
  EXPECT_EQ(CloseUps, 1);
}

TEST_F(BarPopupMenuTest, WithoutItsLoopShowAtReturnsAtOnceAndPlacesTheMenuForTheOwner) {
  const TRect owner{300, 100, 380, 122};
  // The owner spans 300 to 380 across and 100 to 122 down, so the point passed is its lower left
  // corner and 22 is its height. No step is queued, because the call must return with the menu
  // still open.
  Popup->ShowForOwner(300, 122, 0, 22, false, &owner, false, Form);
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(Popup->MenuControl());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  EXPECT_EQ(menu->Left(), 300);
  EXPECT_EQ(menu->Top(), 122);
  EXPECT_EQ(menu->OwnerScreenBounds(), owner);
  EXPECT_EQ(menu->OwnerHeight(), 22);
  EXPECT_EQ(menu->OwnerControl(), Form);
  EXPECT_EQ(menu->ParentWindow(), Form->Handle()) << "the popup's owner is a windowed control";
  EXPECT_EQ(Popups, 1);
  // The popup drops the owner's data as soon as the call returns, while the open menu still
  // reports the same bounds and height from its own properties.
  EXPECT_EQ(Popup->OwnerBounds(), nullptr) << "the defaults are back";
  menu->CloseUp();
  EXPECT_EQ(CloseUps, 1);
  EXPECT_EQ(Popup->MenuControl(), nullptr);
}

}  // namespace
