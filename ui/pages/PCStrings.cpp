/*
 * Holds the page control's error texts, lists them in the shared string repository and raises
 * exceptions worded with them. A static object registers the table during start-up and removes it
 * at shutdown, and a single flag keeps both steps from running twice. Errors go from PCError
 * through cxPCMessage, which looks the text up before formatting it.
 */
#include "ui/pages/PCStrings.h"

#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/Core.h"

const TResStringRec scxPCImageListIndexError{"Index (%d) must be between 0 and %d"};
const TResStringRec scxPCNoBaseImages{"BaseImages is not assigned"};
const TResStringRec scxPCNoRegisteredStyles{"There are no styles registered"};
const TResStringRec scxPCPageIndexError{"%d is an invalid PageIndex value.  PageIndex must be between 0 and %d"};
const TResStringRec scxPCPainterClassError{"PCPainterClass is nil"};
const TResStringRec scxPCStandardStyleError{"%s is an unsupported standard style"};
const TResStringRec scxPCStyleNameError{"%s is an unregistered style name"};
const TResStringRec scxPCTabCountEqualsZero{"Tabs.Count = 0"};
const TResStringRec scxPCTabIndexError{"Tab's index (%d) out of bounds"};
const TResStringRec scxPCTabVisibleIndexOutsOfBounds{"TabVisibleIndex (%d) must be between 0 and %d"};
const TResStringRec scxPCVisibleTabListEmpty{"There are no visible tabs"};
const TResStringRec scxPCAllowRotateError{"%s style does not support rotation of tabs"};

namespace {

struct TPCStringEntry {
  const char* Identifier;
  const TResStringRec* ResString;
};

// Pairs the name a text is recorded under with the address of its record. A new message needs a
// row here, or the repository won't list it.
const TPCStringEntry kPCStrings[] = {
    {"scxPCImageListIndexError", &scxPCImageListIndexError},
    {"scxPCNoBaseImages", &scxPCNoBaseImages},
    {"scxPCNoRegisteredStyles", &scxPCNoRegisteredStyles},
    {"scxPCPageIndexError", &scxPCPageIndexError},
    {"scxPCPainterClassError", &scxPCPainterClassError},
    {"scxPCStandardStyleError", &scxPCStandardStyleError},
    {"scxPCStyleNameError", &scxPCStyleNameError},
    {"scxPCTabCountEqualsZero", &scxPCTabCountEqualsZero},
    {"scxPCTabIndexError", &scxPCTabIndexError},
    {"scxPCTabVisibleIndexOutsOfBounds", &scxPCTabVisibleIndexOutsOfBounds},
    {"scxPCVisibleTabListEmpty", &scxPCVisibleTabListEmpty},
    {"scxPCAllowRotateError", &scxPCAllowRotateError},
};

// A function-local static is ready whenever it is first called, including during static
// initialisation.
bool& Registered() {
  static bool registered = false;
  return registered;
}

// Declared after the texts and the table, so it is constructed after them and destroyed before
// them.
struct TPCStringsUnit {
  TPCStringsUnit() { RegisterPCStrings(); }
  ~TPCStringsUnit() { UnregisterPCStrings(); }
} PCStringsUnit;

}  // namespace

void RegisterPCStrings() {
  if (Registered()) return;
  TdxResourceStringsRepository* repository = GetResourceStringsRepository();
  // The flag stays false without a repository, so a later call can still register.
  if (!repository) return;
  repository->AddProduct(cxPCProductName, [](TdxProductResourceStrings* Product) {
    for (const TPCStringEntry& entry : kPCStrings) Product->RecordResString(entry.Identifier, entry.ResString);
  });
  Registered() = true;
}

void UnregisterPCStrings() {
  if (!Registered()) return;
  // Cleared first, so the state is right even if the repository is already gone.
  Registered() = false;
  if (TdxResourceStringsRepository* repository = GetResourceStringsRepository())
    repository->RemoveProduct(cxPCProductName);
}

String cxPCMessage(const TResStringRec& Message, std::initializer_list<TVarRec> Args) {
  String text = cxGetResourceString(Message);
  // Without arguments Format is skipped, so a percent sign in the text stays as it is.
  return Args.size() == 0 ? text : Format(text, Args);
}

void PCError(const char* ClassName, const char* Operation, const TResStringRec& Message,
             std::initializer_list<TVarRec> Args) {
  throw EdxException(String(ClassName) + "." + Operation + ": " + cxPCMessage(Message, Args));
}
