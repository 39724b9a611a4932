#include "console/DeviceLinks.h"

#include <cstdio>
#include <map>

#include "platform/classes/Dialogs.h"
#include "platform/system/Clock.h"

namespace {

bool IsOpen(const TComm* Port) { return Port->PortHandle() != nullptr; }

// The name each port was last opened by. Its loss is told under it: the settings may have named
// the port otherwise since, while it stayed open on the device it was opened on.
std::map<const TComm*, String>& OpenedPortNames() {
  static std::map<const TComm*, String> names;
  return names;
}

// The serial connect in progress. Its message boxes let the ports' threads be heard: a port lost
// meanwhile closes every port of the link, and the connect, back from its box, opens no more of
// them and leaves the closed state shown.
struct TSerialConnect {
  bool Running = false;
  bool Lost = false;
  TLinkSettings Settings;
};

TSerialConnect& SerialConnect() {
  static TSerialConnect connect;
  return connect;
}

// Marks a serial connect as running for its lifetime.
class TSerialConnectRunning {
 public:
  explicit TSerialConnectRunning(const TLinkSettings& Settings) : FOuter(SerialConnect()) {
    SerialConnect() = {true, false, Settings};
  }
  ~TSerialConnectRunning() { SerialConnect() = FOuter; }
  TSerialConnectRunning(const TSerialConnectRunning&) = delete;
  TSerialConnectRunning& operator=(const TSerialConnectRunning&) = delete;

 private:
  TSerialConnect FOuter;
};

// Opens a port that is not open yet. A failure is reported, the port closed again and the port's
// error left in the status, unless a port was lost while the message stood; the caller goes on
// with its next port.
bool OpenPortReporting(TComm* Port, const String& Name, const TLinkConsole& Console) {
  if (IsOpen(Port)) return true;
  try {
    Port->OpenPort();
    OpenedPortNames()[Port] = Name;
    return true;
  } catch (const Exception&) {
    ShowMessage(Console.English ? "open" + Name + Console.Texts.OpenFailedEnglish
                                : "打开" + Name + Console.Texts.OpenFailedChinese);
    Port->ClosePort();
    if (!SerialConnect().Lost) Console.SetStatus(Name + (Console.English ? " error!" : " 错误!"));
    return false;
  }
}

TOpenedLink& Opened() {
  static TOpenedLink opened;
  return opened;
}

void Finish(const TLinkConsole& Console, const TLinkSettings& Settings, bool Result) {
  TOpenedLink& opened = Opened();
  opened.Open = Result;
  opened.Settings = Settings;
  if (Result) ++opened.Openings;
  if (Console.LinkOpen) *Console.LinkOpen = Result ? 1 : 0;
  if (Console.Refresh) Console.Refresh();
}

void SendOnClient(const TDeviceLinks& Links, const std::uint8_t* Data, std::uint16_t Length) {
  TTcpClient* client = Links.Client;
  // A link the operator closed drops its commands silently; one that the bridge dropped under an
  // open link is reported once, by the first send that finds it gone.
  if (client->SendBuf(Data, Length, 0) == Length || !client->Active() || client->Connected()) return;
  if (Links.NetworkLost) Links.NetworkLost();
}

// The serial link's state: its ports' names, then opened or closed.
String SerialState(const TLinkSettings& Settings, const TLinkConsole& Console, bool ScreenPortOnly, bool Open) {
  const char* state = Console.English ? (Open ? " opened" : " closed") : (Open ? " 已打开" : " 关闭");
  // A console without matrices keeps the blank that stood for their ports: the state reads as it
  // always has.
  if (ScreenPortOnly) return Settings.ScreenPort + " " + state;
  return Settings.ScreenPort + " " + Settings.VideoPort + " " + Settings.RgbPort + state;
}

String NetworkState(const TLinkSettings& Settings, const TLinkConsole& Console, const char* English,
                    const char* Chinese) {
  return (Console.English ? "RemoteAddr:" : "无线地址:") + Settings.Address + ":" + Settings.Port +
         (Console.English ? English : Chinese);
}

void ReportConnectFailed(const TLinkSettings& Settings, const TLinkConsole& Console) {
  if (Console.SetStatus) Console.SetStatus(NetworkState(Settings, Console, Console.Texts.NetworkClosedEnglish, " 关闭"));
  ShowMessage(Console.English ? "Connect Failed" : "连接失败");
}

}  // namespace

