/*
 * Finds the folder of "cfg.ini", reads and writes typed keys there, and lists the whole key set as
 * a table. Paths start at ProgramFolder, which a mutex-guarded override can replace. The typed key
 * templates end in the configdetail overloads, which the key's value type selects. Computed keys
 * are built by small functions that readers, writers and the table share, so a change to one
 * changes the stored spelling for all of them. Confirmed stores go through StoreConfig, which
 * gathers their writes in one batch and tells the operator when it cannot land.
 */
#include "console/Config.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/classes/Forms.h"
#include "platform/classes/SysUtils.h"
#include "platform/win/MessageBox.h"

// ---- Where the files beside the program lie ------------------------------------------------------

namespace {

// The mutex and the override text are function-local statics, so each is built at its first use
// and can be reached from another file's static initialisation.
std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}

String& FolderOverride() {
  static String folder;
  return folder;
}

}  // namespace

String ProgramFolder() {
  {
    // The override is copied into the result while the lock is held, since SetProgramFolder may
    // replace the text at the same moment. The lock ends with this block, before the file system
    // is asked.
    std::lock_guard lock(FolderMutex());
    if (!FolderOverride().empty()) return FolderOverride();
  }
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read the folder is empty, not an error: ProgramFilePath then answers
  // the bare name, which the system resolves against the current directory.
  return ec ? String() : ExtractFilePath(exe.string());
}

void SetProgramFolder(const String& Folder) {
  std::lock_guard lock(FolderMutex());
  // An empty text is stored as it is, without a delimiter, because ProgramFolder takes an empty
  // override to mean that there is none.
  FolderOverride() = Folder.empty() ? String() : IncludeTrailingPathDelimiter(Folder);
}

String ProgramFilePath(const String& Name) {
  // Counts the whole run of leading separators, mixed kinds included: "\/logo.jpg" gives skip 2
  // and "logo.jpg" is appended. A name made of separators alone gives the folder itself, as substr
  // at the very end is an empty text.
  size_t skip = 0;
  while (skip < Name.size() && (Name[skip] == '/' || Name[skip] == '\\')) ++skip;
  return ProgramFolder() + Name.substr(skip);
}

String ConfigFilePath() { return ProgramFilePath("cfg.ini"); }

std::unique_ptr<TIniFile> OpenConfigFile() { return std::make_unique<TIniFile>(ConfigFilePath()); }

// ---- Reading and writing in a form ---------------------------------------------------------------

bool StoreConfig(int Language, const std::function<void()>& Store, TStoredSettings What) {
  // The batch must stand before Store runs, so that the writes made there are gathered, and Commit
  // is what reports whether they landed. An exception from Store passes Commit by and shows no
  // message.
  platform::ProfileWriteBatch batch(ConfigFilePath());
  Store();
  if (batch.Commit()) return true;
  const bool english = Language == 1;
  const bool language = What == TStoredSettings::Language;
  const char* text = english ? (language ? "The language could not be saved: cfg.ini cannot be written."
                                         : "The settings could not be saved: cfg.ini cannot be written.")
                             : (language ? "语言设置未能保存：无法写入 cfg.ini。" : "设置未能保存：无法写入 cfg.ini。");
  // Application can still be null when settings are stored early; then the refusal is told by the
  // result alone.
  if (Application) Application->MessageBox(text, Application->Title(), win::MB_ICONERROR);
  return false;
}

void WriteConfigIfChanged(TCustomIniFile& Ini, const TConfigKey<cfString, cfInteger>& Key, int Value) {
  int stored = 0;
  // Text that is no number is replaced, as is a different number. A missing key reads as its
  // default: for an hour with the default "0", Value 0 writes nothing and Value 7 writes "7". A
  // stored "07" also stays for 7.
  if (!TryStrToInt(ReadConfig(Ini, Key), stored) || stored != Value) WriteConfig(Ini, Key, Value);
}

