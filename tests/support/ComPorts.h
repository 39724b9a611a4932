#pragma once
// The machine's COM1, COM2, ... as pseudo-terminal peers: USB adapters in the kernel's list under a
// test folder, their device nodes the ptys, found through the registry's device roots.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

#include "platform/system/Registry.h"
#include "tests/support/SerialPeer.h"

namespace testsupport {

// The device node of COM(index + 1) in the test's tree.
inline std::string ComPortNode(std::size_t index, const std::string& folder) {
  return folder + "/dev/ttyUSB" + std::to_string(index);
}

// Peer i answers as COM(i + 1).
inline void ServeAsComPorts(std::span<SerialPeer> peers, const std::string& folder) {
  namespace fs = std::filesystem;
  const std::string sys = folder + "/sys", dev = folder + "/dev";
  fs::create_directories(dev);
  for (std::size_t i = 0; i < peers.size(); ++i) {
    ASSERT_FALSE(peers[i].DevicePath().empty());
    fs::create_directories(sys + "/ttyUSB" + std::to_string(i) + "/device");
    fs::create_symlink(peers[i].DevicePath(), ComPortNode(i, folder));
  }
  platform::SetSerialDeviceRoots(sys, dev);
}

// The adapter of COM(index + 1) pulled: its line hangs up under whoever holds it, and its device
// node leads nowhere. The node itself stays, so that no port is renumbered, and it never leads to
// a line another program opens later in the freed place.
inline void PullComPort(SerialPeer& peer, std::size_t index, const std::string& folder) {
  peer.Close();
  std::filesystem::remove(ComPortNode(index, folder));
  std::filesystem::create_symlink(folder + "/pulled/ttyUSB" + std::to_string(index), ComPortNode(index, folder));
}

// The adapter put back at the same place: a new line behind the same port name.
inline void PutBackComPort(SerialPeer& peer, std::size_t index, const std::string& folder) {
  peer.Open();
  ASSERT_FALSE(peer.DevicePath().empty());
  std::filesystem::remove(ComPortNode(index, folder));
  std::filesystem::create_symlink(peer.DevicePath(), ComPortNode(index, folder));
}

}  // namespace testsupport
