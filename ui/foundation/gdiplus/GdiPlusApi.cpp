/*
 * Loads gdiplus.dll at run time, binds its functions to global pointers and supplies the helpers
 * around them: object memory, status checks, colours, stream decoding and encoder lookup.
 * IsGdiPlusAvailable does the loading on its first call, and UnloadGdiPlus puts the state back so
 * that a later call can load again. The units loader runs finalizers last added first, so
 * GdiPlusUnitStartup has to come before the start-up of units that use GDI+; otherwise the library
 * would go before they clean up.
 */
#include "ui/foundation/gdiplus/GdiPlusApi.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/Streams.h"
#include "platform/system/Modules.h"
#include "platform/win/Clipboard.h"

#define VW_GDIPLUS_DEFINE(name) decltype(&win::name) name = nullptr;
VW_GDIPLUS_ENTRIES(VW_GDIPLUS_DEFINE)
#undef VW_GDIPLUS_DEFINE

win::NotificationHookProc GdiPlusNotificationHook = nullptr;
win::NotificationUnhookProc GdiPlusNotificationUnhook = nullptr;
win::CLSID PngEncoderClsid;

const TResStringRec dxSGdipInvalidOperation{"Invalid operation in GDI+ (Code: %d)"};

namespace {

win::HMODULE FGdiPlusLibrary = nullptr;
bool FGdiPlusLoaded = false;
bool FGdiPlusAvailable = false;
win::ULONG_PTR FGdiPlusToken = 0;
win::ULONG_PTR FGdiPlusHookToken = 0;

void ClearEntries() {
#define VW_GDIPLUS_CLEAR(name) name = nullptr;
  VW_GDIPLUS_ENTRIES(VW_GDIPLUS_CLEAR)
#undef VW_GDIPLUS_CLEAR
}

void MarkGdiPlusNotLoaded() { FGdiPlusLoaded = false; }

TdxUnitsLoader* FUnitsLoader = nullptr;
// Initialize procedures have run: the finalize procedures must run at the end.
bool FUnitsArmed = false;

}  // namespace

const std::vector<const char*>& GdiPlusEntryNames() {
#define VW_GDIPLUS_NAME(name) #name,
  static const std::vector<const char*> names{VW_GDIPLUS_ENTRIES(VW_GDIPLUS_NAME)};
#undef VW_GDIPLUS_NAME
  return names;
}

bool IsGdiPlusAvailable() {
  if (!FGdiPlusLoaded) {
    // Set before the attempt, so a failed load is not repeated on each call; UnloadGdiPlus or
    // MarkGdiPlusNotLoaded allows another.
    FGdiPlusLoaded = true;
    LoadGdiPlus();
  }
  return FGdiPlusAvailable;
}

