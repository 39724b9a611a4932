/*
 * Runs the program's windows: forms and frames that load themselves from stored descriptions, the
 * screen with its forms, fonts, cursors and monitors, and the application with its message loop,
 * hints and error display. InitializeForms creates the globals, and FinalizeForms deletes the
 * application first, because forms still report to Screen while they are destroyed. A form joins
 * Screen's list in its constructor, reads its description in AfterConstruction and leaves the list
 * on destruction. The loop takes one message at a time, offers it to OnMessage, the hints and the
 * key handling before it is dispatched, and turns to idle work when the queue is empty. Which form
 * and control are active is kept in the form and repeated in Screen, so the two are changed
 * together.
 */
#include "platform/classes/Forms.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "platform/classes/ActnList.h"
#include "platform/classes/ControlsInternal.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/HintWindow.h"
#include "platform/classes/Menus.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/Themes.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/classes/Thread.h"
#include "platform/classes/Utf8.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Mdi.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "platform/win/Rects.h"
#include "platform/win/Startup.h"

using namespace win;
using namespace controls_detail;

// Null before InitializeForms and after FinalizeForms. Forms can be built or destroyed outside
// that span, which is why the form code tests Application and Screen before it uses them.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;
TMouse* Mouse = nullptr;

namespace {

constexpr UINT_PTR kHintTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;

int DefaultMessageBox(HWND Owner, const String& Text, const String& Caption, int Flags) {
  return win::MessageBox(Owner, Text.c_str(), Caption.c_str(), static_cast<UINT>(Flags));
}

// The function behind TApplication::MessageBox. It is not null at any time: SetMessageBoxFunc puts
// the default back when it is given null.
TApplication::TMessageBoxFunc g_MessageBox = DefaultMessageBox;

}  // namespace

// ---- TCustomForm -----------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // The fields are written directly because there is no window yet to be told of a change; the
  // window is made later, when its handle is first needed.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  FBrush->SetColor(FColor);
  auto* canvas = new TControlCanvas();
  canvas->SetControl(this);
  FCanvas = canvas;
  FIcon = new TIcon();
  // A form built while Screen is null stands in no list until SetActiveForm puts it there. Until
  // then the MDI count, the disabling around modal windows and the lookup by name do not see it.
  if (Screen) Screen->AddForm(this);
}

// Marks a form built in code: AfterConstruction then reads no description for it, though OnCreate
// still runs.
TCustomForm::TCustomForm(TComponent* AOwner, int) : TCustomForm(AOwner) { FCreatedNew = true; }

TCustomForm::~TCustomForm() {
  // BeforeDestruction normally sets FDestroyed first. Where the destructor runs without it, the
  // notice to other components is sent here, but OnDestroy is not called: the derived part of the
  // object is already gone.
  if (!FDestroyed) {
    FDestroyed = true;
    Destroying();
  }
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
  // The constructor stored a TControlCanvas in FCanvas, which is what makes this cast valid.
  static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
  delete FCanvas;
  FCanvas = nullptr;
  delete FIcon;
}

// The base hands out the child controls. The form at the root of the walk adds the components it
// owns that have no parent, as no other parent would hand them out; a component with a parent is
// passed over here so that it does not come twice.
void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  if (Root != this) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (TComponent* c = Components(i); !c->HasParent()) Proc(c);
}