void OpenDeviceLink(const TDeviceLinks& Links, const TLinkSettings& Settings, const TLinkConsole& Console, bool Open) {
  const String& p = Settings.ScreenPort;
  const String& pA = Settings.VideoPort;
  const String& pB = Settings.RgbPort;
  bool result = Open;
  Console.SetStatus(SerialState(Settings, Console, false, Open));
  if (Open) {
    TSerialConnectRunning running(Settings);
    const auto lost = [] { return SerialConnect().Lost; };
    if (!OpenPortReporting(Links.Screen, p, Console)) result = false;
    if (!lost() && pA != p && !IsOpen(Links.Video) && Settings.VideoOwnPort) {
      if (pB == pA && Settings.RgbOwnPort) {
        // One port cannot serve both matrices; nothing more is touched, not even the flag.
        ShowMessage(kPortConflictMessage);
        return;
      }
      if (!OpenPortReporting(Links.Video, pA, Console)) result = false;
    }
    if (!lost() && pB != p && Settings.RgbOwnPort && !IsOpen(Links.Rgb)) {
      if (!OpenPortReporting(Links.Rgb, pB, Console)) result = false;
    }
    if (lost()) result = false;
  } else {
    Links.Screen->ClosePort();
    if (IsOpen(Links.Video)) Links.Video->ClosePort();
    if (IsOpen(Links.Rgb)) Links.Rgb->ClosePort();
  }
  Finish(Console, Settings, result);
}

void OpenScreenLink(const TDeviceLinks& Links, const TLinkSettings& Settings, const TLinkConsole& Console, bool Open) {
  Console.SetStatus(SerialState(Settings, Console, true, Open));
  bool result = Open;
  if (Open) {
    TSerialConnectRunning running(Settings);
    result = OpenPortReporting(Links.Screen, Settings.ScreenPort, Console) && !SerialConnect().Lost;
  } else
    Links.Screen->ClosePort();
  Finish(Console, Settings, result);
}

void OpenNetworkLink(const TDeviceLinks& Links, const TLinkSettings& Settings, const TLinkConsole& Console, bool Open) {
  TTcpClient* client = Links.Client;
  bool result = Open;
  if (Open) {
    client->SetRemoteHost(Settings.Address);
    client->SetRemotePort(Settings.Port);
    if (!client->Connected()) {
      // The bridge dropping the connection is told when it happens, not at the next send.
      client->OnDisconnect = [client, lost = Links.NetworkLost](TObject*) {
        if (client->Active() && lost) lost();
      };
      client->SetActive(true);
      client->Open();
      if (client->Connected()) {
        Console.SetStatus(NetworkState(Settings, Console, " Connected", " 已连接"));
      } else {
        // Left closed, as a dropped link is: the commands that follow are not refused a second
        // time, and connect tries again.
        client->Close();
        ReportConnectFailed(Settings, Console);
        result = false;
      }
    }
  } else {
    if (client->Connected()) {
      client->Close();
      client->SetActive(false);
    }
    Console.SetStatus(NetworkState(Settings, Console, Console.Texts.NetworkClosedEnglish, " 关闭"));
  }
  Finish(Console, Settings, result);
}

const TOpenedLink& OpenedLink() { return Opened(); }

void CloseLinks(const TDeviceLinks& Links) {
  for (TComm* port : {Links.Screen, Links.Video, Links.Rgb})
    if (IsOpen(port)) port->ClosePort();
  if (Links.Client->Connected()) {
    Links.Client->Close();
    Links.Client->SetActive(false);
  }
  Opened().Open = false;
}

void NetworkLinkLost(const TDeviceLinks& Links, const TLinkSettings& Settings, const TLinkConsole& Console) {
  Links.Client->Close();
  Links.Client->SetActive(false);
  Opened().Open = false;
  // The flag first: the message box lets other clicks run, and they must find the link closed.
  if (Console.LinkOpen) *Console.LinkOpen = 0;
  if (Console.Refresh) Console.Refresh();
  ReportConnectFailed(Settings, Console);
}

