#pragma once
// The pixels of a top-level window's backing store, zero at start. The window system draws into
// them and hands them to the display to show. Usually they are the process's own zero pages; a
// display that can show pixels straight from memory it shares with the desktop makes them in such
// memory instead (Display::MakeWindowPixels), so the picture is held once and shown without a copy.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/system/ZeroPages.h"

namespace platform {

class WindowPixels {
 public:
  using Release = std::function<void(std::uint32_t* data, std::size_t count)>;

  WindowPixels() = default;
  // `count` pixels of the process's own zero pages: memory is taken only where they are drawn on.
  // Throws std::bad_alloc.
  explicit WindowPixels(std::size_t count) : size_(count) {
    if (count) data_ = ZeroPageAllocator<std::uint32_t>().allocate(count);
  }
  // `count` zero pixels at `data`, made by a display; `release` gives them back.
  WindowPixels(std::uint32_t* data, std::size_t count, Release release)
      : data_(data), size_(count), release_(std::move(release)) {}

  WindowPixels(WindowPixels&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
        release_(std::exchange(other.release_, nullptr)) {}
  WindowPixels& operator=(WindowPixels&& other) noexcept {
    if (this != &other) {
      Free();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      release_ = std::exchange(other.release_, nullptr);
    }
    return *this;
  }
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;
  ~WindowPixels() { Free(); }

  std::uint32_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint32_t* begin() const { return data_; }
  std::uint32_t* end() const { return data_ + size_; }
  std::uint32_t& operator[](std::size_t i) const { return data_[i]; }

 private:
  void Free() noexcept {
    if (!data_) return;
    if (release_)
      release_(data_, size_);
    else
      ZeroPageAllocator<std::uint32_t>().deallocate(data_, size_);
    data_ = nullptr;
    size_ = 0;
    release_ = nullptr;
  }

  std::uint32_t* data_ = nullptr;
  std::size_t size_ = 0;
  Release release_;
};

}  // namespace platform
