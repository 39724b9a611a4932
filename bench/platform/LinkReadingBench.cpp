// What taking and dropping a bridge's bytes costs at a serial line's pace: a peer on loopback sends
// 11,520 bytes a second (115,200 baud, ten bits a byte) in segments of the given size, evenly
// spaced, to a watched connection. The time reported is the CPU time the connection's watch spent
// in one second of that, so 10 ms is 1 % of a core. A bridge passing each byte on as it arrives
// (one byte a segment) is the worst a real one does.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/net/Tcp.h"
#include "tests/support/BridgeEnd.h"

namespace {

constexpr int kBytesPerSecond = 115200 / 10;

// The CPU time of the threads named `name`, in ns.
double CpuNsOfThreads(const std::string& name) {
  double ns = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    std::getline(comm, line);
    if (line != name) continue;
    std::ifstream stat(task.path() / "schedstat");
    double taskNs = 0;
    stat >> taskNs;
    ns += taskNs;
  }
  return ns;
}

void BM_WatchTakingABridgeAtSerialRate(benchmark::State& state) {
  const auto segment = static_cast<std::size_t>(state.range(0));
  testsupport::LoopbackBridge bridge;
  platform::TcpConnection link;
  if (!bridge.Listening() || !link.Connect("127.0.0.1", std::to_string(bridge.Port()), 2000)) {
    state.SkipWithError("no loopback connection");
    return;
  }
  testsupport::BridgeEnd end = testsupport::AcceptOnBridge(bridge.Descriptor(), 2000);
  int one = 1;
  ::setsockopt(end.Descriptor(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  link.WatchForHangup([] {});
  const std::vector<char> bytes(segment, 0x5A);
  const auto spacing = std::chrono::nanoseconds(1'000'000'000LL * static_cast<long long>(segment) / kBytesPerSecond);
  const std::size_t segmentsPerSecond = kBytesPerSecond / segment;
  for (auto _ : state) {
    const double before = CpuNsOfThreads("tcp-watch");
    auto next = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < segmentsPerSecond; ++i) {
      ::send(end.Descriptor(), bytes.data(), segment, MSG_NOSIGNAL);
      next += spacing;
      std::this_thread::sleep_until(next);
    }
    // What the last segments brought is taken before the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.SetIterationTime((CpuNsOfThreads("tcp-watch") - before) / 1e9);
  }
  state.counters["segments/s"] = static_cast<double>(segmentsPerSecond);
}
BENCHMARK(BM_WatchTakingABridgeAtSerialRate)
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
