/*
 * Runs the two sides of an open port with overlapped I/O. The receive thread keeps one read and
 * one line-event wait in progress and posts each result to the port's window; the transmit thread
 * takes blocks from its own message queue and writes them one after another. Memory travels with
 * the messages: whoever takes a data message frees its block, and a failed post leaves it with the
 * sender. When the line fails a thread posts a hang-up request, and either way it cleans up and
 * then stays until the close event is set.
 */
#include "console/serial/CommThreads.h"

#include <cstring>
#include <new>

#include "platform/system/Sync.h"
#include "platform/win/Window.h"

using namespace win;

// ---- TCommThread ------------------------------------------------------------------------------

void TCommThread::PostHangupCall() { PostMessage(FNotifyWnd, WM_COMM_HANGUP, 0, 0); }

void TCommThread::AwaitClose() {
  // The port's close sets it before it waits for the thread, on every way a port closes.
  WaitForSingleObject(FCloseEvent, INFINITE);
}

// ---- TReadThread ------------------------------------------------------------------------------

void TReadThread::Execute() {
  NameThreadForDebugging("serial-read");
  // The read and the event wait overlap in time, so each needs its own zeroed structure and event.
  FReadOverlapped = {};
  FWaitOverlapped = {};
  FReadOverlapped.hEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  FWaitOverlapped.hEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  // The mask must agree with the one HandleCommEvent tests. Received characters are not in it,
  // because data arrives through the pending read.
  if (!FReadOverlapped.hEvent || !FWaitOverlapped.hEvent || !SetCommMask(FCommHandle, EV_RLSD | EV_ERR | EV_RING)) {
    PostHangupCall();
  } else if (SetupCommEvent() && SetupReadEvent()) {
    // Each round restarts just the operation that completed, so both are in progress again at the
    // next wait.
    for (;;) {
      // When several are signalled the lowest index wins, so closing comes before line events and
      // those before data.
      HANDLE waits[3] = {FCloseEvent, FWaitOverlapped.hEvent, FReadOverlapped.hEvent};
      DWORD which = WaitForMultipleObjects(3, waits, FALSE, INFINITE);
      if (which == WAIT_OBJECT_0) break;
      if (which == WAIT_OBJECT_0 + 1) {
        if (!HandleCommEvent(true) || !SetupCommEvent()) break;
      } else if (which == WAIT_OBJECT_0 + 2) {
        DWORD count = 0;
        if (!GetOverlappedResult(FCommHandle, &FReadOverlapped, &count, TRUE)) {
          // The line went away under the read (the adapter was pulled): the owner hears of it as of
          // a failed event wait, not only at its next send. A read the close aborted is no loss.
          const DWORD error = GetLastError();
          if (error != ERROR_INVALID_HANDLE && error != ERROR_OPERATION_ABORTED) PostHangupCall();
          break;
        }
        if (!HandleReadData(count) || !SetupReadEvent()) break;
      } else {
        PostHangupCall();
        break;
      }
    }
  }
  // A read still in progress targets FReadBuffer inside this object, so it is aborted first.
  PurgeComm(FCommHandle, PURGE_RXABORT | PURGE_RXCLEAR);
  // An event wait still in progress would write into this object later; an empty mask ends it.
  SetCommMask(FCommHandle, 0);
  if (FReadOverlapped.hEvent) CloseHandle(FReadOverlapped.hEvent);
  if (FWaitOverlapped.hEvent) CloseHandle(FWaitOverlapped.hEvent);
  AwaitClose();
}

// True means a read is now pending. Reads that complete at once are handled in the loop, and the
// close event is polled each time so that a steady stream cannot hold up closing.
bool TReadThread::SetupReadEvent() {
  while (WaitForSingleObject(FCloseEvent, 0) != WAIT_OBJECT_0) {
    DWORD count = 0;
    if (ReadFile(FCommHandle, FReadBuffer, sizeof FReadBuffer, &count, &FReadOverlapped)) {
      if (!HandleReadData(count)) return false;
      continue;
    }
    DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) return true;
    // An invalid handle is taken to mean that the port is already closed, which is no reason to
    // ask for a hang-up.
    if (error != ERROR_INVALID_HANDLE) PostHangupCall();
    return false;
  }
  return false;
}

