#pragma once
// A boot video for the program's tests: its picture and a tone, so that its sound plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/media/Video.h"

namespace realprogram {

// Seconds of grey picture with a tone.
inline void WriteVideoWithSound(const std::filesystem::path& path, int seconds = 3) {
  constexpr int kRate = 48000;
  std::string error;
  auto writer = platform::media::VideoWriter::Create(path.string(), 64, 48, 10, error, kRate);
  ASSERT_TRUE(writer) << error;
  std::vector<std::uint32_t> frame(64 * 48, 0x808080);
  std::vector<std::int16_t> tenth(kRate / 10 * 2);
  for (int i = 0; i < seconds * 10; ++i) {
    ASSERT_TRUE(writer->Write(frame.data()));
    for (std::size_t k = 0; k < tenth.size(); ++k)
      tenth[k] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * double(k / 2) / kRate));
    ASSERT_TRUE(writer->WriteSound(tenth.data(), tenth.size() / 2));
  }
  ASSERT_TRUE(writer->Finish());
}

}  // namespace realprogram
