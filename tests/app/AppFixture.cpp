/*
 * Starts the program afresh for a test and drives it from the test's own thread: time moves when
 * the test advances the virtual clock, and messages run when it pumps the queue. Input is injected
 * into the headless display and pumped through, after which results are read from window pixels,
 * the composed screen, the recorded message boxes or the config file. Tests that need a config
 * write it before Start creates the windows. The static pointer to the running test ties the
 * message box function, which has no object, to the fixture.
 */
#include "tests/app/AppFixture.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "app/Program.h"
#include "console/Config.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/JpegImage.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/FolderWrites.h"
#include "platform/win/Hooks.h"
#include "platform/win/Controls.h"
#include "platform/win/Window.h"
#include "tests/support/Artifacts.h"

namespace apptest {

using namespace win;

AppTest* AppTest::current = nullptr;

namespace {

// Answers OK at once, so a box never blocks the test. The box is recorded before the callback
// runs, so the callback finds it already in the list.
int RecordingMessageBox(HWND, const String& Text, const String& Caption, int) {
  if (!AppTest::current) return IDOK;
  AppTest::current->boxes.push_back(Caption + "|" + Text);
  if (AppTest::current->whileBoxShown) AppTest::current->whileBoxShown(Text);
  return IDOK;
}

}  // namespace

void AppTest::SetUp() {
  // Set before the program starts, so that boxes shown during its start are recorded too.
  current = this;
  boxes.clear();
  platform::InstallDisplay(MakeDisplay());
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string hint = std::string(info->test_suite_name()) + "-" + info->name();
  // Names of parameterized tests contain slashes, which would read as folder separators in the
  // path.
  for (char& ch : hint)
    if (ch == '/') ch = '-';
  folder = testsupport::TempDir(hint);
  SetProgramFolder(folder);
  TApplication::SetMessageBoxFunc(RecordingMessageBox);
  StartProgram();
}

std::unique_ptr<platform::Display> AppTest::MakeDisplay() { return platform::CreateHeadlessDisplay(1280, 1024); }

void AppTest::EndProgram() {
  FinalizeForms();
  EndLibraryUnits();
  // A quit the program posted would end the next start's loop at once.
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void AppTest::StartProgram() {
  InitializeForms();
  // As the program starts them: the forms' library controls need their painters and skins.
  StartLibraryUnits();
  Application->Initialize();
  Application->SetTitle(kProgramTitle);
}

void AppTest::Restart() {
  EndProgram();
  StartProgram();
}

void AppTest::TearDown() {
  // The program ends while the display, its folder and the box recorder still stand, as closing
  // down may use them; the pointer to this test goes last.
  EndProgram();
  TApplication::SetMessageBoxFunc(nullptr);
  SetProgramFolder("");
  platform::ResetDisplay();
  current = nullptr;
}

// The temporary stream closes at the end of the statement, so the text is in the file on return;
// earlier content is replaced.
void AppTest::WriteConfig(const std::string& text) { std::ofstream(folder + "/cfg.ini") << text; }

std::string AppTest::ReadConfigText() {
  // As the next start reads it: with the choices on their way to the disk landed.
  EXPECT_TRUE(platform::WaitForUnwaitedProfileWrites(std::chrono::seconds(10)));
  std::ifstream in(folder + "/cfg.ini", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string AppTest::WriteQuadrantLogo(const std::string& name, int width, int height) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(width, height);
  const TColor colours[] = {clRed, clLime, clYellow, clBlue};
  // Listed clockwise to match the colours. FillRect leaves out the right and bottom edges, so
  // quadrants share no pixel: a width of 64 gives columns 0 to 31 and 32 to 63.
  const RECT quads[] = {{0, 0, width / 2, height / 2},
                        {width / 2, 0, width, height / 2},
                        {width / 2, height / 2, width, height},
                        {0, height / 2, width / 2, height}};
  for (int i = 0; i < 4; ++i) {
    bmp.Canvas()->Brush()->SetColor(colours[i]);
    bmp.Canvas()->FillRect(quads[i]);
  }
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(95);
  jpeg.Assign(&bmp);
  std::string path = folder + "/" + name;
  jpeg.SaveToFile(path);
  return path;
}

void AppTest::Start() {
  CreateProgramWindows();
  Application->Handle();
  Application->MainForm()->SetVisible(true);
  Pump();
}

void AppTest::Pump() {
  MSG m;
  // The bound stops handlers that keep posting from hanging the test.
  for (int guard = 0; guard < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++guard) {
    // A quit at the head of the queue is only peeked at, so it stays there for Terminated to find.
    if (m.message == WM_QUIT) break;
    Application->ProcessMessages();
  }
}

std::vector<std::string> AppTest::Boxes() {
  std::vector<std::string> texts;
  // The first bar ends the caption, so bars in the text survive: "Error|a|b" gives "a|b".
  for (const std::string& b : boxes) texts.push_back(b.substr(b.find('|') + 1));
  boxes.clear();
  return texts;
}

std::vector<std::string> AppTest::BoxesWithin(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Boxes already waiting skip the loop. The sleep gives the program's threads time to post; on
  // timeout the result is empty.
  while (boxes.empty() && std::chrono::steady_clock::now() < deadline) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Pump();
  return Boxes();
}

void AppTest::Tick() {
  clock->Advance(10);
  Pump();
}

void AppTest::RunFor(std::uint64_t ms) {
  std::uint64_t end = clock->NowMs() + ms;
  Pump();
  // Steps by single milliseconds so that timers falling due at different times run in order, each
  // at its own time, rather than all after one jump.
  while (clock->NowMs() < end) {
    clock->Advance(1);
    Pump();
  }
}

void AppTest::ClickAt(POINT p) { DragAt(p, p); }

// Pumping after each event lets the program act on it before the next, so a capture taken on the
// press is in place when the move arrives.
void AppTest::DragAt(POINT from, POINT to, int button) {
  Headless().InjectMouseMove(from.x, from.y);
  Pump();
  Headless().InjectMouseButton(button, true);
  Pump();
  Headless().InjectMouseMove(to.x, to.y);
  Pump();
  Headless().InjectMouseButton(button, false);
  Pump();
}

std::uint8_t AppTest::BootAlpha() {
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(Form18->Handle(), &key, &alpha, &flags));
  return alpha;
}

std::vector<std::string> AppTest::VisibleForms() {
  std::vector<std::string> out;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    // HandleAllocated comes first, so a form without a window is passed over and its handle never
    // requested.
    if (f->HandleAllocated() && IsWindowVisible(f->Handle())) out.push_back(f->ClassName());
  }
  return out;
}

bool AppTest::Terminated() {
  MSG m;
  return Application->Terminated() || PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

namespace {

// A rectangle of a window's own backing store (what it painted, before layering or colour keys),
// as 0x00RRGGBB rows.
std::vector<std::uint32_t> ReadWindow(HWND handle, int left, int top, int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height makes the rows run from the top down, so the first pixel is the top left
  // one.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  HDC window = GetWindowDC(handle);
  BitBlt(dc, 0, 0, w, h, window, left, top, SRCCOPY);
  ReleaseDC(handle, window);
  // Drawing may be batched; the flush completes it before the bits are read directly.
  GdiFlush();
  std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                    static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(w) * h);
  // The fourth byte of a 32-bit pixel carries no colour, so it is cleared for comparisons.
  for (auto& p : pixels) p &= 0xFFFFFF;
  // The bitmap must leave the DC before it can be deleted. Its bits go with it, which is why the
  // pixels were copied out first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return pixels;
}

}  // namespace

std::vector<std::uint32_t> AppTest::WindowPixels(TWinControl* control) {
  Pump();
  return ReadWindow(control->Handle(), 0, 0, control->Width(), control->Height());
}

// One pixel alone: tests read pixels one by one along an edge or over a table, and a copy of the
// whole window for each cost a test seconds.
std::uint32_t AppTest::WindowPixel(TWinControl* control, int x, int y) {
  Pump();
  const int w = control->Width(), h = control->Height();
  // Where the pixel lies in the window's rows, as an index into the whole window's pixels would.
  const std::size_t at = static_cast<std::size_t>(y) * w + x;
  // Only the index is checked, so x past the right edge runs on into the next row: in a window 64
  // wide, x 70 at y 2 gives 198, which is column 6 of row 3.
  if (w <= 0 || at >= static_cast<std::size_t>(w) * h) throw std::out_of_range("no such pixel of the window");
  return ReadWindow(control->Handle(), static_cast<int>(at % w), static_cast<int>(at / w), 1, 1).front();
}

std::uint32_t AppTest::ScreenPixel(int x, int y) {
  Pump();
  int w = 0, h = 0;
  auto pixels = Headless().ComposeScreen(w, h);
  // Real pixels are masked to 24 bits, so this value can't be mistaken for a colour on the screen.
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xDEADBEEF;
  return pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF;
}

void AppTest::SaveWindowShot(TWinControl* control, const std::string& name) {
  auto pixels = WindowPixels(control);
  platform::WritePng(testsupport::ArtifactPath(name), pixels.data(), control->Width(), control->Height(),
                     control->Width());
}

}  // namespace apptest
