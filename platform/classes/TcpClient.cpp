#include "platform/classes/TcpClient.h"

#include "platform/classes/Controls.h"
#include "platform/classes/Messages.h"
#include "platform/net/Tcp.h"
#include "platform/win/Window.h"

namespace {

// Posted by a connection's watch when its peer hung up; WParam numbers the connection.
constexpr win::UINT kPeerHungUp = win::WM_USER + 1;

}  // namespace

TTcpClient::TTcpClient(TComponent* AOwner)
    : TComponent(AOwner), FConnection(std::make_unique<platform::TcpConnection>()) {}

TTcpClient::~TTcpClient() {
  Close();
  DeallocateHWnd(FNotifyWnd);
}

void TTcpClient::DeclareProperties(TPropTable& t) {
  t.Add("Active", &TTcpClient::Active, &TTcpClient::SetActive).SetDefault(false);
  t.Add("BlockMode", &TTcpClient::BlockMode, &TTcpClient::SetBlockMode).SetDefault(bmBlocking);
  t.Add("RemoteHost", &TTcpClient::RemoteHost, &TTcpClient::SetRemoteHost);
  t.Add("RemotePort", &TTcpClient::RemotePort, &TTcpClient::SetRemotePort);
}

void TTcpClient::SetActive(bool Value) {
  // A stored Active waits for the address, which may be read after it.
  if (HasState(csLoading)) {
    FStreamedActive = Value;
    return;
  }
  if (Value == FActive) return;
  if (Value) {
    FActive = true;
    Connect();
  } else {
    Close();
  }
}

void TTcpClient::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) SetActive(true);
}

bool TTcpClient::Connected() const { return FConnected && FConnection->IsOpen() && !FConnection->PeerGone(); }

bool TTcpClient::Open() {
  // A watched connection that dropped is not dialled again while its hang-up is on its way: the
  // new connection would take its number, the hang-up would be dropped as stale, and a loss that
  // came at once would go untold behind a connection nobody asked for.
  const bool lossUntold = FConnected && FWatched;
  if (!FActive)
    SetActive(true);
  else if (!Connected() && !lossUntold)
    Connect();
  return Connected();
}

void TTcpClient::Close() {
  FConnection->Close();
  ++FConnectionNumber;
  FConnected = false;
  FActive = false;
}

bool TTcpClient::Connect() {
  ++FConnectionNumber;
  FConnected = FConnection->Connect(FRemoteHost, FRemotePort, ConnectTimeoutMs);
  FLastError = FConnected ? 0 : FConnection->LastError();
  FWatched = FConnected && OnDisconnect;
  if (FWatched) {
    if (!FNotifyWnd) FNotifyWnd = AllocateHWnd([this](TMessage& Message) { Disconnected(Message); });
    // Posted, not called: the watch runs on a thread of its own.
    FConnection->WatchForHangup([wnd = FNotifyWnd, number = FConnectionNumber] {
      win::PostMessage(wnd, kPeerHungUp, static_cast<win::WPARAM>(number), 0);
    });
  }
  return FConnected;
}

void TTcpClient::Disconnected(TMessage& Message) {
  if (Message.Msg != kPeerHungUp) {
    Message.Result = win::DefWindowProc(FNotifyWnd, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // A connection closed or replaced since has nothing more to say.
  if (static_cast<std::uintptr_t>(Message.WParam) != FConnectionNumber || !FConnected || Connected()) return;
  // Told from here on: Open may make another connection. Whatever the connection still holds
  // goes with it, so that a peer that went dark never gets it when it comes back.
  FConnection->Abort();
  FConnected = false;
  if (OnDisconnect) OnDisconnect(this);
}

void TTcpClient::SetRemoteHost(const String& Value) {
  // The address of an open connection cannot change under it.
  if (Value == FRemoteHost) return;
  if (FActive) Close();
  FRemoteHost = Value;
}

void TTcpClient::SetRemotePort(const String& Value) {
  if (Value == FRemotePort) return;
  if (FActive) Close();
  FRemotePort = Value;
}

int TTcpClient::SendBuf(const void* Buf, int BufSize, int /*Flags*/) {
  if (!FConnected) {
    FLastError = FConnection->LastError();
    return -1;
  }
  if (BufSize <= 0 || !Buf) return 0;
  long n = FConnection->Send(Buf, static_cast<std::size_t>(BufSize), SendTimeoutMs);
  FLastError = n == BufSize ? 0 : FConnection->LastError();
  if (!FConnection->IsOpen()) FConnected = false;
  return static_cast<int>(n);
}

namespace {

// Form descriptions name these classes; the reader finds them here.
const bool kTcpClientRegistered = [] {
  RegisterClassesOf<TTcpClient>();
  return true;
}();

}  // namespace