namespace configdetail {

// ReadConfig passes the key's default, whose type picks among these three overloads, so the form a
// key is declared with decides how its text is parsed.
String Read(TCustomIniFile& Ini, const String& Section, const String& Ident, const String& Default) {
  return Ini.ReadString(Section, Ident, Default);
}

int Read(TCustomIniFile& Ini, const String& Section, const String& Ident, int Default) {
  return Ini.ReadInteger(Section, Ident, Default);
}

bool Read(TCustomIniFile& Ini, const String& Section, const String& Ident, bool Default) {
  return Ini.ReadBool(Section, Ident, Default);
}

// WriteConfig converts the value to the key's write type before it calls here. Without that, a
// bare text literal would choose the bool overload, as a pointer converts to bool ahead of a
// String.
void Write(TCustomIniFile& Ini, const String& Section, const String& Ident, const String& Value) {
  Ini.WriteString(Section, Ident, Value);
}

void Write(TCustomIniFile& Ini, const String& Section, const String& Ident, int Value) {
  Ini.WriteInteger(Section, Ident, Value);
}

void Write(TCustomIniFile& Ini, const String& Section, const String& Ident, bool Value) {
  Ini.WriteBool(Section, Ident, Value);
}

}  // namespace configdetail

// ---- Computed keys -------------------------------------------------------------------------------

namespace cfg {
namespace {

// Row first, no blank after the comma: row 2, column 3 is "2,3". Three sections store their cells
// under exactly this text, and cellName appends the type to it.
String CellKey(int Row, int Col) { return IntToStr(Row) + "," + IntToStr(Col); }

}  // namespace

namespace scene {

TConfigKeyReaderDefault<cfString> Scene(int N) { return {"scene", "scene" + IntToStr(N)}; }

String SceneDefault(int N, int Language) { return (Language == 1 ? "scene" : "场景") + IntToStr(N); }

// The default is needed twice: the read supplies it for a missing key, and the test afterwards for
// a key stored with an empty value.
String ReadSceneName(TCustomIniFile& Ini, int N, int Language) {
  String name = ReadConfig(Ini, Scene(N), SceneDefault(N, Language));
  return name.empty() ? SceneDefault(N, Language) : name;
}

}  // namespace scene

namespace SceneSwitch {

// The default is the text "0" because a key's default has the type it is read in, while writers
// pass an int.
TConfigKey<cfString, cfInteger> V(int N) { return {"SceneSwitch", "v" + IntToStr(N), "0"}; }
TConfigKey<cfString, cfInteger> H(int N) { return {"SceneSwitch", "h" + IntToStr(N), "0"}; }
TConfigKey<cfString, cfInteger> M(int N) { return {"SceneSwitch", "m" + IntToStr(N), "0"}; }
TBoolKey Switch(int N) { return {"SceneSwitch", "switch" + IntToStr(N), false}; }

}  // namespace SceneSwitch

namespace stringgrid {
TStringKey Cell(int Row, int Col) { return {"stringgrid", CellKey(Row, Col), ""}; }
}  // namespace stringgrid

namespace maxtixname {
TConfigKeyReaderDefault<cfString> Input(int Index) { return {"maxtixname", IntToStr(Index)}; }
}  // namespace maxtixname

namespace {
// Numbers the screens row by row from 0: R 2, C 1 on a wall of 3 columns is key "7", but on 4
// columns it is "9", so reader and writer must pass the same column count. The 64-bit sum cannot
// overflow for any int arguments.
TStringKey WiringKey(const char* Section, int R, int C, int Columns) {
  return {Section, IntToStr(static_cast<std::int64_t>(C) + static_cast<std::int64_t>(Columns) * R), "0"};
}
}  // namespace

namespace AVmux {
TStringKey Screen(int R, int C, int Columns) { return WiringKey("AVmux", R, C, Columns); }
}  // namespace AVmux
namespace VGAmux {
TStringKey Screen(int R, int C, int Columns) { return WiringKey("VGAmux", R, C, Columns); }
}  // namespace VGAmux
namespace DVImux {
TStringKey Screen(int R, int C, int Columns) { return WiringKey("DVImux", R, C, Columns); }
}  // namespace DVImux

namespace nativeMatrix {
TStringKey Scene(int N) { return {"nativeMatrix", "scene" + IntToStr(N), "0"}; }
}  // namespace nativeMatrix

namespace cellAddress {
TStringKey Cell(int Row, int Col) { return {"cellAddress", CellKey(Row, Col), "local"}; }
}  // namespace cellAddress
namespace cellSignal {
TStringKey Cell(int Row, int Col) { return {"cellSignal", CellKey(Row, Col), "HDMI"}; }
}  // namespace cellSignal

TWallSize StoredWallSize(TCustomIniFile& Ini) {
  // A stored 0 or negative count becomes 1 and a stored 40 becomes 15; the file itself is left as
  // it is.
  return {ClampWallCount(ReadConfig(Ini, config::Row)), ClampWallCount(ReadConfig(Ini, config::Col))};
}

int CellSignalTypeIndex(const String& Name) {
  // The bound is the length of kCellSignalTypes and must follow it. The index returned is the
  // place in that list: "DVI" gives 2.
  for (int k = 0; k < 4; ++k)
    if (Name == kCellSignalTypes[k]) return k;
  return -1;
}

namespace cellName {
// Each cell keeps one name per signal type: row 2, column 3 with "VGA" is key "2,3,VGA", and reads
// as "VGA" until a name is stored.
TStringKey Cell(int Row, int Col, const String& Type) { return {"cellName", CellKey(Row, Col) + "," + Type, Type}; }
}  // namespace cellName

}  // namespace cfg

