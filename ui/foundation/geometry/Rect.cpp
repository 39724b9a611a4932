/*
 * Keeps four published sides in one rectangle: SetSide and Assign hand a whole rectangle to
 * AssignRect, which corrects it, compares it with the stored one and fires OnChange after storing
 * a different one. A count shared by the two registration functions pairs start-ups with
 * shutdowns.
 */
#include "ui/foundation/geometry/Rect.h"

TcxRect::TcxRect(TPersistent* AOwner) : FOwner(AOwner) {}

void TcxRect::DeclareProperties(TPropTable& t) {
  t.Add("Left", &TcxRect::Left, &TcxRect::SetLeft).SetDefault(0);
  t.Add("Top", &TcxRect::Top, &TcxRect::SetTop).SetDefault(0);
  t.Add("Right", &TcxRect::Right, &TcxRect::SetRight).SetDefault(0);
  t.Add("Bottom", &TcxRect::Bottom, &TcxRect::SetBottom).SetDefault(0);
  t.Add("OnChange", &TcxRect::OnChange);
}

int TcxRect::GetSide(int Index) const {
  switch (Index) {
    case 0:
      return FRect.Left;
    case 1:
      return FRect.Top;
    case 2:
      return FRect.Right;
    default:
      return FRect.Bottom;
  }
}

void TcxRect::SetSide(int Index, int Value) {
  TRect r = FRect;
  switch (Index) {
    case 0:
      r.Left = Value;
      break;
    case 1:
      r.Top = Value;
      break;
    case 2:
      r.Right = Value;
      break;
    case 3:
      r.Bottom = Value;
      break;
    default:
      break;
  }
  AssignRect(r);
}

void TcxRect::AssignRect(const TRect& R) {
  TRect r = R;
  // Corrected before the comparison, so a value adjusted back to the stored rectangle fires
  // nothing.
  AdjustNewRect(r);
  if (r == FRect) return;
  FRect = r;
  FireChange();
}

void TcxRect::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TcxRect*>(Source)) AssignRect(other->FRect);
}

void TcxRect::FireChange() {
  if (OnChange) OnChange(this);
}

namespace {
int gGeometryRegistrations = 0;
}

void RegisterGeometryClasses() {
  if (gGeometryRegistrations++ == 0) RegisterClasses({TcxRect::StaticClass()});
}

void UnregisterGeometryClasses() {
  // At count 0 a surplus call changes nothing, so the counter cannot go negative and the next
  // registration still registers.
  if (gGeometryRegistrations > 0 && --gGeometryRegistrations == 0) UnRegisterClasses({TcxRect::StaticClass()});
}