bool TReadThread::HandleReadData(DWORD count) {
  if (count == 0) return false;
  // One spare zero byte, so a handler may treat the block as a C string.
  BYTE* block = new (std::nothrow) BYTE[count + 1]();
  // The nothrow form turns a lack of memory into a hang-up request instead of an exception leaving
  // Execute.
  if (!block) {
    PostHangupCall();
    return false;
  }
  std::memcpy(block, FReadBuffer, count);
  // Does not wait for the window's thread, but can fail, for instance when its queue is full; the
  // block is then still ours.
  if (!PostMessage(FNotifyWnd, WM_COMM_DATA, count, reinterpret_cast<LPARAM>(block))) {
    delete[] block;
    PostHangupCall();
    return false;
  }
  return true;
}

bool TReadThread::SetupCommEvent() {
  while (WaitForSingleObject(FCloseEvent, 0) != WAIT_OBJECT_0) {
    // The driver fills this in when the wait completes, possibly long after this method returned,
    // so it has to be a member and not a local.
    FEventMask = 0;
    if (WaitCommEvent(FCommHandle, &FEventMask, &FWaitOverlapped)) {
      if (!HandleCommEvent(false)) return false;
      continue;
    }
    DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) return true;
    if (error != ERROR_INVALID_HANDLE) PostHangupCall();
    return false;
  }
  return false;
}

// fetchResult is true when a pending wait has completed and false when WaitCommEvent returned at
// once with the mask already filled in.
bool TReadThread::HandleCommEvent(bool fetchResult) {
  if (fetchResult) {
    DWORD unused = 0;
    if (!GetOverlappedResult(FCommHandle, &FWaitOverlapped, &unused, TRUE)) {
      if (GetLastError() != ERROR_INVALID_HANDLE) PostHangupCall();
      return false;
    }
  }
  DWORD mask = FEventMask;
  // A wait that ends without any watched event, as happens when the mask is changed, is treated as
  // a lost line.
  if (!(mask & (EV_RLSD | EV_ERR | EV_RING))) {
    PostHangupCall();
    return false;
  }
  if (mask & EV_ERR) {
    DWORD errors = 0;
    // Fetches the error bits and clears them in the driver.
    if (!ClearCommError(FCommHandle, &errors, nullptr)) {
      if (GetLastError() != ERROR_INVALID_HANDLE) PostHangupCall();
      return false;
    }
    if (!PostMessage(FNotifyWnd, WM_COMM_ERROR, 0, static_cast<LPARAM>(errors))) {
      PostHangupCall();
      return false;
    }
  }
  // Carrier and ring share one message: both together give 8 + 4 = 12, and an error alone posts
  // none.
  LPARAM modem = 0;
  if (mask & EV_RLSD) modem |= kModemCarrierDetect;
  if (mask & EV_RING) modem |= kModemRing;
  if (modem && !PostMessage(FNotifyWnd, WM_COMM_MODEM, 0, modem)) {
    PostHangupCall();
    return false;
  }
  return true;
}

// ---- TWriteThread -----------------------------------------------------------------------------

TWriteThread::TWriteThread() { FQueueReady = CreateEvent(nullptr, TRUE, FALSE, nullptr); }

TWriteThread::~TWriteThread() {
  CloseQueue();
  if (FQueueReady) CloseHandle(FQueueReady);
}

bool TWriteThread::PostBlock(BYTE* block, WORD length) {
  // Makes the test and the post one step against CloseQueue, so no block can slip in behind its
  // drain.
  std::lock_guard lock(FQueueLock);
  if (FQueueClosed) return false;
  return PostThreadMessage(ThreadID(), WM_COMM_DATA, length, reinterpret_cast<LPARAM>(block)) != FALSE;
}

