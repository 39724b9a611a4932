/*
 * Opens a serial port, moves bytes through two worker threads and raises their reports as events
 * on the user-interface thread. OpenPort configures the device, wires both threads while they are
 * suspended and then starts them. Incoming blocks arrive as posted messages at a hidden window,
 * whose WndProc finds the component and lets HandleMessage call the handler; outgoing blocks are
 * copied by SendData into the transmit thread's queue. The device handle, the close event and the
 * FSendDataEmpty flag are shared with the threads, so ClosePort stops both threads before it
 * closes the handles.
 */
#include "console/serial/Comm.h"

#include <cstring>
#include <mutex>

#include "console/serial/CommThreads.h"
#include "platform/classes/Thread.h"
#include "platform/system/Sync.h"

using namespace win;

namespace {

constexpr char kWindowClass[] = "TCommWindow";
// Ten seconds, applied to each wait separately: closing with two threads that do not stop can hold
// the caller for about twenty.
constexpr DWORD kStopTimeoutMs = 10000;
constexpr DWORD kQueueSize = 4096;

void RegisterWindowClass(WNDPROC proc) {
  static std::once_flag once;
  // A window class is registered once per process, however many ports are created; the proc of the
  // first call is the one that counts.
  std::call_once(once, [proc] {
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);
  });
}

}  // namespace

