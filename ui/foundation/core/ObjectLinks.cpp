/*
 * Counts the links handed out and keeps the live ones in a controller that is created with the
 * first link and freed with the last. The count includes links whose object is gone; the list does
 * not.
 */
#include "ui/foundation/core/ObjectLinks.h"

#include <algorithm>

namespace {
// Everything runs on the UI thread, as do the objects' destructors that invalidate links.
TcxObjectLinkController* gController = nullptr;
int gUsers = 0;
}  // namespace

TcxObjectLink* CreateObjectLink(TObject* Obj) {
  if (!Obj) return nullptr;
  if (gUsers++ == 0) gController = new TcxObjectLinkController;
  auto* link = new TcxObjectLink(Obj);
  gController->Links.push_back(link);
  return link;
}

void FreeObjectLink(TcxObjectLink* Link) {
  if (!Link) return;
  // A link with a null object was already taken off the list by InvalidateObjectLinks.
  if (Link->LinkedObject) std::erase(gController->Links, Link);
  delete Link;
  if (--gUsers == 0) FreeAndNil(gController);
}

void InvalidateObjectLinks(TObject* Obj) {
  if (!gController || !Obj) return;
  auto& links = gController->Links;
  for (TcxObjectLink* link : links)
    if (link->LinkedObject == Obj) link->LinkedObject = nullptr;
  std::erase_if(links, [](TcxObjectLink* link) { return link->LinkedObject == nullptr; });
}

int ObjectLinkUsers() { return gUsers; }

TcxObjectLinkController* ObjectLinkController() { return gController; }
