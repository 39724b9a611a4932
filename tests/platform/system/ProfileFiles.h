#pragma once
// The profile files' tests read and write files as another program would, and through the
// platform's profile calls as the program does.
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/Profile.h"

namespace profilefiles {

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string Read(const std::string& file, const char* section, const char* key, const char* def = "") {
  char buf[4096];
  win::GetPrivateProfileString(section, key, def, buf, sizeof buf, file.c_str());
  return buf;
}

inline bool Write(const std::string& file, const char* section, const char* key, const char* value) {
  return win::WritePrivateProfileString(section, key, value, file.c_str()) != 0;
}

}  // namespace profilefiles
