/*
 * Splits AvailableWidth into whole-number widths without losing any to rounding. The caller
 * appends items, fills them in, sets AvailableWidth and calls DistributeWidth, which writes each
 * AutoWidth. Items whose AutoWidth is no longer -1 count as settled, so a new layout needs fresh
 * items or a reset to -1.
 */
#include "ui/foundation/core/AutoWidthObject.h"

#include "platform/gdi/Gdi.h"

TcxAutoWidthObject::TcxAutoWidthObject(int Capacity) { FItems.SetCapacity(Capacity); }

TcxAutoWidthObject::~TcxAutoWidthObject() { ClearItems(); }

TcxAutoWidthItem* TcxAutoWidthObject::AppendItem() {
  auto* item = new TcxAutoWidthItem;
  FItems.Add(item);
  return item;
}

int TcxAutoWidthObject::TotalWidth() const {
  int total = 0;
  for (int i = 0; i < ItemCount(); ++i) total += ItemAt(i)->Width;
  return total;
}

void TcxAutoWidthObject::ClearItems() {
  for (int i = ItemCount() - 1; i >= 0; --i) FItems.FreeAndDelete(i);
}

void TcxAutoWidthObject::DistributeWidth() {
  int remainingAvailable = AvailableWidth;
  int remainingWidth = TotalWidth();
  for (int i = 0; i < ItemCount(); ++i) {
    TcxAutoWidthItem* item = ItemAt(i);
    // If fixed items use more than AvailableWidth, the remainder turns negative and the other
    // items fall back to MinWidth.
    if (!item->Fixed) continue;
    item->AutoWidth = item->Width;
    remainingAvailable -= item->Width;
    remainingWidth -= item->Width;
  }

  bool finalPass = false;
  bool clamped;
  do {
    // Shares use the totals from the start of the pass, so a clamp affects only the next pass.
    const int passAvailable = remainingAvailable;
    const int passWidth = remainingWidth;
    int sum = 0;
    clamped = false;
    for (int i = 0; i < ItemCount(); ++i) {
      TcxAutoWidthItem* item = ItemAt(i);
      if (item->AutoWidth != -1) continue;
      // A zero passWidth makes MulDiv answer -1 for both terms, so the share is 0.
      const int share =
          win::MulDiv(sum + item->Width, passAvailable, passWidth) - win::MulDiv(sum, passAvailable, passWidth);
      // Widths 10, 10, 10 in 100 give cumulative ends 33, 67, 100 and so shares 33, 34, 33.
      if (finalPass) {
        item->AutoWidth = share;
      } else if (item->MinWidth >= share) {
        // With 100 available, widths 50 and 50 and minimums 70 and 0, the first item gets 70 and
        // the second shares the remaining 30.
        item->AutoWidth = item->MinWidth;
        remainingAvailable -= item->MinWidth;
        remainingWidth -= item->Width;
        clamped = true;
      }
      sum += item->Width;
    }
    if (!clamped) finalPass = !finalPass;
  } while (remainingWidth != 0 && (clamped || finalPass));
}