// ---- The whole table ----------------------------------------------------------------------------

namespace {

// Chosen by the type of the declared default, which is the read form: timesetting's hours, written
// as text but read as integers, list their default 0 as "0".
String DefaultText(const String& v) { return v; }
String DefaultText(int v) { return IntToStr(v); }
String DefaultText(bool v) { return v ? "1" : "0"; }

template <TConfigForm R, TConfigForm W>
TConfigMember Member(const TConfigKey<R, W>& Key) {
  // Overload resolution between the two Member templates tells the kinds of key apart: one with a
  // declared default lists it, the other lists none.
  return {Key.Ident, DefaultText(Key.Default)};
}

template <TConfigForm R, TConfigForm W>
TConfigMember Member(const TConfigKeyReaderDefault<R, W>& Key) {
  return {Key.Ident, std::nullopt};
}

// The template parameter K stands for either key struct, so one function serves both kinds.
template <template <TConfigForm, TConfigForm> class K, TConfigForm R, TConfigForm W>
TConfigEntry Entry(const K<R, W>& Key) {
  // The member is worked out once and held by the closure, which ignores the index, as a single
  // key has only key 0.
  return {Key.Section, Key.Ident, R, W, 1, [m = Member(Key)](int) { return m; }};
}

// A family of `Count` keys, key i made by `Make(i)`.
template <class Make>
TConfigEntry Family(const char* Pattern, int Count, Make make) {
  // Section and forms are taken from key 0, so every key that `make` builds must share them. The
  // name, count and lookup of that single entry are then replaced; later keys are built only when
  // At is called, and At does not check its index.
  TConfigEntry e = Entry(make(0));
  e.Ident = Pattern;
  e.Count = Count;
  e.At = [make](int i) { return Member(make(i)); };
  return e;
}

// The cell families count the largest wall, 15 × 15 = 225 cells.
constexpr int kCells = cfg::kMaxWallRows * cfg::kMaxWallColumns;
// Cells run along the rows from 0 while rows and columns count from 1: cell 16 is 16 / 15 + 1 =
// row 2 and 16 % 15 + 1 = column 2.
int RowOf(int Cell) { return Cell / cfg::kMaxWallColumns + 1; }
int ColOf(int Cell) { return Cell % cfg::kMaxWallColumns + 1; }

std::vector<TConfigEntry> BuildTable() {
  using namespace cfg;
  namespace sw = cfg::SceneSwitch;
  // The lambdas bridge index and key numbering: scenes and slots count from 1, matrix inputs from
  // 0. Wiring takes row and column from 0, so cell 16 is key 1 + 15 × 1 = "16". Cell names have
  // four indexes per cell: index 66 is cell 16, type 2, hence "2,2,DVI". A key newly declared in
  // the header shows up in the table only once it has a line here.
  return {
      Entry(config::SoftwareChooseMode),
      Entry(config::SoftwareType),
      Entry(config::Caption),
      Entry(config::USER),
      Entry(config::Name),
      Entry(config::Row),
      Entry(config::Col),
      Entry(config::Language),
      Entry(config::Password),

      Entry(setting::ComPort),
      Entry(setting::ComPortA),
      Entry(setting::ComPortB),
      Entry(setting::AutoOpenPort),
      Entry(setting::AutoOpenPortA),
      Entry(setting::AutoOpenPortB),
      Entry(setting::SerialCtrl),
      Entry(setting::IPAddress),
      Entry(setting::Port),
      Entry(setting::KJ),
      Entry(setting::Jzll),
      Entry(setting::Yall),
      Entry(setting::SignalIndex),
      Entry(setting::Linkage),
      Entry(setting::VideoMux),
      Entry(setting::VgaMux),
      Entry(setting::DviMux),
      Entry(setting::HdmiMux),
      Entry(setting::SdiMux),
      Entry(setting::MuxOut0),
      Entry(setting::MuxIn0),
      Entry(setting::VideoId),
      Entry(setting::VgaId),
      Entry(setting::DviId),
      Entry(setting::HdmiId),
      Entry(setting::VideoInport),
      Entry(setting::VgaInport),
      Entry(setting::DviInport),
      Entry(setting::HdmiInport),
      Entry(setting::MuxDelay1),
      Entry(setting::MuxDelay2),
      Entry(setting::CommSendCfg),

      Entry(StartAnimation::Height),
      Entry(StartAnimation::Width),
      Entry(StartAnimation::LogoPath),
      Entry(StartAnimation::IfShow),
      Entry(StartAnimation::Still),

      Entry(SkinName::Skin),

      Entry(scene::Matrix1),
      Entry(scene::Matrix2),
      Entry(scene::Matrix3),
      Entry(scene::Matrix4),
      Entry(scene::Matrix5),
      Entry(scene::TimeC),
      Entry(scene::SceneA),
      Entry(scene::SceneB),
      Family("scene1 … scene16", scene::kSceneCount, [](int i) { return scene::Scene(i + 1); }),

      Family("v1 … v8", sw::kSlotCount, [](int i) { return sw::V(i + 1); }),
      Family("h1 … h8", sw::kSlotCount, [](int i) { return sw::H(i + 1); }),
      Family("m1 … m8", sw::kSlotCount, [](int i) { return sw::M(i + 1); }),
      Family("switch1 … switch8", sw::kSlotCount, [](int i) { return sw::Switch(i + 1); }),

      Entry(timesetting::OHour),
      Entry(timesetting::OMin),
      Entry(timesetting::CHour),
      Entry(timesetting::CMin),
      Entry(timesetting::Flag),
      Entry(timesetting::Mode),

      Entry(subtitle::DisplayText),
      Entry(subtitle::FontName),
      Entry(subtitle::ColorName),
      Entry(subtitle::FontSize),
      Entry(subtitle::BgColorName),
      Entry(subtitle::Interval),
      Entry(subtitle::IsTranp),
      Entry(subtitle::DisplayTextEsc),

      Family("row,col", kCells, [](int i) { return stringgrid::Cell(RowOf(i), ColOf(i)); }),

      Family("0 … 254", maxtixname::kInputCount, [](int i) { return maxtixname::Input(i); }),

      Entry(AVmux::CustomerMux),
      Family("c + C × r", kCells, [](int i) { return AVmux::Screen(RowOf(i) - 1, ColOf(i) - 1, kMaxWallColumns); }),
      Entry(VGAmux::CustomerMux),
      Family("c + C × r", kCells, [](int i) { return VGAmux::Screen(RowOf(i) - 1, ColOf(i) - 1, kMaxWallColumns); }),
      Entry(DVImux::CustomerMux),
      Family("c + C × r", kCells, [](int i) { return DVImux::Screen(RowOf(i) - 1, ColOf(i) - 1, kMaxWallColumns); }),

      Family("scene1 … scene16", scene::kSceneCount, [](int i) { return nativeMatrix::Scene(i + 1); }),

      Entry(wait::Sleep),

      Entry(hybridGeneral::Type),
      Entry(hybridGeneral::SignalSourceRow),
      Entry(hybridGeneral::SignalSourceCol),
      Entry(hybridGeneral::IsSignalSelected),
      Family("row,col", kCells, [](int i) { return cellAddress::Cell(RowOf(i), ColOf(i)); }),
      Family("row,col", kCells, [](int i) { return cellSignal::Cell(RowOf(i), ColOf(i)); }),
      Family("row,col,TYPE", kCells * 4,
             [](int i) { return cellName::Cell(RowOf(i / 4), ColOf(i / 4), kCellSignalTypes[i % 4]); }),
  };
}

}  // namespace

const std::vector<TConfigEntry>& ConfigTable() {
  // Built by the first caller, with the language making concurrent first calls wait, and never
  // changed afterwards, so references into it stay good while the program runs.
  static const std::vector<TConfigEntry> table = BuildTable();
  return table;
}
