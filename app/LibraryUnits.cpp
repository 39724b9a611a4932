#include "app/LibraryUnits.h"

#include "ui/bars/Xmas2008BluePainter.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/ColorComboBox.h"
#include "ui/choice/FontNameComboBox.h"
#include "ui/choice/ImageComboBox.h"
#include "ui/choice/Label.h"
#include "ui/choice/RadioGroup.h"
#include "ui/choice/SpinEdit.h"
#include "ui/choice/TrackBar.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/MaskEdit.h"
#include "ui/editors/Memo.h"
#include "ui/editors/TextEdit.h"
#include "ui/foundation/core/Component.h"
#include "ui/foundation/painters/Fader.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"
#include "ui/foundation/gdiplus/PNGImage.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/geometry/Rect.h"
#include "ui/foundation/painters/Styles.h"
#include "ui/pages/PCStandardPainter.h"
#include "ui/skins/PCSkinPainter.h"
#include "ui/skins/RegisteredSkins.h"
#include "ui/skins/SkinWinController.h"
#include "ui/skins/StatusBarSkinPainter.h"

void StartLibraryUnits() {
  ComponentUnitStartup();
  RegisterGeometryClasses();
  GdiPlusUnitStartup();
  PNGImageUnitStartup();
  SkinUnitStartup();
  PaintingUnitsStartup();
  StylesUnitStartup();
  FadingUnitStartup();
  // The control services, and with them the editors' unit, before any library control is read.
  ControlsUnitStartup();
  TextEditUnitStartup();
  MaskEditUnitStartup();
  ComboBoxUnitStartup();
  CheckBoxUnitStartup();
  MemoUnitStartup();
  LabelUnitStartup();
  RadioGroupUnitStartup();
  ColorComboBoxUnitStartup();
  FontNameComboBoxUnitStartup();
  ImageComboBoxUnitStartup();
  SpinEditUnitStartup();
  TrackBarUnitStartup();
  PCPaintersUnitStartup();
  RegisteredSkinsUnitStartup();
  Xmas2008BlueSkinUnitStartup();
  PCSkinPainterUnitStartup();
  StatusBarSkinPainterUnitStartup();
  FormSkinsUnitStartup();
}

void EndLibraryUnits() {
  FormSkinsUnitShutdown();
  StatusBarSkinPainterUnitShutdown();
  PCSkinPainterUnitShutdown();
  Xmas2008BlueSkinUnitShutdown();
  RegisteredSkinsUnitShutdown();
  PCPaintersUnitShutdown();
  TrackBarUnitShutdown();
  SpinEditUnitShutdown();
  ImageComboBoxUnitShutdown();
  FontNameComboBoxUnitShutdown();
  ColorComboBoxUnitShutdown();
  RadioGroupUnitShutdown();
  LabelUnitShutdown();
  MemoUnitShutdown();
  CheckBoxUnitShutdown();
  ComboBoxUnitShutdown();
  MaskEditUnitShutdown();
  TextEditUnitShutdown();
  ControlsUnitShutdown();
  FadingUnitShutdown();
  PaintingUnitsShutdown();
  SkinUnitShutdown();
  PNGImageUnitShutdown();
  GdiPlusUnitShutdown();
  UnregisterGeometryClasses();
}
