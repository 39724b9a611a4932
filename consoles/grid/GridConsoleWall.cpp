// The grid console's wall: how the grid paints its cells, how a mouse release becomes the wall
// selection every screen command is addressed to, the hidden service gesture, and the address
// display.
#include "console/RunState.h"
#include "console/ScreenFrame.h"
#include "console/WallGrid.h"
#include "consoles/grid/GridConsole.h"
#include "dialogs/PictureParameters.h"

void TForm1::stringgrid1DrawCell(TObject*, int ACol, int ARow, win::RECT Rect, TGridDrawState State) {
  // Closing lets go of the file object; a paint after that finds no colours.
  DrawWallCell(stringgrid1, ConfigFile.get(), DefaultCellColor, ACol, ARow, Rect, State);
}

void TForm1::stringgrid1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  // Any button: a right-button release takes the selection the keyboard left, before the popup.
  const TGridRect selection = TakeWallSelection();
  // The picture dialog shows the selection it adjusts, also when it is opened later.
  Form4->Label2->SetCaption(WallSelectionText(selection));
}

void TForm1::BitbShowAddressClick(TObject*) {
  const TFrameBytes frame = MakeShowAddressFrame().Bytes();
  SendScreenFrame(frame[0], frame[1], frame[2], frame[3], frame[4], frame[5]);
}