TComm::TComm(TComponent* AOwner) : TComponent(AOwner) {
  // At design time no window is made and FHWnd stays null, which is why ClosePort and the
  // destructor test it.
  if (!HasState(csDesigning)) {
    RegisterWindowClass(&TComm::WndProc);
    FHWnd = CreateWindowEx(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Messages sent during CreateWindowEx come before this pointer is stored; WndProc finds null
    // for them and uses default handling.
    if (FHWnd) SetWindowLongPtr(FHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The threads post to this thread's queue, which may not exist yet when no message loop has
    // run; a post that fails for want of it would end a thread with a hang-up request.
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
}

TComm::~TComm() {
  ClosePort();
  // Goes before the window does, because these threads still hold its handle for posting.
  FStragglers.clear();
  if (FHWnd) {
    // Blocks the receive thread posted and nobody took yet belong to us.
    MSG msg;
    // Data messages are the ones whose lParam owns memory; the other kinds carry plain numbers and
    // can vanish with the window.
    while (PeekMessage(&msg, FHWnd, WM_COMM_DATA, WM_COMM_DATA, PM_REMOVE))
      delete[] reinterpret_cast<BYTE*>(msg.lParam);
    // DestroyWindow itself sends messages, which must no longer reach this object.
    SetWindowLongPtr(FHWnd, GWLP_USERDATA, 0);
    DestroyWindow(FHWnd);
  }
}

// The defaults repeat the field initialisers in the header; change both together. CommName
// declares none, although its field starts as COM2.
void TComm::DeclareProperties(TPropTable& t) {
  t.Add("CommName", &TComm::CommName, &TComm::SetCommName);
  t.Add("BaudRate", &TComm::BaudRate, &TComm::SetBaudRate).SetDefault(9600);
  t.Add("ParityCheck", &TComm::ParityCheck, &TComm::SetParityCheck).SetDefault(false);
  t.Add("Outx_CtsFlow", &TComm::Outx_CtsFlow, &TComm::SetOutx_CtsFlow).SetDefault(false);
  t.Add("Outx_DsrFlow", &TComm::Outx_DsrFlow, &TComm::SetOutx_DsrFlow).SetDefault(false);
  t.Add("DtrControl", &TComm::DtrControl, &TComm::SetDtrControl).SetDefault(TDtrControl::DtrEnable);
  t.Add("DsrSensitivity", &TComm::DsrSensitivity, &TComm::SetDsrSensitivity).SetDefault(false);
  t.Add("TxContinueOnXoff", &TComm::TxContinueOnXoff, &TComm::SetTxContinueOnXoff).SetDefault(true);
  t.Add("Outx_XonXoffFlow", &TComm::Outx_XonXoffFlow, &TComm::SetOutx_XonXoffFlow).SetDefault(true);
  t.Add("Inx_XonXoffFlow", &TComm::Inx_XonXoffFlow, &TComm::SetInx_XonXoffFlow).SetDefault(true);
  t.Add("ReplaceWhenParityError", &TComm::ReplaceWhenParityError, &TComm::SetReplaceWhenParityError)
      .SetDefault(false);
  t.Add("IgnoreNullChar", &TComm::IgnoreNullChar, &TComm::SetIgnoreNullChar).SetDefault(false);
  t.Add("RtsControl", &TComm::RtsControl, &TComm::SetRtsControl).SetDefault(TRtsControl::RtsEnable);
  t.Add("XonLimit", &TComm::XonLimit, &TComm::SetXonLimit).SetDefault(500);
  t.Add("XoffLimit", &TComm::XoffLimit, &TComm::SetXoffLimit).SetDefault(500);
  t.Add("ByteSize", &TComm::ByteSize, &TComm::SetByteSize).SetDefault(TByteSize::_8);
  t.Add("Parity", &TComm::Parity, &TComm::SetParity).SetDefault(TParity::None);
  t.Add("StopBits", &TComm::StopBits, &TComm::SetStopBits).SetDefault(TStopBits::_1);
  t.Add("XonChar", &TComm::XonChar, &TComm::SetXonChar).SetDefault(0x11);
  t.Add("XoffChar", &TComm::XoffChar, &TComm::SetXoffChar).SetDefault(0x13);
  t.Add("ReplacedChar", &TComm::ReplacedChar, &TComm::SetReplacedChar).SetDefault(0);
  t.Add("ReadIntervalTimeout", &TComm::ReadIntervalTimeout, &TComm::SetReadIntervalTimeout).SetDefault(100);
  t.Add("ReadTotalTimeoutMultiplier", &TComm::ReadTotalTimeoutMultiplier, &TComm::SetReadTotalTimeoutMultiplier)
      .SetDefault(0);
  t.Add("ReadTotalTimeoutConstant", &TComm::ReadTotalTimeoutConstant, &TComm::SetReadTotalTimeoutConstant)
      .SetDefault(0);
  t.Add("WriteTotalTimeoutMultiplier", &TComm::WriteTotalTimeoutMultiplier, &TComm::SetWriteTotalTimeoutMultiplier)
      .SetDefault(0);
  t.Add("WriteTotalTimeoutConstant", &TComm::WriteTotalTimeoutConstant, &TComm::SetWriteTotalTimeoutConstant)
      .SetDefault(0);
  t.Add("OnReceiveData", &TComm::OnReceiveData);
  t.Add("OnReceiveError", &TComm::OnReceiveError);
  t.Add("OnModemStateChange", &TComm::OnModemStateChange);
  t.Add("OnRequestHangup", &TComm::OnRequestHangup);
  t.Add("OnSendDataEmpty", &TComm::OnSendDataEmpty);
}

// Each ECommsError thrown once the device is open comes after the handles made so far are closed
// and FHandle is null, so the caller can simply try again.
void TComm::OpenPort() {
  if (FHandle) throw ECommsError("This serial port already opened");

  // Share mode 0 gives exclusive use, which serial devices require. Overlapped mode lets a read, a
  // write and an event wait be in progress on one handle at the same time.
  HANDLE h = CreateFile(FCommName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw ECommsError("Error opening serial port");
  // Turns away names that open as disk files or pipes.
  if (GetFileType(h) != FILE_TYPE_CHAR) {
    CloseHandle(h);
    throw ECommsError("File handle is not a comm handle ");
  }
  if (!SetupComm(h, kQueueSize, kQueueSize)) {
    CloseHandle(h);
    throw ECommsError("Cannot setup comm buffer");
  }

  // Must be stored before the two settings calls below, which work on FHandle. From here on the
  // property setters also write to the device.
  FHandle = h;
  PurgeComm(FHandle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  FSendDataEmpty = true;
  _SetCommTimeout();
  _SetCommState();

  // Manual reset, because one SetEvent has to wake both threads and stay visible to their repeated
  // checks.
  FCloseEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!FCloseEvent) {
    CloseHandle(FHandle);
    FHandle = nullptr;
    throw ECommsError("Unable to create event");
  }

  std::unique_ptr<TReadThread> reader;
  try {
    reader.reset(TThread::Create<TReadThread>());
  } catch (const EThread&) {
    CloseHandle(FCloseEvent);
    FCloseEvent = nullptr;
    CloseHandle(FHandle);
    FHandle = nullptr;
    throw ECommsError("Unable to create read thread");
  }
  // The thread is still suspended, so its fields can be filled in without locking.
  reader->FCommHandle = FHandle;
  reader->FCloseEvent = FCloseEvent;
  reader->FNotifyWnd = FHWnd;
  reader->SetPriority(tpHighest);
  ReadThread = std::move(reader);

  std::unique_ptr<TWriteThread> writer;
  try {
    writer.reset(TThread::Create<TWriteThread>());
  } catch (const EThread&) {
  }
  // The writer is null when its creation raised, and QueueReady is null when its event could not
  // be made; both count as the same failure.
  if (!writer || !writer->QueueReady()) {
    // The reader was never resumed, so this releases it without waiting.
    StopReadThread();
    CloseHandle(FCloseEvent);
    FCloseEvent = nullptr;
    CloseHandle(FHandle);
    FHandle = nullptr;
    throw ECommsError("Unable to create write thread");
  }
  writer->FCommHandle = FHandle;
  writer->FCloseEvent = FCloseEvent;
  writer->FNotifyWnd = FHWnd;
  writer->FSendDataEmpty = &FSendDataEmpty;
  writer->SetPriority(tpHigher);
  WriteThread = std::move(writer);

  ReadThread->Resume();
  WriteThread->Resume();
  // A block sent right after opening needs the transmit thread's queue to exist already.
  HANDLE ready[2] = {WriteThread->QueueReady(), WriteThread->Handle()};
  // Returns on the first of the two, so a thread that ends early does not cost the full timeout.
  WaitForMultipleObjects(2, ready, FALSE, kStopTimeoutMs);
}

// Does nothing on a closed port. Received blocks already posted are left in the queue and still
// reach OnReceiveData afterwards.
void TComm::ClosePort() {
  if (!FHandle) return;
  StopReadThread();
  StopWriteThread();
  CloseHandle(FCloseEvent);
  FCloseEvent = nullptr;
  CloseHandle(FHandle);
  FHandle = nullptr;
  // A hang-up the ended threads asked for and nobody took yet belongs to the opening just closed:
  // delivered later it would close the port's next opening, or tell a loss twice.
  MSG msg;
  if (FHWnd)
    while (PeekMessage(&msg, FHWnd, WM_COMM_HANGUP, WM_COMM_HANGUP, PM_REMOVE)) {
    }
}

// The close event is shared, so this wakes the transmit thread as well; moving the pointer out
// makes a second call return at once.
void TComm::StopReadThread() {
  if (!ReadThread) return;
  SetEvent(FCloseEvent);
  PurgeComm(FHandle, PURGE_RXABORT | PURGE_RXCLEAR);
  ReleaseThread(std::move(ReadThread));
}

void TComm::StopWriteThread() {
  if (!WriteThread) return;
  // Set before the purge: WriteBlock then sees the close event first. The other way round it could
  // take the aborted write for a lost line and ask for a hang-up.
  SetEvent(FCloseEvent);
  PurgeComm(FHandle, PURGE_TXABORT | PURGE_TXCLEAR);
  FSendDataEmpty = true;
  ReleaseThread(std::move(WriteThread));
}

// A thread that ends in time is deleted when the parameter goes out of scope. Otherwise it moves
// to FStragglers, since its buffers and OVERLAPPED structures must outlive whatever it is still
// doing.
void TComm::ReleaseThread(std::unique_ptr<TCommThread> thread) {
  if (thread->Suspended()) return;  // never started: nothing runs on it
  if (WaitForSingleObject(thread->Handle(), kStopTimeoutMs) != WAIT_OBJECT_0) {
    thread->Terminate();
    FStragglers.push_back(std::move(thread));
  }
}

// True means queued, not sent. A closed port, a null pointer and a zero size give false.
bool TComm::SendData(const void* DataPtr, std::uint16_t DataSize) {
  if (!WriteThread || DataSize == 0 || !DataPtr) return false;
  // The sum is unsigned int, so 65535 becomes 65536 and does not wrap to 0.
  auto* block = new BYTE[DataSize + 1u]();
  std::memcpy(block, DataPtr, DataSize);
  // Cleared before the post: the transmit thread may run the queue empty before we return.
  bool wasEmpty = FSendDataEmpty.exchange(false);
  // After a refused post the block is still ours, and the flag gets back the value it had before.
  if (!WriteThread->PostBlock(block, DataSize)) {
    delete[] block;
    FSendDataEmpty = wasEmpty;
    return false;
  }
  return true;
}

void TComm::_SetCommState() {
  DCB dcb;
  // Starts from the device's current settings, so members not assigned below keep their values.
  GetCommState(FHandle, &dcb);
  dcb.BaudRate = FBaudRate;
  dcb.fBinary = 1;
  dcb.fParity = FParityCheck;
  dcb.fOutxCtsFlow = FOutx_CtsFlow;
  dcb.fOutxDsrFlow = FOutx_DsrFlow;
  // Mapped case by case because the numbers differ: DtrEnable is 0 here, while 0 in Win32 is
  // DTR_CONTROL_DISABLE.
  switch (FDtrControl) {
    case TDtrControl::DtrEnable: dcb.fDtrControl = DTR_CONTROL_ENABLE; break;
    case TDtrControl::DtrHandshake: dcb.fDtrControl = DTR_CONTROL_HANDSHAKE; break;
    default: dcb.fDtrControl = DTR_CONTROL_DISABLE; break;
  }
  dcb.fDsrSensitivity = FDsrSensitivity;
  dcb.fTXContinueOnXoff = FTxContinueOnXoff;
  dcb.fOutX = FOutx_XonXoffFlow;
  dcb.fInX = FInx_XonXoffFlow;
  // The driver replaces bytes only when fParity is on as well.
  dcb.fErrorChar = FReplaceWhenParityError;
  dcb.fNull = FIgnoreNullChar;
  switch (FRtsControl) {
    case TRtsControl::RtsEnable: dcb.fRtsControl = RTS_CONTROL_ENABLE; break;
    case TRtsControl::RtsHandshake: dcb.fRtsControl = RTS_CONTROL_HANDSHAKE; break;
    case TRtsControl::RtsTransmissionAvailable: dcb.fRtsControl = RTS_CONTROL_TOGGLE; break;
    default: dcb.fRtsControl = RTS_CONTROL_DISABLE; break;
  }
  // Otherwise the driver would refuse reads and writes after a line error until ClearCommError is
  // called.
  dcb.fAbortOnError = 0;
  dcb.fDummy2 = 0;
  // The two limits count different things: XonLim the bytes still held, XoffLim the bytes still
  // free. With a 4096-byte queue and 500 for both, XOFF goes out at about 3596 bytes held and XON
  // when fewer than 500 remain.
  dcb.XonLim = FXonLimit;
  dcb.XoffLim = FXoffLimit;
  // The enum counts from 0 for five bits, so _8 is 3 and gives 8.
  dcb.ByteSize = static_cast<BYTE>(static_cast<int>(FByteSize) + 5);
  // Parity and stop bits are cast directly: the enum orders match the Win32 constants and must
  // stay that way.
  dcb.Parity = static_cast<BYTE>(FParity);
  dcb.StopBits = static_cast<BYTE>(FStopBits);
  dcb.XonChar = FXonChar;
  dcb.XoffChar = FXoffChar;
  dcb.ErrorChar = FReplacedChar;
  SetCommState(FHandle, &dcb);
}

void TComm::_SetCommTimeout() {
  COMMTIMEOUTS t;
  GetCommTimeouts(FHandle, &t);
  // With the defaults, 100 here and zero totals, a read ends when its buffer is full or the line
  // pauses for 100 ms after a byte; before the first byte it waits without limit.
  t.ReadIntervalTimeout = FReadIntervalTimeout;
  t.ReadTotalTimeoutMultiplier = FReadTotalTimeoutMultiplier;
  t.ReadTotalTimeoutConstant = FReadTotalTimeoutConstant;
  t.WriteTotalTimeoutMultiplier = FWriteTotalTimeoutMultiplier;
  t.WriteTotalTimeoutConstant = FWriteTotalTimeoutConstant;
  SetCommTimeouts(FHandle, &t);
}

LRESULT TComm::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TComm*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // Relies on the WM_COMM numbers being consecutive, from WM_USER + 1 to WM_USER + 5.
  if (self && msg >= WM_COMM_DATA && msg <= WM_COMM_SENDEMPTY) {
    self->HandleMessage(msg, wParam, lParam);
    return 0;
  }
  // With no component to take it, the block would otherwise leak.
  if (!self && msg == WM_COMM_DATA) {
    delete[] reinterpret_cast<BYTE*>(lParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void TComm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMM_DATA: {
      // Released even when the handler raises.
      std::unique_ptr<BYTE[]> block(reinterpret_cast<BYTE*>(lParam));
      // The buffer lives only as long as the handler runs, so a handler must copy what it keeps.
      // The cast loses nothing, as the receive thread posts at most 2048 bytes at a time.
      if (OnReceiveData) OnReceiveData(this, block.get(), static_cast<std::uint16_t>(wParam));
      break;
    }
    case WM_COMM_ERROR:
      // These are the error bits from ClearCommError, not the event mask the parameter name
      // suggests.
      if (OnReceiveError) OnReceiveError(this, static_cast<DWORD>(lParam));
      break;
    case WM_COMM_HANGUP:
      // The port is not closed here; without a handler that calls ClosePort it stays open with its
      // threads idle.
      if (OnRequestHangup) OnRequestHangup(this);
      break;
    case WM_COMM_MODEM:
      if (OnModemStateChange) OnModemStateChange(this, static_cast<DWORD>(lParam));
      break;
    case WM_COMM_SENDEMPTY:
      if (OnSendDataEmpty) OnSendDataEmpty(this);
      break;
    default:
      break;
  }
}

namespace {
// Form descriptions create serial ports by class name.
const bool kCommRegistered = [] {
  RegisterClassesOf<TComm>();
  return true;
}();
}  // namespace