void TWriteThread::CloseQueue() {
  std::lock_guard lock(FQueueLock);
  if (FQueueClosed) return;
  FQueueClosed = true;
  // Only the thread itself can see its queue; before it runs there is none to drain.
  if (GetCurrentThreadId() != ThreadID()) return;
  MSG msg;
  // Thread messages have a null hwnd; the lParam of a window message is not a block of ours and
  // must not be deleted.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!msg.hwnd && msg.message == WM_COMM_DATA) delete[] reinterpret_cast<BYTE*>(msg.lParam);
}

void TWriteThread::Execute() {
  NameThreadForDebugging("serial-write");
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
  // Signalled before anything below can fail, so OpenPort is not kept waiting.
  SetEvent(FQueueReady);

  FWriteOverlapped = {};
  FWriteOverlapped.hEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  if (!FWriteOverlapped.hEvent) {
    PostHangupCall();
  } else {
    // Starts false, so one empty report follows the opening itself. Later there is one each time
    // the queue runs dry: three blocks queued together give a single report after the third.
    bool emptyReported = false;
    for (;;) {
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        FSendDataEmpty->store(true);
        if (!emptyReported) {
          emptyReported = true;
          if (!PostMessage(FNotifyWnd, WM_COMM_SENDEMPTY, 0, 0)) {
            PostHangupCall();
            break;
          }
        }
        HANDLE waits[1] = {FCloseEvent};
        // Wakes for the close event or for a new message. One that arrives after the peek above
        // counts as new, so it is not missed.
        DWORD which = MsgWaitForMultipleObjects(1, waits, FALSE, INFINITE, QS_ALLINPUT);
        if (which == WAIT_OBJECT_0) break;
        if (which == WAIT_OBJECT_0 + 1) continue;
        PostHangupCall();
        break;
      }
      if (WaitForSingleObject(FCloseEvent, 0) == WAIT_OBJECT_0) {
        // This block has already left the queue, so CloseQueue would not find it.
        if (!msg.hwnd && msg.message == WM_COMM_DATA) delete[] reinterpret_cast<BYTE*>(msg.lParam);
        break;
      }
      if (msg.hwnd) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        continue;
      }
      if (msg.message != WM_COMM_DATA) continue;
      auto* block = reinterpret_cast<BYTE*>(msg.lParam);
      bool written = WriteBlock(block, static_cast<DWORD>(msg.wParam));
      delete[] block;
      // Allows the next empty queue to be reported again.
      emptyReported = false;
      if (!written) break;
    }
  }
  PurgeComm(FCommHandle, PURGE_TXABORT | PURGE_TXCLEAR);
  // Nothing more will be sent, whichever way the loop ended.
  FSendDataEmpty->store(true);
  if (FWriteOverlapped.hEvent) CloseHandle(FWriteOverlapped.hEvent);
  // Comes before the wait for closing, so after a line failure SendData returns false although the
  // port is still open.
  CloseQueue();
  AwaitClose();
}

bool TWriteThread::WriteBlock(const BYTE* data, DWORD length) {
  DWORD done = 0;
  // A write may take part of the block. If 1000 of 3000 bytes went out, the next one starts at
  // data + 1000 with 2000 left.
  while (done < length) {
    DWORD written = 0;
    if (WriteFile(FCommHandle, data + done, length - done, &written, &FWriteOverlapped)) {
      done += written;
      continue;
    }
    DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) {
      if (error != ERROR_INVALID_HANDLE) PostHangupCall();
      return false;
    }
    HANDLE waits[2] = {FCloseEvent, FWriteOverlapped.hEvent};
    // With zero write timeouts a blocked line could hold the write forever; the close event ends
    // the wait.
    DWORD which = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (which != WAIT_OBJECT_0 + 1) {
      // The block is freed on return: the write must be over before that.
      PurgeComm(FCommHandle, PURGE_TXABORT);
      GetOverlappedResult(FCommHandle, &FWriteOverlapped, &written, TRUE);
      if (which != WAIT_OBJECT_0) PostHangupCall();
      return false;
    }
    if (!GetOverlappedResult(FCommHandle, &FWriteOverlapped, &written, TRUE)) {
      if (GetLastError() != ERROR_INVALID_HANDLE) PostHangupCall();
      return false;
    }
    done += written;
  }
  return true;
}