void SerialLinkLost(const TDeviceLinks& Links, TComm* Port, const TLinkConsole& Console, bool ScreenPortOnly) {
  if (!Port || !IsOpen(Port)) return;
  TOpenedLink& opened = Opened();
  TSerialConnect& connect = SerialConnect();
  // A port left open by a connect that failed, or beside the network link, belongs to no link that
  // is shown open: it is let go and nothing is told.
  if (!connect.Running && !(opened.Open && opened.Settings.Serial)) {
    Port->ClosePort();
    return;
  }
  const TLinkSettings& settings = connect.Running ? connect.Settings : opened.Settings;
  if (connect.Running) connect.Lost = true;
  const auto named = OpenedPortNames().find(Port);
  String lost = named != OpenedPortNames().end() ? named->second : Port->CommName();
  if (named == OpenedPortNames().end() && lost.rfind("//./", 0) == 0) lost.erase(0, 4);
  for (TComm* port : {Links.Screen, Links.Video, Links.Rgb})
    if (IsOpen(port)) port->ClosePort();
  opened.Open = false;
  // The flag first: the message box lets other clicks and timers run, and they must find the link
  // closed.
  if (Console.LinkOpen) *Console.LinkOpen = 0;
  if (Console.SetStatus) Console.SetStatus(SerialState(settings, Console, ScreenPortOnly, false));
  if (Console.Refresh) Console.Refresh();
  ShowMessage(lost + (Console.English ? Console.Texts.PortLostEnglish : Console.Texts.PortLostChinese));
}

String FrameLogLine(const std::array<int, 6>& Values) {
  String line = "->";
  char digits[16];
  for (std::size_t i = 0; i < Values.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(static_cast<std::uint32_t>(Values[i])));
    if (i) line += ',';
    line += digits;
  }
  return line;
}

void SendFrameOnScreenLink(const TDeviceLinks& Links, const TLinkSettings& Settings, const std::array<int, 6>& Values,
                           bool DebugMode, std::initializer_list<TStrings*> Logs) {
  std::uint8_t bytes[6];
  for (std::size_t i = 0; i < 6; ++i) bytes[i] = static_cast<std::uint8_t>(Values[i] & 0xFF);
  if (Settings.Serial) {
    // One byte per write: the screens' receivers were built around this pacing.
    for (std::uint8_t b : bytes) Links.Screen->SendData(&b, 1);
  } else {
    SendOnClient(Links, bytes, sizeof bytes);
  }
  win::Sleep(kScreenFramePauseMs);
  if (!DebugMode) return;
  String line = FrameLogLine(Values);
  for (TStrings* log : Logs)
    if (log) log->Add(line);
}

void SendBlockOnScreenLink(const TDeviceLinks& Links, const TLinkSettings& Settings, const std::uint8_t* Data,
                           std::uint16_t Length) {
  if (Settings.Serial)
    Links.Screen->SendData(Data, Length);
  else
    SendOnClient(Links, Data, Length);
}

void WriteVideoMatrix(const TDeviceLinks& Links, const TLinkSettings& Settings, const std::uint8_t* Data,
                      std::uint16_t Length) {
  if (!Settings.Serial) {
    SendOnClient(Links, Data, Length);
    return;
  }
  bool ownPort = Settings.VideoOwnPort && Settings.VideoPort != Settings.ScreenPort;
  (ownPort ? Links.Video : Links.Screen)->SendData(Data, Length);
}

void WriteRgbMatrix(const TDeviceLinks& Links, const TLinkSettings& Settings, const std::uint8_t* Data,
                    std::uint16_t Length) {
  if (!Settings.Serial) {
    SendOnClient(Links, Data, Length);
    return;
  }
  TComm* port = Links.Screen;
  if (Settings.RgbOwnPort && Settings.RgbPort != Settings.ScreenPort)
    port = IsOpen(Links.Video) && Settings.VideoPort == Settings.RgbPort ? Links.Video : Links.Rgb;
  port->SendData(Data, Length);
}

bool OpensTheSameLink(const TLinkSettings& Opened, const TLinkSettings& Stored, bool ScreenPortOnly) {
  if (Opened.Serial != Stored.Serial) return false;
  if (!Opened.Serial) return Opened.Address == Stored.Address && Opened.Port == Stored.Port;
  if (Opened.ScreenPort != Stored.ScreenPort) return false;
  return ScreenPortOnly || (Opened.VideoOwnPort == Stored.VideoOwnPort && Opened.RgbOwnPort == Stored.RgbOwnPort &&
                            (!Stored.VideoOwnPort || Opened.VideoPort == Stored.VideoPort) &&
                            (!Stored.RgbOwnPort || Opened.RgbPort == Stored.RgbPort));
}