void LoadGdiPlus() {
  FGdiPlusAvailable = false;
  win::UINT oldMode = win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
  // A module left from an earlier attempt is used again, which keeps a single reference for the
  // one FreeLibrary in UnloadGdiPlus.
  if (!FGdiPlusLibrary) FGdiPlusLibrary = win::LoadLibrary("gdiplus.dll");
  win::SetErrorMode(oldMode);
  if (!FGdiPlusLibrary) return;

  // The first missing entry ends the binding; those after it stay unbound.
  bool bound = true;
#define VW_GDIPLUS_BIND(name)                                                                        \
  if (bound) {                                                                                      \
    name = reinterpret_cast<decltype(name)>(win::GetProcAddress(FGdiPlusLibrary, #name));           \
    bound = name != nullptr;                                                                        \
  }
  // Entries bound before a missing one stay set, so a non-null pointer does not prove that GDI+
  // runs; FGdiPlusAvailable does.
  VW_GDIPLUS_ENTRIES(VW_GDIPLUS_BIND)
#undef VW_GDIPLUS_BIND
  if (!bound) return;

  win::GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.DebugEventCallback = nullptr;
  // Without its background thread GDI+ hands back a hook and an unhook function that the program
  // must call itself, so a start-up that gives no hook is treated as failed below.
  input.SuppressBackgroundThread = win::TRUE;
  input.SuppressExternalCodecs = win::FALSE;
  win::GdiplusStartupOutput output;
  win::GpStatus status = GdiplusStartup(&FGdiPlusToken, &input, &output);
  if (status == win::Ok) {
    GdiPlusNotificationHook = output.NotificationHook;
    GdiPlusNotificationUnhook = output.NotificationUnhook;
    status = GdiPlusNotificationHook ? GdiPlusNotificationHook(&FGdiPlusHookToken) : win::GenericError;
    // A start-up left without its hook would never be shut down.
    if (status != win::Ok) GdiplusShutdown(FGdiPlusToken);
  }
  if (status != win::Ok) {
    GdiPlusNotificationHook = nullptr;
    GdiPlusNotificationUnhook = nullptr;
    FGdiPlusToken = 0;
    return;
  }
  FGdiPlusAvailable = true;
}

void UnloadGdiPlus() {
  // The reverse of the start-up: unhook, shut down, then free the module whose code both calls run
  // in. The tokens mean something only after a complete start-up, hence the test.
  if (FGdiPlusAvailable) {
    if (GdiPlusNotificationUnhook) GdiPlusNotificationUnhook(FGdiPlusHookToken);
    GdiplusShutdown(FGdiPlusToken);
  }
  if (FGdiPlusLibrary) win::FreeLibrary(FGdiPlusLibrary);
  FGdiPlusLibrary = nullptr;
  FGdiPlusAvailable = false;
  FGdiPlusLoaded = false;
  FGdiPlusToken = FGdiPlusHookToken = 0;
  GdiPlusNotificationHook = nullptr;
  GdiPlusNotificationUnhook = nullptr;
  // The module is gone: nothing may call into it through a stale entry.
  ClearEntries();
}

// ---- units loader ----

TdxUnitsLoader::~TdxUnitsLoader() { RunFinalizers(); }

// InitProc runs before FinalProc is listed, so one that throws leaves no finalizer behind. Only a
// non-null InitProc arms the loader; if none was added, RunFinalizers drops the list without
// calling anything.
void TdxUnitsLoader::AddUnitProcs(TdxUnitProc InitProc, TdxUnitProc FinalProc) {
  if (InitProc) {
    FUnitsArmed = true;
    InitProc();
  }
  if (FinalProc) FFinalizeProcs.push_back(FinalProc);
}

// Takes out just the first match, before calling it, so RunFinalizers cannot run that entry a
// second time. A procedure not in the list is ignored.
void TdxUnitsLoader::RemoveUnitProc(TdxUnitProc FinalProc) {
  auto it = std::find(FFinalizeProcs.begin(), FFinalizeProcs.end(), FinalProc);
  if (it == FFinalizeProcs.end()) return;
  FFinalizeProcs.erase(it);
  FinalProc();
}

void TdxUnitsLoader::RunFinalizers() {
  if (FUnitsArmed) {
    // Each procedure leaves the list before it runs, so one that removes another (or itself)
    // cannot make the walk run anything twice.
    while (!FFinalizeProcs.empty()) {
      TdxUnitProc proc = FFinalizeProcs.back();
      FFinalizeProcs.pop_back();
      proc();
    }
  }
  FUnitsArmed = false;
  FFinalizeProcs.clear();
}

TdxUnitsLoader* UnitsLoaderInstance() {
  if (!FUnitsLoader) FUnitsLoader = new TdxUnitsLoader();
  return FUnitsLoader;
}

void GdiPlusUnitStartup() { UnitsLoaderInstance()->AddUnitProcs(MarkGdiPlusNotLoaded, UnloadGdiPlus); }

void GdiPlusUnitShutdown() { FreeAndNil(FUnitsLoader); }

// ---- objects ----

namespace {

// Each block remembers the GdipFree of the module that gave it, so that an object outliving an
// unload still goes back where it came from.
struct alignas(std::max_align_t) TdxGPBlockHeader {
  decltype(&win::GdipFree) Free;
};

}  // namespace

void* TdxGPBase::operator new(std::size_t Size) {
  if (!GdipAlloc || !GdipFree) throw EdxGdipException(win::GdiplusNotInitialized);
  // The header is padded to the strictest alignment, so the object behind it stays aligned: where
  // that is 16, an object of 40 bytes asks for 56 and starts at offset 16.
  void* p = GdipAlloc(Size + sizeof(TdxGPBlockHeader));
  if (!p) throw EdxGdipException(win::OutOfMemory);
  static_cast<TdxGPBlockHeader*>(p)->Free = GdipFree;
  return static_cast<TdxGPBlockHeader*>(p) + 1;
}

void TdxGPBase::operator delete(void* Ptr) {
  if (!Ptr) return;
  TdxGPBlockHeader* header = static_cast<TdxGPBlockHeader*>(Ptr) - 1;
  header->Free(header);
}

EdxGdipException::EdxGdipException(win::GpStatus AStatus)
    : EdxException(Format(GetLocalizedResString(dxSGdipInvalidOperation), static_cast<int>(AStatus))),
      Status(AStatus) {}

win::GpStatus CheckGdipStatus(win::GpStatus Status) {
  if (Status != win::Ok) throw EdxGdipException::CreateForStatus(Status);
  return win::Ok;
}

void CheckGdipSuccess(bool Flag) {
  if (!Flag) throw EdxGdipException(win::InvalidParameter);
}

win::ARGB ColorToGPColor(TColor Colour, win::BYTE Alpha) {
  if (Colour == clNone) return 0;
  win::COLORREF c = ColorToRGB(Colour);
  // COLORREF keeps red in its lowest byte and ARGB keeps blue there, so the channels change
  // places: pure red, 0x000000FF, with Alpha 128 becomes 0x80FF0000. The colour is not
  // premultiplied.
  return (static_cast<win::ARGB>(Alpha) << 24) | (static_cast<win::ARGB>(win::GetRValue(c)) << 16) |
         (static_cast<win::ARGB>(win::GetGValue(c)) << 8) | win::GetBValue(c);
}

win::GpRect MakeGPRect(int X, int Y, int Width, int Height) { return win::GpRect{X, Y, Width, Height}; }

win::GpBitmap* NewGPBitmap(int Width, int Height) {
  win::GpBitmap* b = nullptr;
  CheckGdipStatus(GdipCreateBitmapFromScan0(Width, Height, 0, win::PixelFormat32bppPARGB, nullptr, &b));
  return b;
}

win::GpBitmap* CreateGPBitmapForRect(const win::RECT& R) { return NewGPBitmap(R.right - R.left, R.bottom - R.top); }

win::GpBitmap* GPBitmapFromStreamObject(TStream* Source) {
  if (!IsGdiPlusAvailable()) return nullptr;
  std::int64_t size = Source->Size() - Source->Position();
  // A position past the end would make size negative; the clamp to 0 stops it from turning into a
  // huge unsigned number.
  win::HGLOBAL data = win::GlobalAlloc(win::GMEM_MOVEABLE, static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  win::GpBitmap* bitmap = nullptr;
  win::GpStatus status;
  try {
    if (size > 0) {
      void* p = win::GlobalLock(data);
      Source->ReadBuffer(p, static_cast<std::int32_t>(size));
      win::GlobalUnlock(data);
    }
    win::IStream* stream = nullptr;
    // The stream leaves the memory alone; it is freed here once GDI+ has decoded it.
    if (win::FAILED(win::CreateStreamOnHGlobal(data, win::FALSE, &stream))) CheckGdipSuccess(false);
    // The status is only kept here; it is checked after the stream and the memory are released, so
    // a decoding error leaks neither.
    status = GdipCreateBitmapFromStream(stream, &bitmap);
    stream->Release();
  } catch (...) {
    win::GlobalFree(data);
    throw;
  }
  win::GlobalFree(data);
  CheckGdipStatus(status);
  return bitmap;
}

int FindEncoderClsid(const String& MimeType, win::CLSID& Clsid) {
  if (!IsGdiPlusAvailable()) return 1;
  win::UINT count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != win::Ok || size == 0) return 1;
  // GDI+ reports size in bytes for the whole block, which also holds the strings the records point
  // to. The buffer must therefore outlive the loop that reads MimeType.
  std::vector<std::uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<win::ImageCodecInfo*>(buffer.data());
  if (GdipGetImageEncoders(count, size, codecs) != win::Ok) return 1;
  for (win::UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType && SameText(codecs[i].MimeType, MimeType)) {
      Clsid = codecs[i].Clsid;
      return 0;
    }
  }
  return 1;
}

void EnsurePngEncoderId() {
  // A failed lookup leaves the id as it was, so the next call searches again.
  if (PngEncoderClsid.Data1 == 0 && PngEncoderClsid.Data2 == 0 && PngEncoderClsid.Data3 == 0)
    FindEncoderClsid("image/png", PngEncoderClsid);
}
