#pragma once
// The TCP client component in blocking mode: a connection to RemoteHost:RemotePort, made by
// Active or Open, and written to with SendBuf.
//
// Each connection attempt waits at most ConnectTimeoutMs, and a send to a peer that stopped
// reading gives up after SendTimeoutMs (which closes the connection: a peer that takes nothing for
// that long is as good as gone), so the window thread that calls them is never frozen for long. A
// connection lost drops what it still held: nothing sent to a peer that went dark reaches it later.
#include <cstdint>
#include <memory>

#include "platform/classes/Component.h"
#include "platform/system/Types.h"

namespace platform {
class TcpConnection;
}
struct TMessage;

VW_ENUM(TSocketBlockMode, bmBlocking, bmNonBlocking)

class TTcpClient : public TComponent {
  VW_CLASS(TTcpClient, TComponent)
 public:
  static constexpr std::uint32_t ConnectTimeoutMs = 2000;
  // The window thread sends, and waits no longer than this for a peer to take its bytes.
  static constexpr std::uint32_t SendTimeoutMs = 500;

  explicit TTcpClient(TComponent* AOwner);
  ~TTcpClient() override;

  static void DeclareProperties(TPropTable& t);

  // Setting Active true creates the socket and makes one connection attempt; the client stays
  // active (but not connected) when the attempt fails. False closes the connection.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // False as soon as the peer is known to have closed or reset the connection, so that a client
  // whose bridge restarted can be opened again.
  bool Connected() const;
  // Activates the client when it is not; an active client that is unconnected, or whose peer has
  // gone, makes one more attempt. A watched connection whose peer has gone is not replaced before
  // OnDisconnect has told its loss: Open then makes no attempt and returns false. True when
  // connected afterwards.
  bool Open();
  void Close();

  const String& RemoteHost() const { return FRemoteHost; }
  void SetRemoteHost(const String& Value);
  const String& RemotePort() const { return FRemotePort; }
  void SetRemotePort(const String& Value);
  TSocketBlockMode BlockMode() const { return FBlockMode; }
  void SetBlockMode(TSocketBlockMode Value) { FBlockMode = Value; }

  // The count of bytes sent, or -1 when the client is not connected or nothing could be sent.
  // A send that finds the peer gone, or that the peer takes nothing of for SendTimeoutMs, closes
  // the connection and leaves the client unconnected.
  int SendBuf(const void* Buf, int BufSize, int Flags = 0);
  // errno of the last failed attempt or send, also of a send cut short (ETIMEDOUT when the peer
  // stopped reading); 0 after a success.
  int LastError() const { return FLastError; }

  // Runs on the window thread when the peer closes or resets a connection, or goes dark (the
  // connection's bytes or probes left unanswered: platform::TcpConnection), as soon as that
  // happens, however soon after the connection was made, whether or not anything is being sent; a
  // client disconnected meanwhile by Close or a send that found the peer gone does not run it. The
  // client is unconnected when it runs. Connections made while it is empty are not watched.
  TNotifyEvent OnDisconnect;

 protected:
  void Loaded() override;

 private:
  bool Connect();
  void Disconnected(TMessage& Message);

  std::unique_ptr<platform::TcpConnection> FConnection;
  String FRemoteHost;
  String FRemotePort;
  int FLastError = 0;
  TSocketBlockMode FBlockMode = bmBlocking;
  bool FActive = false;
  bool FConnected = false;
  // The connection is watched: a loss of it is OnDisconnect's to tell.
  bool FWatched = false;
  bool FStreamedActive = false;
  // Where the watch of a connection posts its hangup, and which connection it was about.
  win::HWND FNotifyWnd = nullptr;
  std::uintptr_t FConnectionNumber = 0;
};
