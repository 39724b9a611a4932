/*
 * Stateless helpers for raw memory, streams and byte sets.
 */
#include "ui/foundation/core/Core.h"

#include <cstring>
#include <utility>

#include "platform/classes/Streams.h"

void ZeroFillMemory(void* Dest, std::size_t Count) {
  // A null Dest is acceptable when Count is 0, as memset is then not called.
  if (Count) std::memset(Dest, 0, Count);
}

void MoveMemoryBlock(const void* Source, void* Dest, std::size_t Count) {
  if (Count) std::memmove(Dest, Source, Count);
}

void WriteInt32ToStream(TStream* Stream, std::int32_t Value) {
  const auto v = static_cast<std::uint32_t>(Value);
  // 0x01020304 is written as 04 03 02 01 on any machine.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  Stream->Write(bytes, 4);
}

void SwapIntegers(int& A, int& B) { std::swap(A, B); }

// Value 65 is looked up in byte 8, bit 1.
bool TestCharInSet(unsigned char Ch, const TCharSet256& CharSet) { return (CharSet.Bits[Ch >> 3] >> (Ch & 7)) & 1; }