// The names are the ones form descriptions use, so renaming one breaks stored forms. A default
// given here has to agree with the value a new form starts with: the constructor sets FVisible and
// FParentFont to false and FColor to clBtnFace, as declared below.
void TCustomForm::DeclareProperties(TPropTable& t) {
  t.Add("Action", &TControl::Action, &TControl::SetAction);
  t.Add("Align", &TControl::Align, &TControl::SetAlign).SetDefault(alNone);
  t.Add("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).SetDefault(false);
  t.Add("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).SetDefault(255);
  t.Add("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  t.Add("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll).SetDefault(true);
  t.Add("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).SetDefault(false);
  t.Add("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).SetDefault(bdLeftToRight);
  t.Add("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .SetDefault(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  t.Add("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).SetDefault(bsSizeable);
  t.Add("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).SetDefault(0);
  t.Add("Caption", &TControl::Caption, &TControl::SetCaption);
  // The client size goes through accessors of its own, which also remember the stored value while
  // the form loads; Loaded applies it again once the menu is known.
  t.Add("ClientHeight", &TCustomForm::ClientHeightProp, &TCustomForm::SetClientHeightProp);
  t.Add("ClientWidth", &TCustomForm::ClientWidthProp, &TCustomForm::SetClientWidthProp);
  t.Add("Color", &TControl::Color, &TControl::SetColor).SetDefault(clBtnFace).Idents(ColorToIdent, IdentToColor);
  t.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  t.Add("Ctl3D", &TControl::Ctl3D, &TControl::SetCtl3D).SetDefault(true);
  t.Add("DefaultMonitor", &TCustomForm::DefaultMonitor, &TCustomForm::SetDefaultMonitor).SetDefault(dmActiveForm);
  t.Add("DockSite", &TWinControl::DockSite, &TWinControl::SetDockSite).SetDefault(false);
  t.Add("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).SetDefault(false);
  t.Add("DragKind", &TControl::DragKind, &TControl::SetDragKind).SetDefault(dkDrag);
  t.Add("DragMode", &TControl::DragMode, &TControl::SetDragMode).SetDefault(dmManual);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("Font", &TControl::Font, &TControl::SetFont);
  t.Add("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).SetDefault(fsNormal);
  t.Add("HelpFile", &TCustomForm::HelpFile, &TCustomForm::SetHelpFile);
  t.Add("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon);
  t.Add("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).SetDefault(false);
  t.Add("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  t.Add("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder).SetDefault(false);
  t.Add("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).SetDefault(true);
  t.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).SetDefault(false);
  t.Add("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  t.Add("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  t.Add("Position", &TCustomForm::Position, &TCustomForm::SetPosition).SetDefault(poDefaultPosOnly);
  t.Add("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).SetDefault(true);
  t.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  t.Add("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
  t.Add("UseDockManager", &TWinControl::UseDockManager, &TWinControl::SetUseDockManager).SetDefault(false);
  t.Add("TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor).SetDefault(false);
  t.Add("TransparentColorValue", &TCustomForm::TransparentColorValue, &TCustomForm::SetTransparentColorValue)
      .SetDefault(clBlack)
      .Idents(ColorToIdent, IdentToColor);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).SetDefault(false);
  t.Add("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).SetDefault(wsNormal);
  t.Add("OnActivate", &TCustomForm::OnActivate);
  t.Add("OnCanResize", &TControl::OnCanResize);
  t.Add("OnClick", &TControl::OnClick);
  t.Add("OnClose", &TCustomForm::OnClose);
  t.Add("OnCloseQuery", &TCustomForm::OnCloseQuery);
  t.Add("OnContextPopup", &TControl::OnContextPopup);
  t.Add("OnCreate", &TCustomForm::OnCreate);
  t.Add("OnDblClick", &TControl::OnDblClick);
  t.Add("OnDeactivate", &TCustomForm::OnDeactivate);
  t.Add("OnDestroy", &TCustomForm::OnDestroy);
  t.Add("OnDragDrop", &TControl::OnDragDrop);
  t.Add("OnDockDrop", &TControl::OnDockDrop);
  t.Add("OnDragOver", &TControl::OnDragOver);
  t.Add("OnEndDock", &TControl::OnEndDock);
  t.Add("OnHide", &TCustomForm::OnHide);
  t.Add("OnKeyDown", &TWinControl::OnKeyDown);
  t.Add("OnKeyPress", &TWinControl::OnKeyPress);
  t.Add("OnKeyUp", &TWinControl::OnKeyUp);
  t.Add("OnMouseDown", &TControl::OnMouseDown);
  t.Add("OnMouseMove", &TControl::OnMouseMove);
  t.Add("OnMouseUp", &TControl::OnMouseUp);
  t.Add("OnMouseWheel", &TControl::OnMouseWheel);
  t.Add("OnMouseWheelDown", &TControl::OnMouseWheelDown);
  t.Add("OnMouseWheelUp", &TControl::OnMouseWheelUp);
  t.Add("OnPaint", &TCustomForm::OnPaint);
  t.Add("OnResize", &TControl::OnResize);
  t.Add("OnShortCut", &TCustomForm::OnShortCut);
  t.Add("OnShow", &TCustomForm::OnShow);
  t.Add("OnStartDock", &TControl::OnStartDock);
  t.Add("OnUnDock", &TControl::OnUnDock);
}

void TForm::DeclareProperties(TPropTable&) {}

// Runs when the object is complete, so that ClassType gives the derived class and virtual calls
// reach it. The steps keep their order: hand out the reference, read the description, run
// OnCreate, then show. fsCreating is set during the reading, so CMVisibleChanged does not show a
// form that is half read.
void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  FFormState.Include(fsCreating);
  std::function<void(TComponent*)> setReference;
  if (Application && Application->FPendingReference) {
    // The reference is taken out of the application before anything else is created, or a form
    // made while this one loads would claim it. It is set before the description is read, so code
    // that runs during the reading already finds the form through it.
    setReference = std::move(Application->FPendingReference);
    Application->FPendingReference = nullptr;
    setReference(this);
  }
  // A plain TForm has no description of its own; every form class derived from it has one.
  if (!FCreatedNew && ClassType() != TForm::StaticClass() && ClassType() != TCustomForm::StaticClass()) {
    try {
      ReadFormResource(this);
    } catch (...) {
      // A form that could not be read is not left half-built behind its global.
      if (setReference) setReference(nullptr);
      FFormState.Exclude(fsCreating);
      // The object is gone after this line, so no member may be touched any more; the exception
      // goes on to whoever asked for the form.
      TObject::Free(this);
      throw;
    }
  }
  FFormState.Exclude(fsCreating);
  // An error in OnCreate is shown; the form still comes into being.
  try {
    DoCreate();
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(this);
  }
  if (FVisible) {
    // A Visible = True in the description was held back while the form was being created. The
    // field is cleared first so that Show makes a real change from hidden to visible.
    FVisible = false;
    Show();
  }
}

// ---- TCustomFrame -----------------------------------------------------------------------------------

TCustomFrame::TCustomFrame(TComponent* AOwner) : TWinControl(AOwner) {
  // A frame shows the form it stands on unless its description says otherwise.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csParentBackground};
  FWidth = 320;
  FHeight = 240;
}

void TCustomFrame::DeclareProperties(TPropTable& t) {
  // The shared properties of windowed controls come from the common helper. ParentBackground is
  // declared true by default to agree with csParentBackground in the constructor's style set.
  stdctrls_detail::PublishWinControl(t);
  t.Add("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground).SetDefault(true);
}

void TCustomFrame::AfterConstruction() {
  TWinControl::AfterConstruction();
  // The two library classes have no description; every frame class derived from them has one.
  if (ClassType() == TFrame::StaticClass() || ClassType() == TCustomFrame::StaticClass()) return;
  try {
    ReadFormResource(this);
  } catch (...) {
    // Not left half-read on its form.
    TObject::Free(this);
    throw;
  }
}

// Runs while the derived part still exists, so an OnDestroy handler can use the whole form.
// FDestroyed keeps the notice and the handler to one run. The form leaves Screen's list before the
// handler, which therefore no longer finds it there, and a failing handler does not stop the
// destruction: Application shows the error, and without an application it is dropped.
void TCustomForm::BeforeDestruction() {
  if (!FDestroyed) {
    FDestroyed = true;
    Destroying();
    if (Screen) Screen->RemoveForm(this);
    try {
      DoDestroy();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  TWinControl::BeforeDestruction();
}

// Alignment is held off while the children are read, so that they are not moved about while some
// siblings are still to come. Each DisableAlign needs its EnableAlign, on the failing path too, or
// the form would stay unaligned from then on.
void TCustomForm::ReadState(TReader* Reader) {
  DisableAlign();
  try {
    TWinControl::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

// While loading, the menu and the border may still follow in the description and change how much
// the frame takes. The stored value is therefore kept in FClientWidth as well, for Loaded to apply
// again.
void TCustomForm::SetClientWidthProp(int Value) {
  if (HasState(csLoading)) FClientWidth = Value;
  SetClientWidth(Value);
}

void TCustomForm::SetClientHeightProp(int Value) {
  if (HasState(csLoading)) FClientHeight = Value;
  SetClientHeight(Value);
}

// Without a window the client size is worked out from the styles the window would get. An empty
// rectangle grows to the thickness of the frame: if it becomes -8, -31, 8, 8, a form of 320 by 240
// without border width has a client of 304 by 201. The result is not negative, however small the
// form. For an MDI child, CreateParams may create the main form's window, or raise when there is
// no MDI form.
RECT TCustomForm::ClientRect() {
  if (FHandle) return TWinControl::ClientRect();
  TCreateParams p;
  CreateParams(p);
  RECT frame{0, 0, 0, 0};
  bool menu = FMenu && FMenu->Items()->Count() > 0 && !(p.Style & WS_CHILD);
  AdjustWindowRectEx(&frame, p.Style, menu, p.ExStyle);
  int w = FWidth - (frame.right - frame.left) - 2 * FBorderWidth;
  int h = FHeight - (frame.bottom - frame.top) - 2 * FBorderWidth;
  return RECT{0, 0, std::max(0, w), std::max(0, h)};
}

void TCustomForm::Loaded() {
  // The menu reference is resolved by now: the stored client size holds with the menu bar.
  if (FClientWidth > 0 || FClientHeight > 0) {
    // Zero stands for a size that was not stored, so a description that gives just one of the two
    // leaves the other as it is.
    SetClientSize(FClientWidth > 0 ? FClientWidth : ClientWidth(), FClientHeight > 0 ? FClientHeight : ClientHeight());
    FClientWidth = FClientHeight = 0;
  }
  // A form designed at another resolution is scaled to the screen's.
  int screenPpi = Screen ? Screen->PixelsPerInch() : 96;
  if (FScaled && FPixelsPerInch > 0 && FPixelsPerInch != screenPpi) {
    // Rounded half away from zero, negative font heights included.
    auto scale = [&](int v) {
      // From 96 to 120 pixels per inch a length of 10 gives 1200, with half added 1248, and
      // divided by 96 that is 13; a font height of -10 gives -1248 and so -13. The product is
      // taken in long long so that it does not overflow an int.
      long long n = static_cast<long long>(v) * screenPpi;
      long long half = FPixelsPerInch / 2;
      return static_cast<int>(n >= 0 ? (n + half) / FPixelsPerInch : (n - half) / FPixelsPerInch);
    };
    SetClientSize(scale(ClientWidth()), scale(ClientHeight()));
    if (!FParentFont) FFont->SetHeight(scale(FFont->Height()));
    ScaleControls(screenPpi, FPixelsPerInch);
    // Recording the new resolution keeps a second pass through Loaded from scaling the form again.
    FPixelsPerInch = screenPpi;
  }
  TWinControl::Loaded();
  // A hidden control cannot take the focus. With no active control left, the form picks its first
  // one when it is activated.
  if (FActiveControl && !FActiveControl->FVisible) FActiveControl = nullptr;
}

// The form keeps plain pointers to these components, and they are cleared here when one of them is
// removed, before it can be used again. SetMenu and SetWindowMenu ask for this notice, since a
// menu may belong to another owner.
void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMenu) FMenu = nullptr;
  if (AComponent == FWindowMenu) FWindowMenu = nullptr;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}
void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
// Action arrives holding the default the caller chose, and the handler may replace it; without a
// handler the default stands.
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// The flag stands only while the base class handles the message. It is taken out on the failing
// path as well, or it would still be set for later messages.
void TCustomForm::WMPaint(TMessage& Message) {
  FControlState.Include(csCustomPaint);
  try {
    TWinControl::WMPaint(Message);
  } catch (...) {
    FControlState.Exclude(csCustomPaint);
    throw;
  }
  FControlState.Exclude(csCustomPaint);
}

void TCustomForm::WMPrintClient(TMessage& Message) {
  // Drawing into a given device context needs both the PRF_CLIENT flag and the context itself.
  // With both, a paint message that carries the context in WParam goes straight to PaintHandler;
  // otherwise the base class decides.
  if (!(Message.LParam & PRF_CLIENT) || !Message.WParam) {
    TWinControl::WMPrintClient(Message);
    return;
  }
  TMessage paint{WM_PAINT, Message.WParam, 0, 0};
  PaintHandler(paint);
  Message.Result = 0;
}

void TCustomForm::PaintWindow(HDC DC) {
  controls_detail::PaintOnCanvas(FCanvas, DC, FFont, FColor, [this] { Paint(); });
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Assigned, not added: the style bits chosen by the base class are dropped, while the other
  // fields of Params keep what it put there. The later steps add to this value, so their order
  // matters, with the MDI child last because it changes the parent again.
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.ExStyle = 0;
  // A form may sit inside another control; it is a child window then.
  bool embedded = FParent || FParentWindow;
  Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
  if (embedded) Params.Style |= WS_CHILD;
  // Top-level forms are owned by the application's hidden window, which keeps them off the task
  // bar; a form that wants a button of its own asks for it with WS_EX_APPWINDOW.
  else if (Application) Params.WndParent = Application->Handle();
  if (!FEnabled) Params.Style |= WS_DISABLED;
  switch (FBorderStyle) {
    case bsNone:
      if (!embedded) Params.Style |= WS_POPUP;
      break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= (embedded ? 0 : WS_POPUP) | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FBorderStyle != bsNone) {
    if (FBorderIcons.Contains(biSystemMenu)) {
      // The minimize and maximize boxes depend on the system menu: without biSystemMenu a form
      // gets none of the three. Dialog and tool window frames do not get the two boxes whatever
      // BorderIcons says.
      Params.Style |= WS_SYSMENU;
      if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
        if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
        if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
      }
    }
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (FFormStyle == fsMDIChild) {
    // A document lives in the main form's MDI client.
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main != this && main->FFormStyle == fsMDIForm) main->HandleNeeded();
    if (!main || main == this || main->FFormStyle != fsMDIForm || !main->FClientHandle)
      throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    // A window cannot be a child and a popup at once, so the WS_POPUP that bsNone or bsDialog may
    // have set is taken out. The MDI client replaces the parent chosen above.
    Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
    Params.WndParent = main->FClientHandle;
    Params.ExStyle |= WS_EX_MDICHILD;
    Params.WindowClass.lpfnWndProc = DefMDIChildProc;
  }
  // The style is there from the creation on, and CreateWnd calls UpdateLayered afterwards to set
  // the opacity and the colour key.
  if (FAlphaBlend || FTransparentColor) Params.ExStyle |= WS_EX_LAYERED;
  // Windows sends double-click messages only to windows whose class has this style.
  Params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  if (FFormStyle == fsMDIForm) {
    CLIENTCREATESTRUCT ccs;
    // The documents get command identifiers from this value upward in the window menu, so the
    // identifiers of ordinary menu items have to stay below it.
    ccs.idFirstChild = 0xFF00;
    RECT r;
    GetClientRect(FHandle, &r);
    FClientHandle = CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, r.right, r.bottom,
                                   FHandle, nullptr, nullptr, &ccs);
  }
  // The menu goes onto the window first, because UpdateMDIMenus passes it to the MDI client only
  // when GetMenu finds it on this window.
  if (FMenu) FMenu->SetWindowHandle(FHandle);
  UpdateMDIMenus();
  UpdateLayered();
}

// Each round asks for the first remaining document and destroys its window. MDIChildren counts
// only forms that have a handle, so the loop ends once each document has given its handle up.
void TCustomForm::DestroyWindowHandle() {
  // The documents' windows go first, through their forms, which then know they have none.
  if (FClientHandle)
    for (TCustomForm* child = nullptr; (child = MDIChildren(0)) != nullptr;) child->DestroyHandle();
  FClientHandle = nullptr;
  TWinControl::DestroyWindowHandle();
}

void TCustomForm::AlignControls(TControl* AControl, RECT& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  // The documents have what the aligned controls leave, under them.
  if (FClientHandle)
    SetWindowPos(FClientHandle, HWND_BOTTOM, Rect.left, Rect.top, std::max(0, static_cast<int>(Rect.right - Rect.left)),
                 std::max(0, static_cast<int>(Rect.bottom - Rect.top)), SWP_NOACTIVATE);
}

// DefFrameProc answers WM_SIZE by stretching the MDI client over the whole inside of the frame,
// which would cover aligned tool bars and status bars. That message therefore goes to the ordinary
// default, and the other ones pass through DefFrameProc, which MDI frames need.
void TCustomForm::DefaultHandler(TMessage& Message) {
  // The frame's size reaches its client through the alignment above instead.
  if (FClientHandle && FHandle && Message.Msg != WM_SIZE) {
    Message.Result = DefFrameProc(FHandle, FClientHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TWinControl::DefaultHandler(Message);
}

TCustomForm* TCustomForm::ActiveMDIChild() {
  if (!FClientHandle) return nullptr;
  auto h = reinterpret_cast<HWND>(SendMessage(FClientHandle, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<TCustomForm*>(FindControl(h));
}

// A document counts by where its window stands, not by who owns the form: one without a window
// yet, or inside another frame, is left out.
int TCustomForm::MDIChildCount() {
  int n = 0;
  if (FClientHandle && Screen)
    for (TCustomForm* f : Screen->FForms)
      if (f->FFormStyle == fsMDIChild && f->FHandle && win::GetParent(f->FHandle) == FClientHandle) ++n;
  return n;
}

// The order is that of Screen's form list, where the form activated last stands first. An index
// therefore holds only until another form is activated. An index past the last document gives
// null.
TCustomForm* TCustomForm::MDIChildren(int Index) {
  if (FClientHandle && Screen)
    for (TCustomForm* f : Screen->FForms)
      if (f->FFormStyle == fsMDIChild && f->FHandle && win::GetParent(f->FHandle) == FClientHandle && Index-- == 0) return f;
  return nullptr;
}

// A zero WParam starts from the active document; LParam chooses the direction, 0 for the next one
// and 1 for the previous.
void TCustomForm::Next() {
  if (FClientHandle) SendMessage(FClientHandle, WM_MDINEXT, 0, 0);
}

void TCustomForm::Previous() {
  if (FClientHandle) SendMessage(FClientHandle, WM_MDINEXT, 0, 1);
}

void TCustomForm::SetWindowMenu(TMenuItem* Value) {
  if (FWindowMenu == Value) return;
  if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
  FWindowMenu = Value;
  if (Value) Value->FreeNotification(this);
  UpdateMDIMenus();
}

void TCustomForm::UpdateMDIMenus() {
  if (!FClientHandle) return;
  HMENU bar = FMenu && FMenu->HandleAllocated() && GetMenu(FHandle) == FMenu->Handle() ? FMenu->Handle() : nullptr;
  HMENU windows = nullptr;
  // The window menu's handle is the sub-menu at its place among the bar's visible items.
  if (bar && FWindowMenu && FWindowMenu->Parent() == FMenu->Items() && FWindowMenu->Visible()) {
    // Hidden items have no place on the native bar and are not counted. With File, a hidden Edit
    // and Window, the window menu is at position 1, or at 2 when a maximized document has put its
    // system menu first.
    int pos = 0;
    for (int i = 0; i < FMenu->Items()->Count(); ++i) {
      TMenuItem* item = FMenu->Items()->Items(i);
      if (item == FWindowMenu) {
        // A maximized document's window menu may stand first on the bar.
        MENUITEMINFO first;
        first.fMask = MIIM_BITMAP;
        bool lent = GetMenuItemInfo(bar, 0, TRUE, &first) && first.hbmpItem == HBMMENU_SYSTEM;
        windows = GetSubMenu(bar, pos + (lent ? 1 : 0));
        break;
      }
      if (item->Visible()) ++pos;
    }
  }
  SendMessage(FClientHandle, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(windows));
}

// LParam names the window being activated, so the document that loses and the one that gains can
// both tell their part by comparing it with their own handle. FActive lets only a real change
// through. Screen learns of the new form before CM_ACTIVATE is sent, so an OnActivate handler
// finds it as the active one.
void TCustomForm::WMMDIActivate(TMessage& Message) {
  DefaultHandler(Message);
  if (FFormStyle != fsMDIChild) return;
  bool active = reinterpret_cast<HWND>(Message.LParam) == FHandle;
  if (active == FActive) return;
  FActive = active;
  // A document's main menu joins the main form's while it is the active one.
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (main && main->FMenu && FMenu) {
    if (active) main->FMenu->Merge(FMenu);
    else main->FMenu->Unmerge(FMenu);
  }
  if (active) {
    if (Screen) Screen->SetActiveForm(this);
    NotifyActivation(CM_ACTIVATE);
    if (FActiveControl && FActiveControl->CanFocus())
      win::SetFocus(FActiveControl->Handle());
  } else {
    NotifyActivation(CM_DEACTIVATE);
  }
}

// The layered style has to be on the window before its attributes can be set. Opacity and colour
// key can be on together, and the flags say which of the two values counts. When neither is wanted
// the style is taken off and the window is redrawn with its frame and children.
void TCustomForm::UpdateLayered() {
  if (!FHandle) return;
  LONG ex = GetWindowLong(FHandle, GWL_EXSTYLE);
  if (FAlphaBlend || FTransparentColor) {
    if (!(ex & WS_EX_LAYERED)) SetWindowLong(FHandle, GWL_EXSTYLE, ex | static_cast<LONG>(WS_EX_LAYERED));
    DWORD flags = (FAlphaBlend ? LWA_ALPHA : 0) | (FTransparentColor ? LWA_COLORKEY : 0);
    SetLayeredWindowAttributes(FHandle, ColorToRGB(FTransparentColorValue), FAlphaBlendValue, flags);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLong(FHandle, GWL_EXSTYLE, ex & ~static_cast<LONG>(WS_EX_LAYERED));
    RedrawWindow(FHandle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  UpdateLayered();
}
void TCustomForm::SetAlphaBlendValue(std::uint8_t Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  UpdateLayered();
}
void TCustomForm::SetTransparentColor(bool Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  UpdateLayered();
}
void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (FTransparentColorValue == Value) return;
  FTransparentColorValue = Value;
  UpdateLayered();
}

// The border is a matter of the style bits CreateParams gives out when the window is made, so a
// change needs a new window. A handle taken before the call must not be used after it.
void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}
void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  RecreateWnd();
}
void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  // Worked out before FFormStyle changes, since leaving an MDI style needs a new window just as
  // entering one does.
  bool mdi = FFormStyle == fsMDIForm || FFormStyle == fsMDIChild || Value == fsMDIForm || Value == fsMDIChild;
  FFormStyle = Value;
  // An MDI frame needs its client window, a document a window inside another form's.
  if (FHandle && mdi) {
    RecreateWnd();
    return;
  }
  if (FHandle)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Once there is a window, its own state is the answer, as the user may have minimized or maximized
// it; the field counts only before.
TWindowState TCustomForm::WindowState() const {
  if (FHandle) {
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (FHandle && FShowing) {
    // Indexed by TWindowState, so the commands must stand in the order of normal, minimized,
    // maximized. Before the form is showing the value is just stored, and CMShowingChanged uses
    // it.
    static constexpr int commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, commands[Value]);
  }
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu) {
    FMenu->RemoveFreeNotification(this);
    FMenu->SetWindowHandle(nullptr);
  }
  FMenu = Value;
  if (Value) {
    Value->FreeNotification(this);
    if (FHandle) Value->SetWindowHandle(FHandle);
  }
}

// The OnShortCut handler is asked first and can keep a key from the menu by reporting it as
// handled.
bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  if (handled) return true;
  return FMenu && FMenu->IsShortCut(Message);
}

// Only a control that stands on this form is accepted, or null for none. While the form is loading
// or inactive the choice is just remembered, and the activation or the showing of the form gives
// it the focus later.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control && (Control == this || ::GetParentForm(Control) != this))
    throw EInvalidOperation("Invalid control for the active control of a form");
  if (HasState(csLoading)) {
    FActiveControl = Control;
    return;
  }
  FActiveControl = Control;
  if (FActive && Control && Control->CanFocus()) FocusControl(Control);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control) return;
  bool wasActive = FActive;
  FActiveControl = Control;
  if (!Control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (!FShowing) return;
  if (!wasActive && FHandle) ActivateWindow();
  win::SetFocus(Control->Handle());
  // Setting the focus runs handlers that may move it on. The control is recorded only if it really
  // has the focus now; if the focus message has already recorded it, SetFocusedControl finds
  // nothing to change and sends no second set of notices.
  if (GetFocus() == Control->FHandle) SetFocusedControl(Control);
}

// Records the new control first and then sends the notices, so a handler already sees it as the
// active one. Going from Edit1 on Panel1 to Edit2 on Panel2 sends exit to Edit1 and Panel1, then
// enter to Panel2 and Edit2; with both edits on one panel, the panel hears nothing. The result is
// false when a handler moved the focus elsewhere.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (HasState(csDestroying)) return true;
  if (Control == FFocusedControl) {
    FActiveControl = Control;
    if (Screen) Screen->SetActiveControl(Control);
    return true;
  }
  TWinControl* old = FFocusedControl;
  FFocusedControl = Control;
  FActiveControl = Control;
  if (Screen) {
    Screen->SetActiveForm(this);
    Screen->SetActiveControl(Control);
  }
  // Leave the old control and its parents up to the one both share; enter the new chain from
  // the top down.
  auto contains = [](TWinControl* parent, TWinControl* c) { return parent && c && parent->ContainsControl(c); };
  for (TWinControl* c = old; c && c != this && !contains(c, Control); c = c->FParent) {
    c->Perform(CM_EXIT, 0, 0);
    // A handler that moves the focus has made a nested call, which did the whole work for its own
    // control. Going on here would send notices for a control that is no longer focused.
    if (FFocusedControl != Control) return false;
  }
  // The chain is collected from the control outward and then walked backwards, so a container is
  // entered before what it holds.
  std::vector<TWinControl*> chain;
  for (TWinControl* c = Control; c && c != this && !contains(c, old); c = c->FParent) chain.push_back(c);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->Perform(CM_ENTER, 0, 0);
    if (FFocusedControl != Control) return false;
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  return true;
}

// With Removing, the focus record passes to the parent, so that it does not point at a control on
// its way out. In both cases an active control inside Control is forgotten, here and in Screen.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->FParent;
  if (Control->ContainsControl(FActiveControl)) {
    FActiveControl = nullptr;
    if (Screen && Screen->FActiveControl && Control->ContainsControl(Screen->FActiveControl))
      Screen->SetActiveControl(nullptr);
  }
}

void TCustomForm::SetFocus() {
  if (!FVisible || !FEnabled) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (FHandle) {
    ActivateWindow();
    if (FActiveControl && FActiveControl->CanFocus()) win::SetFocus(FActiveControl->Handle());
  }
}

void TCustomForm::ActivateWindow() {
  // A document is activated within its client, its frame as a window of its own.
  if (FFormStyle == fsMDIChild && (GetWindowLong(FHandle, GWL_EXSTYLE) & WS_EX_MDICHILD)) {
    // Frame, client and document are nested windows, and only a top-level window can be the active
    // one. The document is therefore chosen within the client first and the frame activated after
    // it.
    HWND client = win::GetParent(FHandle);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(FHandle), 0);
    if (HWND frame = win::GetParent(client)) SetActiveWindow(frame);
    return;
  }
  SetActiveWindow(FHandle);
}

// For a form this means being the active one, not holding the keyboard focus itself, which usually
// lies with one of its controls.
bool TCustomForm::Focused() { return FActive; }
bool TCustomForm::CanFocus() { return FVisible && FEnabled; }

void TCustomForm::SelectFirst() {
  if (TWinControl* c = FindNextControl(nullptr, true, true, false)) c->SetFocus();
}

void TCustomForm::Show() {
  SetVisible(true);
  if (FHandle) BringWindowToTop(FHandle);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::CMVisibleChanged(TMessage&) {
  // While the description is read, a change of Visible is only stored. AfterConstruction looks at
  // the field at its end and shows the form then.
  if (HasState(csLoading) || FFormState.Contains(fsCreating)) return;
  UpdateShowing();
}

// The monitor a form centred on the screen opens on: as its DefaultMonitor says, the monitor of
// the window it is shown over (its owner, else the active one), of the main form, or the primary.
// Only windows on the screen count: a hidden one stands nowhere.
RECT TCustomForm::CentringMonitor() const {
  // Gives the window back if it can serve as a reference and null if not, so the cases below can
  // try one candidate after another. The form's own window is ruled out, as it cannot say where it
  // should open.
  auto shown = [this](HWND h) { return h && h != FHandle && IsWindowVisible(h) && !IsIconic(h) ? h : nullptr; };
  HWND by = nullptr;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  HWND mainHandle = main && main != this && main->HandleAllocated() ? main->FHandle : nullptr;
  switch (FDefaultMonitor) {
    case dmActiveForm:
      by = FHandle ? shown(GetWindow(FHandle, GW_OWNER)) : nullptr;
      if (!by) by = shown(GetActiveWindow());
      if (!by) by = shown(mainHandle);
      break;
    case dmMainForm: by = shown(mainHandle); break;
    // With no window to go by, here or after the cases above found none, the primary monitor is
    // taken.
    default: break;
  }
  MONITORINFO monitor;
  if (GetMonitorInfo(by ? MonitorFromWindow(by, MONITOR_DEFAULTTONEAREST) : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
                     &monitor))
    return monitor.rcMonitor;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// A form centred on the screen once keeps its place on its monitor when shown again, but opens on
// the monitor it is now shown over, at the same place there.
void TCustomForm::FollowToMonitor(const RECT& target) {
  if (FParent || FParentWindow || FFormStyle == fsMDIChild || !FHandle) return;
  MONITORINFO now;
  if (!GetMonitorInfo(MonitorFromWindow(FHandle, MONITOR_DEFAULTTONEAREST), &now) || EqualRect(&now.rcMonitor, &target)) return;
  // The offset within the monitor is kept: a form at 100, 50 on a monitor that starts at 0, 0 goes
  // to 2020, 50 when the target starts at 1920, 0.
  SetBounds(FLeft + target.left - now.rcMonitor.left, FTop + target.top - now.rcMonitor.top, FWidth, FHeight);
}

// Places the form when it is first shown. Embedded forms and MDI documents are left alone, since
// their coordinates are those of a parent and not of the screen.
void TCustomForm::ApplyPosition(const RECT& monitor) {
  if (FParent || FParentWindow || FFormStyle == fsMDIChild) return;
  // On a monitor 1920 wide a form of width 320 starts 800 from its left edge. One wider than the
  // monitor gets a negative offset and sticks out equally on both sides.
  auto centreOn = [this](const RECT& r) {
    SetBounds(r.left + (r.right - r.left - FWidth) / 2, r.top + (r.bottom - r.top - FHeight) / 2, FWidth, FHeight);
  };
  switch (FPosition) {
    case poScreenCenter: centreOn(monitor); break;
    case poDesktopCenter: {
      // The virtual screen spans the monitors together, and its left or top can be negative when a
      // monitor stands left of or above the primary one.
      const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
      centreOn(RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)});
      break;
    }
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = Application ? Application->MainForm() : nullptr;
      // An owner that is no form, or none at all, falls back to the main form. A form that would
      // be centred on itself, as the main form would, is centred on the monitor instead.
      if (FPosition == poOwnerFormCenter) center = dynamic_cast<TCustomForm*>(Owner()) ? static_cast<TCustomForm*>(Owner()) : center;
      if (center && center != this)
        SetBounds(center->FLeft + (center->FWidth - FWidth) / 2, center->FTop + (center->FHeight - FHeight) / 2,
                  FWidth, FHeight);
      else
        centreOn(monitor);
      break;
    }
    default: break;
  }
}

void TCustomForm::CMShowingChanged(TMessage&) {
  if (!FHandle) return;
  if (FShowing) {
    // A show handler that fails still leaves its window on the screen, and its exception goes on
    // to whoever showed it: a form the operator cannot see is a dead end.
    std::exception_ptr failed;
    // The window it is shown over is the one active before its show handler runs, which may
    // already focus one of its controls.
    const bool centred = FPosition == poScreenCenter || FPosition == poMainFormCenter || FPosition == poOwnerFormCenter;
    const RECT monitor = centred ? CentringMonitor() : RECT{};
    // The flag keeps OnShow from running again inside itself when its handler hides and shows the
    // form.
    if (!FFormState.Contains(fsShowing)) {
      FFormState.Include(fsShowing);
      try {
        DoShow();
      } catch (...) {
        failed = std::current_exception();
      }
      FFormState.Exclude(fsShowing);
      // The handler failed and also took the window away or hid the form, so there is nothing left
      // to bring onto the screen and the exception goes on at once.
      if (failed && (!FHandle || !FShowing)) std::rethrow_exception(failed);
    }
    // The position is applied at the first showing only; later the form stays where the user left
    // it. A form centred on the screen is the exception, as it may still move to another monitor.
    if (!FFormState.Contains(fsVisible)) {
      FFormState.Include(fsVisible);
      ApplyPosition(monitor);
    } else if (FPosition == poScreenCenter) {
      FollowToMonitor(monitor);
    }
    static constexpr int commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, commands[FWindowState]);
    if (FFormStyle == fsStayOnTop)
      SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // WMActivate acts only on a change of the active state, so a form that was active already has
    // the focus given to its control here.
    if (FActive) {
      if (FActiveControl && FActiveControl->CanFocus())
        win::SetFocus(FActiveControl->Handle());
      else if (!FActiveControl)
        SelectFirst();
    }
    if (failed) std::rethrow_exception(failed);
  } else {
    // The window is off the screen before the OnHide handler runs.
    ShowWindow(FHandle, SW_HIDE);
    DoHide();
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

// A modal form only records mrCancel here; the loop in ShowModal then asks CloseQuery and OnClose,
// so they are not asked twice. Otherwise a refused query or caNone leaves the form as it is. An
// MDI document is minimized by default, other forms are hidden.
void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = FFormStyle == fsMDIChild ? caMinimize : caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the program, whichever action but caNone was chosen. The form
  // itself is neither hidden nor released here.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

namespace {

// The forms shown and enabled, but `except`, disabled while a modal window stands; what it
// disabled, for EnableForms once it is gone.
std::vector<HWND> DisableFormsBut(HWND except) {
  // Windows that are disabled already are not listed, so a modal window opened over another one
  // does not enable, on its way out, what the outer one disabled.
  std::vector<HWND> disabled;
  for (int i = 0; Screen && i < Screen->FormCount(); ++i)
    if (TCustomForm* f = Screen->Forms(i); f->HandleAllocated())
      if (HWND h = f->Handle(); h != except && IsWindowEnabled(h) && IsWindowVisible(h)) {
        EnableWindow(h, FALSE);
        disabled.push_back(h);
      }
  return disabled;
}

// A form may have been closed or its window recreated in the meantime, so each handle is tested
// before it is used.
void EnableForms(const std::vector<HWND>& disabled) {
  for (HWND h : disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
}

}  // namespace

// Shows the form and runs a message loop of its own until a result stands, then returns that
// result. The form must be hidden, enabled, not modal already and no MDI document. The caller
// still owns it afterwards, unless its OnClose handler chose caFree.
int TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // A control that holds the mouse, as during a drag, would go on receiving its messages while the
  // modal form is up, so it is told to give up first.
  if (GetCapture()) SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FFormState.Include(fsModal);
  // Every other window of ours is disabled while the modal form runs.
  const std::vector<HWND> disabled = DisableFormsBut(FHandle);
  HWND previous = GetActiveWindow();
  // Used on the normal and on the failing way out, so that the other windows do not stay disabled
  // after an exception.
  auto restore = [&] {
    EnableForms(disabled);
    FFormState.Exclude(fsModal);
  };
  try {
    Show();
    FModalResult = mrNone;
    if (Application) ++Application->FModalLevel;
    do {
      if (Application) Application->HandleMessage();
      if (Application && Application->Terminated()) {
        // When the program ends, the loop is left without asking CloseQuery, and a form with no
        // result yet reports mrCancel.
        if (FModalResult == mrNone) FModalResult = mrCancel;
        break;
      }
      if (FModalResult != mrNone) {
        // Closing the modal form can still be refused.
        TCloseAction action = caNone;
        if (CloseQuery()) {
          action = caHide;
          DoClose(action);
        }
        if (action == caNone) FModalResult = mrNone;
        // With a window, Release only posts a message, so the form still exists when its result is
        // returned below.
        if (action == caFree) Release();
      }
    } while (FModalResult == mrNone);
    if (Application) --Application->FModalLevel;
    // The other windows are enabled before the form is hidden. If they were still disabled then,
    // the system would find no window of this program to activate and could bring another program
    // to the front.
    restore();
    Hide();
  } catch (...) {
    if (Application && Application->FModalLevel > 0) --Application->FModalLevel;
    restore();
    if (FHandle && FVisible) Hide();
    throw;
  }
  if (previous && IsWindow(previous) && IsWindowVisible(previous)) SetActiveWindow(previous);
  return FModalResult;
}

// Puts the deletion off until the message is taken from the queue, so a form can be released from
// its own event handler. Without a window there is no queue to use and it is deleted at once; in
// either case the caller should not use it afterwards.
void TCustomForm::Release() {
  if (FHandle) {
    PostMessage(FHandle, CM_RELEASE, 0, 0);
    return;
  }
  TObject::Free(this);
}

void TCustomForm::CMRelease(TMessage&) { TObject::Free(this); }

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::NotifyActivation(UINT Msg) {
  // Through the window procedure, so that message hooks can hold an activation notice back.
  if (FHandle)
    SendMessage(FHandle, Msg, 0, 0);
  else
    Perform(Msg, 0, 0);
}

// The window's default handling comes first, then only a real change of state is passed on. Screen
// is told before CM_ACTIVATE goes out, and the focus is set last, on the remembered control or,
// when there is none, on the first that can take it.
void TCustomForm::WMActivate(TMessage& Message) {
  DefaultHandler(Message);
  bool active = Message.WParamLo() != WA_INACTIVE;
  if (active == FActive) return;
  FActive = active;
  if (active) {
    if (Screen) Screen->SetActiveForm(this);
    NotifyActivation(CM_ACTIVATE);
    if (FActiveControl && FActiveControl->CanFocus())
      win::SetFocus(FActiveControl->Handle());
    else if (!FActiveControl)
      SelectFirst();
  } else {
    NotifyActivation(CM_DEACTIVATE);
  }
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  // GetKeyState is negative while a key is down, so these keys are handled here only without Alt;
  // with Alt they go to the base class.
  if (GetKeyState(VK_MENU) >= 0) {
    auto key = static_cast<WORD>(Message.WParam);
    // Moving about with the keyboard brings the focus frames and underlines back.
    if ((key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && FHandle)
      SendMessage(FHandle, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    switch (key) {
      case VK_TAB:
        // Tab moves through the form's tab stops, backwards with Shift. Ctrl+Tab is left to the
        // base class.
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->FParent) {
          // The arrow keys stay among the controls of the same parent and also reach those that
          // are no tab stop; Right and Down go forward, Left and Up go back.
          FActiveControl->FParent->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
          Message.Result = 1;
          return;
        }
        break;
      default: break;
    }
  }
  TWinControl::CMDialogKey(Message);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // A zero LParam marks a command of a menu and not a notice from a control. If no item of the
    // menu takes it, the message goes on to the base class.
    case WM_COMMAND:
      // A command of the menu bar goes to its item.
      if (Message.LParam == 0 && FMenu && FMenu->DispatchCommand(Message.WParamLo())) return;
      TWinControl::Dispatch(Message);
      return;
    case WM_CLOSE: WMClose(Message); return;
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_MDIACTIVATE: WMMDIActivate(Message); return;
    case CM_RELEASE: CMRelease(Message); return;
    case CM_ACTIVATE: Activate(); return;
    case CM_DEACTIVATE: Deactivate(); return;
    case WM_ACTIVATEAPP:
      // The program as a whole came to the front or went behind another one.
      if (Application) Application->ActiveChanged(Message.WParam != 0);
      TWinControl::Dispatch(Message);
      return;
    case WM_SIZE:
      // The base class sees the new size first. The state is then stored, so a form hidden while
      // maximized is shown maximized again; other kinds of size message leave the field alone.
      TWinControl::Dispatch(Message);
      if (Message.WParam == SIZE_MINIMIZED) FWindowState = wsMinimized;
      else if (Message.WParam == SIZE_MAXIMIZED) FWindowState = wsMaximized;
      else if (Message.WParam == SIZE_RESTORED) FWindowState = wsNormal;
      return;
    default: TWinControl::Dispatch(Message); return;
  }
}

// ---- TScreen and TMouse ----------------------------------------------------------------------------

RECT TMonitor::BoundsRect() const {
  // Asked afresh each time, as the arrangement can change while the program runs. If the handle
  // names no monitor any more, the size of the primary screen stands in for it.
  MONITORINFO mi;
  if (GetMonitorInfo(FHandle, &mi)) return mi.rcMonitor;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool TMonitor::Primary() const {
  MONITORINFO mi;
  return GetMonitorInfo(FHandle, &mi) && (mi.dwFlags & MONITORINFOF_PRIMARY);
}

RECT TMonitor::WorkareaRect() const {
  MONITORINFO mi;
  if (GetMonitorInfo(FHandle, &mi)) return mi.rcWork;
  return BoundsRect();
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  FHintFont = new TFont();
  FMenuFont = new TFont();
  FIconFont = new TFont();
  NONCLIENTMETRICS ncm;
  // If the query fails, the hint and menu fonts keep the defaults of a new TFont.
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    FHintFont->SetHandle(CreateFontIndirect(&ncm.lfStatusFont));
    FMenuFont->SetHandle(CreateFontIndirect(&ncm.lfMenuFont));
  }
  FHintFont->SetColor(clInfoText);
}

TScreen::~TScreen() {
  // A cursor given to SetCursors belongs to the screen from then on and is destroyed here, so the
  // caller must not destroy it too.
  for (auto& c : FCursors) DestroyCursor(c.second);
  for (TMonitor* m : FMonitors) delete m;
  for (TMonitor* m : FGoneMonitors) delete m;
  delete FFonts;
  delete FHintFont;
  delete FMenuFont;
  delete FIconFont;
}

void TScreen::AddForm(TCustomForm* Form) {
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

// The form is off the list before SetActiveForm raises the change event, so a handler does not
// meet it there. The active control is cleared without an event of its own.
void TScreen::RemoveForm(TCustomForm* Form) {
  std::erase(FForms, Form);
  if (FActiveForm == Form) SetActiveForm(nullptr);
  if (FActiveControl && ::GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
}

// Activation reorders FForms, so a loop that may activate a form has to walk a copy of the list,
// as DoActionIdle does.
void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  // The most recently active form leads the list, as the class library keeps it.
  if (Form) {
    std::erase(FForms, Form);
    FForms.insert(FForms.begin(), Form);
  }
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  FActiveControl = Control;
  if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (Value == crDefault) {
    // Ask the window under the mouse for its cursor again.
    POINT p;
    GetCursorPos(&p);
    // Made to look like the message a mouse move sends: the hit-test code for the client area in
    // the low word and the mouse message in the high word.
    if (HWND h = WindowFromPoint(p)) SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), HTCLIENT | (WM_MOUSEMOVE << 16));
  } else if (HCURSOR h = Cursors(Value)) {
    win::SetCursor(h);
  }
}

// A cursor registered under an index goes before the built-in one of the same index. An index
// known to neither gives the arrow, and crNone gives null.
HCURSOR TScreen::Cursors(int Index) {
  for (auto& c : FCursors)
    if (c.first == Index) return c.second;
  if (Index == crNone) return nullptr;
  LPCSTR id = IDC_ARROW;
  switch (Index) {
    case crDefault:
    case crArrow: id = IDC_ARROW; break;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS:
    case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass:
    case crSQLWait: id = IDC_WAIT; break;
    case crNo:
    case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: break;
  }
  return LoadCursor(nullptr, id);
}

// A cursor already registered under the index is destroyed when another replaces it; setting the
// same handle again leaves it alone.
void TScreen::SetCursors(int Index, HCURSOR Handle) {
  for (auto& c : FCursors)
    if (c.first == Index) {
      if (c.second != Handle) DestroyCursor(c.second);
      c.second = Handle;
      return;
    }
  FCursors.emplace_back(Index, Handle);
}

// The next call of Fonts builds the list again. A list pointer taken earlier is invalid after
// this.
void TScreen::ResetFonts() {
  delete FFonts;
  FFonts = nullptr;
}

TStrings* TScreen::Fonts() {
  if (!FFonts) {
    FFonts = new TStringList();
    // A string list can ignore duplicates only while it is sorted, so both are set before the
    // first Add. Duplicates do come: with DEFAULT_CHARSET a font is reported once for each
    // character set it supports.
    FFonts->SetSorted(true);
    FFonts->SetDuplicates(dupIgnore);
    HDC dc = GetDC(nullptr);
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(
        dc, &lf,
        [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
          reinterpret_cast<TStringList*>(data)->Add(font->lfFaceName);
          return 1;
        },
        reinterpret_cast<LPARAM>(FFonts), 0);
    ReleaseDC(nullptr, dc);
  }
  return FFonts;
}

// The desktop's monitors as they are now: the desktop may gain or lose one while the program runs.
const std::vector<TMonitor*>& TScreen::Monitors() {
  std::vector<HMONITOR> handles;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&handles));
  // The list is kept from being empty, which is what lets MonitorFromPoint and MonitorFromWindow
  // fall back to its first entry.
  if (handles.empty()) handles.push_back(win::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  while (FMonitors.size() > handles.size()) {
    // Surplus objects are set aside and not deleted, so a TMonitor pointer held elsewhere stays
    // valid until the screen goes. Objects are matched to monitors by position, so after a change
    // a kept pointer may describe a different monitor.
    FGoneMonitors.push_back(FMonitors.back());
    FMonitors.pop_back();
  }
  while (FMonitors.size() < handles.size()) FMonitors.push_back(new TMonitor());
  for (std::size_t i = 0; i < handles.size(); ++i) {
    FMonitors[i]->FHandle = handles[i];
    FMonitors[i]->FMonitorNum = static_cast<int>(i);
  }
  return FMonitors;
}

TMonitor* TScreen::MonitorFromPoint(POINT Point) {
  HMONITOR h = win::MonitorFromPoint(Point, MONITOR_DEFAULTTONEAREST);
  for (TMonitor* m : Monitors())
    if (m->FHandle == h) return m;
  return Monitors().front();
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle) {
  HMONITOR h = win::MonitorFromWindow(Handle, MONITOR_DEFAULTTONEAREST);
  for (TMonitor* m : Monitors())
    if (m->FHandle == h) return m;
  return Monitors().front();
}

RECT TScreen::WorkAreaRect() const {
  RECT r{};
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) return r;
  return RECT{0, 0, Width(), Height()};
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
int TScreen::DesktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
int TScreen::DesktopHeight() const { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }

POINT TMouse::CursorPos() const {
  POINT p{};
  GetCursorPos(&p);
  return p;
}
void TMouse::SetCursorPos(POINT Value) { win::SetCursorPos(Value.x, Value.y); }
HWND TMouse::Capture() const { return GetCapture(); }

int TMouse::WheelScrollLines() const {
  // Three lines are assumed if the query fails. The setting to scroll by whole pages is the
  // largest UINT value and comes out as -1, so callers have to expect a negative number.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return static_cast<int>(lines);
}

// ---- TApplication ----------------------------------------------------------------------------------

TApplication::TMessageBoxFunc TApplication::SetMessageBoxFunc(TMessageBoxFunc Func) {
  TMessageBoxFunc old = g_MessageBox;
  g_MessageBox = Func ? Func : DefaultMessageBox;
  return old;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  FTitle = std::filesystem::path(ExeName()).stem().string();
  // The hook can be called on another thread, so it reads the atomic FWakeHandle and not FHandle.
  // Before the window exists it is null and nothing is posted; the queued calls then wait for the
  // next idle round.
  platform::SetSynchronizeWakeHook([this] {
    // Any thread: a posted message wakes the UI loop, which then runs the queued calls.
    if (HWND h = FWakeHandle.load()) PostMessage(h, WM_NULL, 0, 0);
  });
}

TApplication::~TApplication() {
  // The hook goes first, so that no thread posts to a window that is about to be destroyed.
  platform::SetSynchronizeWakeHook(nullptr);
  FWakeHandle = nullptr;
  // Forms go first, while the application they report to still exists.
  DestroyComponents();
  if (FHintWindow) {
    delete FHintWindow;
    FHintWindow = nullptr;
  }
  if (FHandle) {
    // Without the property AppWndProc finds no application, so messages sent during DestroyWindow
    // get the default handling and do not reach this object.
    RemoveProp(FHandle, "VWApplication");
    DestroyWindow(FHandle);
    FHandle = nullptr;
  }
  if (Application == this) Application = nullptr;
}

// The application is found through a window property that is set after the window has been
// created, so the messages of the creation itself go to DefWindowProc.
LRESULT TApplication::AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* app = static_cast<TApplication*>(GetProp(hwnd, "VWApplication"));
  if (app) {
    switch (msg) {
      case WM_TIMER:
        if (wParam == kHintTimer) {
          // A timer set with SetTimer repeats until it is killed; the two hint timers are meant to
          // fire once.
          KillTimer(hwnd, kHintTimer);
          app->HintTimerExpired();
          return 0;
        }
        if (wParam == kHintHideTimer) {
          KillTimer(hwnd, kHintHideTimer);
          app->HideHint();
          return 0;
        }
        break;
      case WM_CLOSE:
        // Closing the hidden window means closing the main form, with its query and its OnClose.
        // The hidden window itself stays, and Run ends through Terminate.
        if (app->FMainForm) app->FMainForm->Close();
        return 0;
      case WM_NULL:
        CheckSynchronize();
        return 0;
      case WM_ACTIVATEAPP:
        app->ActiveChanged(wParam != 0);
        return 0;
      default: break;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND TApplication::Handle() {
  // The flag is set before the attempt, so the window is tried only once: a failure gives null
  // from then on, and a call made during the creation does not start a second one.
  if (!FHandle && !FHandleCreated) {
    FHandleCreated = true;
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "TApplication", &wc)) {
      wc = WNDCLASS{};
      wc.lpfnWndProc = AppWndProc;
      wc.lpszClassName = "TApplication";
      RegisterClass(&wc);
    }
    FHandle = CreateWindowEx(0, "TApplication", FTitle.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU,
                             0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (FHandle) SetProp(FHandle, "VWApplication", this);
    FWakeHandle = FHandle;
  }
  return FHandle;
}

void (*InitProc)() = nullptr;

void TApplication::Initialize() {
  // The calling thread is recorded as the main thread before anything else, so Initialize has to
  // be called on the thread that will run the message loop.
  platform::SetMainThread();
  if (InitProc) InitProc();
  Handle();
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle) SetWindowText(FHandle, Value.c_str());
}

// Follows the link to the running program. If it cannot be read the name is empty, and so is the
// title the constructor takes from it.
String TApplication::ExeName() const {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? String() : p.string();
}

TCustomForm* TApplication::CreateForm(TClass InstanceClass) {
  if (!InstanceClass || !InstanceClass->InheritsFrom(TCustomForm::StaticClass()))
    throw EInvalidOperation("CreateForm needs a form class");
  TComponent* instance = nullptr;
  try {
    // The creation runs the form's AfterConstruction, which picks up FPendingReference. It is
    // cleared afterwards on both ways out, so a form created later cannot take a reference that
    // was meant for this one.
    instance = TComponent::Create(InstanceClass, this);
  } catch (...) {
    FPendingReference = nullptr;
    throw;
  }
  FPendingReference = nullptr;
  auto* form = dynamic_cast<TCustomForm*>(instance);
  // The first form created here becomes the main form, but only after its OnCreate has run; a
  // handler there does not find it as MainForm yet.
  if (!FMainForm && form) {
    form->HandleNeeded();
    FMainForm = form;
  }
  return form;
}

void TApplication::Run() {
  Handle();
  if (FMainForm && FShowMainForm) {
    if (FMainForm->FWindowState == wsMinimized) Minimize();
    FMainForm->SetVisible(true);
  }
  while (!FTerminated) {
    HandleMessage();
    // The main form was destroyed without closing: nothing is left to run for.
    if (!FMainForm) break;
  }
}

void TApplication::Terminate() {
  if (FTerminated) return;
  // FTerminated is not set here but when ProcessMessage takes WM_QUIT from the queue, so
  // Terminated() stays false until then and messages already waiting are still handled.
  PostQuitMessage(0);
}

// Offers a key to the control before the normal dispatch. True means the key has been used up, and
// ProcessMessage then neither translates nor dispatches it.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  if (g_Drag.control && Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE) {
    TControl::CancelDrag();
    return true;
  }
  if (Msg.message == WM_DEADCHAR || Msg.message == WM_SYSDEADCHAR || Msg.message == WM_UNICHAR) return false;
  // A window that is no control of ours (the inner window of a standard control) has its keys
  // handled by the nearest control around it.
  TWinControl* control = FindControl(Msg.hwnd);
  if (!control) return false;
  // The CN_BASE offset sets this offer apart from the key message itself, which the control still
  // gets later if it answers zero here.
  return control->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// Only takes the hint away when a key or a mouse button is pressed or the focus moves. It returns
// false so that the message still gets its normal handling.
bool TApplication::IsHintMsg(MSG& Msg) {
  if (FHintActive && (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN || Msg.message == WM_LBUTTONDOWN ||
                      Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN || Msg.message == WM_KILLFOCUS ||
                      Msg.message == WM_ACTIVATE || Msg.message == WM_NCLBUTTONDOWN))
    CancelHint();
  return false;
}

// Returns whether a message was taken, WM_QUIT included. An exception from a handler is shown here
// and goes no further, so a failing event does not end the loop.
bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  try {
    bool handled = false;
    if (OnMessage) OnMessage(Msg, handled);
    if (!handled && !IsHintMsg(Msg) && !IsKeyMsg(Msg)) {
      TranslateMessage(&Msg);
      DispatchMessage(&Msg);
    }
  } catch (...) {
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::DoMouseIdle() {
  POINT p;
  if (!GetCursorPos(&p)) return;
  // The control under the pointer is looked up without waiting for a mouse message, so one that
  // appears or goes away under a resting mouse is noticed too. While a control holds the capture
  // nothing changes.
  TControl* c = FindDragTarget(p, true);
  if (c != g_MouseControl && !g_CaptureControl) SetMouseControl(c);
}

void TApplication::DoActionIdle() {
  // Actions decide their controls' state while the program has nothing else to do.
  if (!Screen) return;
  // A copy is walked because an update handler may activate or create a form, which changes the
  // list itself.
  for (TCustomForm* f : std::vector<TCustomForm*>(Screen->FForms)) {
    if (!f->FHandle || !IsWindowVisible(f->FHandle)) continue;
    // The controls still to visit are kept in a vector used as a stack. A hidden control is
    // skipped together with what it contains, so its actions are not updated.
    std::vector<TControl*> pending{f};
    while (!pending.empty()) {
      TControl* c = pending.back();
      pending.pop_back();
      if (!c->Visible()) continue;
      c->InitiateAction();
      if (auto* w = dynamic_cast<TWinControl*>(c))
        for (int i = 0; i < w->ControlCount(); ++i) pending.push_back(w->Controls(i));
    }
  }
}

// Does the idle work and then sleeps until the next message. An OnIdle handler that sets done to
// false keeps the loop from sleeping and is called again at once. Calls queued by other threads
// run before the wait, so they are not held up by an empty message queue.
void TApplication::Idle(const MSG&) {
  bool done = true;
  try {
    DoMouseIdle();
    DoActionIdle();
    if (OnIdle) OnIdle(this, done);
    if (platform::IsMainThread()) CheckSynchronize();
  } catch (...) {
    HandleException(this);
  }
  if (done && !FTerminated) WaitMessage();
}

// Must be called from inside a catch block: the bare throw raises the current exception again to
// find its type, and without one the program is ended. The clauses go from the special to the
// general, so an EAbort is not shown as an ordinary error.
void TApplication::HandleException(TObject* Sender) {
  try {
    throw;
  } catch (EAbort&) {
    // An abort is a silent way out of an action.
  } catch (Exception& e) {
    if (OnException)
      OnException(Sender, e);
    else
      ShowException(e);
  } catch (std::exception& e) {
    Exception wrapped(e.what());
    if (OnException)
      OnException(Sender, wrapped);
    else
      ShowException(wrapped);
  } catch (...) {
    Exception wrapped("Unknown exception");
    if (OnException)
      OnException(Sender, wrapped);
    else
      ShowException(wrapped);
  }
}

void TApplication::ShowException(Exception& E) {
  // The Chinese marks take three bytes each in UTF-8, so the last three bytes are compared.
  // "Cannot open" becomes "Cannot open.", while an empty message stays empty.
  String msg = E.Message();
  // A Chinese message ends with its own full stop.
  auto endsWith = [&](const char* stop) { return msg.size() >= 3 && msg.compare(msg.size() - 3, 3, stop) == 0; };
  if (!msg.empty() && msg.back() != '.' && !endsWith("。") && !endsWith("！") && !endsWith("？")) msg += '.';
  MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, int Flags) {
  HWND owner = Screen && Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated() ? Screen->ActiveForm()->FHandle
                                                                                       : FHandle;
  // The box is modal to the whole application, as the class library's box is on the platform
  // stood in for: every other form shown is disabled while it stands (the box disables its owner
  // itself), so that none can be brought above it and take the keyboard, and the window active
  // before is active again after.
  const HWND previous = GetActiveWindow();
  const std::vector<HWND> disabled = DisableFormsBut(owner);
  // The forms are enabled before the earlier window is activated, since a disabled window should
  // not become the active one. It can still be disabled here when an outer modal window had
  // disabled it, and then it is left alone.
  const auto restore = [&] {
    EnableForms(disabled);
    if (previous && IsWindow(previous) && IsWindowVisible(previous) && IsWindowEnabled(previous)) SetActiveWindow(previous);
  };
  int result = 0;
  try {
    result = g_MessageBox(owner, Text, Caption, Flags);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

void TApplication::ActiveChanged(bool Active) {
  // The hidden window and the open forms each report WM_ACTIVATEAPP, so one switch arrives several
  // times. Only the first report passes, and the events fire once.
  if (FActive == Active) return;
  FActive = Active;
  if (!Active) CancelHint();
  if (Active && OnActivate) OnActivate(this);
  if (!Active && OnDeactivate) OnDeactivate(this);
}

bool TApplication::HelpContext(int Context) {
  constexpr win::WORD kHelpContext = 1;
  bool callHelp = true;
  return OnHelp ? OnHelp(kHelpContext, Context, callHelp) : false;
}

void TApplication::Minimize() {
  if (FMainForm && FMainForm->FHandle) ShowWindow(FMainForm->FHandle, SW_MINIMIZE);
}

void TApplication::Restore() {
  if (FMainForm && FMainForm->FHandle) ShowWindow(FMainForm->FHandle, SW_RESTORE);
}

void TApplication::BringToFront() {
  if (Screen && Screen->ActiveForm() && Screen->ActiveForm()->FHandle)
    SetForegroundWindow(Screen->ActiveForm()->FHandle);
  else if (FMainForm && FMainForm->FHandle)
    SetForegroundWindow(FMainForm->FHandle);
}

namespace {

// Offers an action to a form's controls, as a form takes an action no list handled: the active
// control first, then the form, then every visible control inside, outermost first.
bool FormExecutesAction(TCustomForm* Form, TBasicAction* Action) {
  if (!Form || !static_cast<TControl*>(Form)->Showing() || Form->ComponentState().Contains(csDesigning)) return false;
  const auto lparam = reinterpret_cast<LPARAM>(Action);
  // Only an answer of exactly 1 means the action was taken; the search stops at the first control
  // that gives it.
  auto offer = [&](TControl* Control) { return Control && Control->Perform(CM_ACTIONEXECUTE, 0, lparam) == 1; };
  std::function<bool(TWinControl*)> clients = [&](TWinControl* Container) {
    for (int i = 0; i < Container->ControlCount(); ++i) {
      TControl* control = Container->Controls(i);
      if (!control->Visible()) continue;
      if (offer(control)) return true;
      if (auto* inner = dynamic_cast<TWinControl*>(control); inner && clients(inner)) return true;
    }
    return false;
  };
  return offer(Form->ActiveControl()) || offer(Form) || clients(Form);
}

}  // namespace

void TApplication::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) {
    OnHint(this);
    return;
  }
  // Without a handler the hint goes out as a hint action, to whoever shows hints (a status pane or
  // bar with AutoHint): the active form first, then the main form.
  THintAction action(nullptr);
  // The action lives on the stack for the length of this call, so whoever receives it must copy
  // the text and not keep the pointer.
  action.SetHint(Value);
  TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
  if (FormExecutesAction(active, &action)) return;
  // The main form is not asked a second time when it is the active one.
  if (FMainForm != active) FormExecutesAction(FMainForm, &action);
}

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

// The control whose hint shows for the one under the mouse: the first in the chain of parents
// that shows hints.
static TControl* HintControlOf(TControl* c) {
  while (c && !c->ShowHint()) c = c->Parent();
  return c;
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (Message.Msg != WM_MOUSEMOVE) return;
  // A windowed control's mouse moves over windowless children are reported for the child.
  TControl* c = Control;
  if (auto* w = dynamic_cast<TWinControl*>(Control))
    if (TControl* child = w->ControlAtPos(POINT{Message.XPos(), Message.YPos()}, false)) c = child;
  // The long hint goes out without a pause, even for a control that shows no hint window. SetHint
  // ignores a text that has not changed, so the many mouse moves cost little.
  SetHint(c ? GetLongHint(c->Hint()) : String());
  TControl* hintControl = HintControlOf(c);
  // The position in the message is relative to Control, so for a child its own corner is taken off
  // first: 50, 30 on a panel is 10, 10 in a child that stands at 40, 20.
  POINT screen = c ? c->ClientToScreen(POINT{Message.XPos() - (c == Control ? 0 : c->Left()),
                                              Message.YPos() - (c == Control ? 0 : c->Top())})
                   : POINT{};
  if (hintControl == FHintControl) {
    // A control may give parts of itself hints of their own: leaving the part starts again.
    bool inside = screen.x >= FHintCursorRect.left && screen.x < FHintCursorRect.right &&
                  screen.y >= FHintCursorRect.top && screen.y < FHintCursorRect.bottom;
    if (inside || !hintControl) return;
  }
  // Read before CancelHint clears it: moving from a control whose hint is showing to the next one
  // uses the short pause.
  bool wasShowing = FHintActive;
  CancelHint();
  FHintControl = hintControl;
  if (FShowHint && hintControl && !hintControl->Hint().empty()) {
    Handle();
    int pause = wasShowing ? FHintShortPause : FHintPause;
    if (FHandle) SetTimer(FHandle, kHintTimer, static_cast<UINT>(std::max(1, pause)), nullptr);
  }
}

void TApplication::HintTimerExpired() {
  POINT p;
  GetCursorPos(&p);
  ActivateHint(p);
}

void TApplication::ActivateHint(POINT CursorPos) {
  TControl* c = FHintControl;
  // Checked again because the pause has passed: the control may be gone, its hint emptied or hints
  // switched off.
  if (!c || !FShowHint || c->Hint().empty()) return;
  THintInfo info;
  info.HintControl = c;
  info.HintPos = POINT{CursorPos.x, CursorPos.y + 20};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintColor = FHintColor;
  info.CursorRect = c->ClientRect();
  info.CursorPos = c->ScreenToClient(CursorPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(c->Hint());
  if (auto* action = dynamic_cast<TCustomAction*>(c->Action()); action && FHintShortCuts && action->ShortCut() != 0)
    info.HintStr += " (" + ShortCutToText(action->ShortCut()) + ")";
  // The control may change the text, the position or the rectangle in info, and a result other
  // than zero refuses the hint. OnShowHint is asked after it and has the last word.
  bool canShow = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  // The part of the control the hint belongs to, in screen coordinates.
  POINT origin = c->ClientToScreen(POINT{0, 0});
  FHintCursorRect = RECT{info.CursorRect.left + origin.x, info.CursorRect.top + origin.y,
                         info.CursorRect.right + origin.x, info.CursorRect.bottom + origin.y};
  // The rectangle is stored before this return, so after a refusal, moves inside it do not start
  // the timer again and again.
  if (!canShow || info.HintStr.empty()) return;
  if (!FHintWindow) FHintWindow = new THintWindow(nullptr);
  FHintWindow->SetColor(info.HintColor);
  // The measured rectangle is moved to HintPos afterwards, which starts out 20 pixels below the
  // pointer so that the hint does not lie under it.
  RECT r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
  r = RECT{r.left + info.HintPos.x, r.top + info.HintPos.y, r.right + info.HintPos.x, r.bottom + info.HintPos.y};
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintActive = true;
  // A timeout of zero or less starts no timer, and the hint stays until something cancels it.
  if (FHandle && info.HideTimeout > 0)
    SetTimer(FHandle, kHintHideTimer, static_cast<UINT>(info.HideTimeout), nullptr);
}

void TApplication::HideHint() {
  if (FHintWindow) FHintWindow->ReleaseHandle();
  FHintActive = false;
}

// FHintControl is kept, so a hint taken away by a key does not come back while the mouse stays
// within the same area.
void TApplication::CancelHint() {
  if (FHandle) {
    KillTimer(FHandle, kHintTimer);
    KillTimer(FHandle, kHintHideTimer);
  }
  HideHint();
}

// Called for a control that is going away, so that the hint timer and the main form pointer do not
// lead to a deleted object. Run ends when the main form is cleared this way.
void TApplication::ControlDestroying(TControl* Control) {
  if (FHintControl == Control) {
    FHintControl = nullptr;
    CancelHint();
  }
  if (FMainForm == Control) FMainForm = nullptr;
}

// The text before the bar is the short hint and the text after it the long one: "Save|Save the
// file" gives "Save" here and "Save the file" from GetLongHint. Without a bar both return the
// whole text.
String GetShortHint(const String& Hint) {
  auto bar = Hint.find('|');
  return bar == String::npos ? Hint : Hint.substr(0, bar);
}

String GetLongHint(const String& Hint) {
  auto bar = Hint.find('|');
  return bar == String::npos ? Hint : Hint.substr(bar + 1);
}

bool IsAccel(unsigned Key, const String& Caption) {
  // The first single ampersand decides, and a doubled one is skipped as a literal: in "Save &&
  // &Exit" the key is E. An ampersand at the very end marks nothing.
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    // The whole character after the ampersand against the whole key: a character beyond ASCII
    // must not match a letter that shares its low byte.
    Utf8Reader reader(std::string_view(Caption).substr(i + 1));
    return Utf8ToUpper(reader.Next()) == Utf8ToUpper(static_cast<char32_t>(Key));
  }
  return false;
}

namespace {
// The application's forms, by name without regard to case.
TComponent* FindGlobalForm(const String& Name) {
  if (!Screen) return nullptr;
  // The search follows Screen's order, so of several forms with the same name the one activated
  // last is found.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), Name)) return Screen->Forms(i);
  return nullptr;
}
}  // namespace

// The platform is started first because the constructors below already ask it for metrics and
// fonts. The null tests keep objects that exist, so a second call does not replace them.
void InitializeForms() {
  platform::StartPlatform();
  RegisterFindGlobalComponentProc(&FindGlobalForm);
  platform::RegisterGdiPlusModule();
  if (!Screen) Screen = new TScreen(nullptr);
  if (!Mouse) Mouse = new TMouse();
  if (!Application) Application = new TApplication(nullptr);
}

void FinalizeForms() {
  UnregisterFindGlobalComponentProc(&FindGlobalForm);
  FreeThemeServices();
  // The application goes before the screen, because its destructor destroys the forms it owns and
  // they still take themselves off Screen's list.
  TApplication* app = Application;
  if (app) {
    delete app;
    Application = nullptr;
  }
  delete Screen;
  Screen = nullptr;
  delete Mouse;
  Mouse = nullptr;
}

namespace {

// Form descriptions name frame classes; the reader finds the library's own here, a frame class of
// the program registers itself.
const bool kFormsRegistered = [] {
  RegisterClassesOf<TFrame>();
  // The value is of no interest; it gives the registration a place to run during static
  // initialization.
  return true;
}();

}  // namespace
