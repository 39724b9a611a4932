// The clipboard owner's waiting requests: bounded per client, whatever its windows, and for all
// clients together, and answered one client after another.
#include "platform/display/ClipboardTurns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Request {
  std::uint32_t requestor = 0, property = 0, target = 0, selection = 0;
};

// A server that hands each client ids under a base of its own, the low 21 bits its to choose.
constexpr std::uint32_t kMask = 0x1FFFFF;
std::uint32_t Window(std::uint32_t client, std::uint32_t window) { return (client << 21) | window; }

using Turns = platform::x11::ClipboardTurns<Request>;

std::vector<Request> All(Turns& turns) {
  std::vector<Request> all;
  for (Request r; turns.Next(r);) all.push_back(r);
  return all;
}

TEST(ClipboardTurns, EachClientWaitsWithAFewAndAllWithAFewHundred) {
  const struct {
    const char* what;
    std::uint32_t clients, windows, properties;
    std::uint32_t more;  // properties each client asks for once every client has asked
    std::size_t kept;
  } rows[] = {
      {"one window asking for one property again and again folds into one", 1, 1, 1, 0, 1},
      {"one window asking for many properties", 1, 1, 64, 0, Turns::kEach},
      {"one client asking from a hundred windows", 1, 100, 8, 0, Turns::kEach},
      {"seventy clients of eight requests each", 70, 1, 8, 0, Turns::kAll},
      {"a hundred and twenty-eight clients of four requests, then four more each", 128, 1, 4, 4, Turns::kAll},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Turns turns(kMask);
    for (int again = 0; again < 3; ++again)
      for (std::uint32_t c = 1; c <= row.clients; ++c)
        for (std::uint32_t w = 1; w <= row.windows; ++w)
          for (std::uint32_t p = 1; p <= row.properties; ++p) turns.Add({Window(c, w), p, 7, 9});
    for (std::uint32_t c = 1; c <= row.clients; ++c)
      for (std::uint32_t p = 1; p <= row.more; ++p) turns.Add({Window(c, 1), row.properties + p, 7, 9});
    const std::vector<Request> kept = All(turns);
    EXPECT_EQ(kept.size(), row.kept);
    for (const Request& r : kept) EXPECT_TRUE(r.target == 7 && r.selection == 9 && r.property >= 1);
    // Room again once they are answered.
    turns.Add({Window(1, 1), 1, 7, 9});
    EXPECT_EQ(All(turns).size(), 1u);
  }
}

TEST(ClipboardTurns, ClientsAreAnsweredInTurnWhateverTheirWindows) {
  Turns turns(kMask);
  // Client 1 asks three times from three windows, client 2 twice, client 3 once.
  for (std::uint32_t w = 1; w <= 3; ++w) turns.Add({Window(1, w), 1, 7, 9});
  for (std::uint32_t p = 1; p <= 2; ++p) turns.Add({Window(2, 5), p, 7, 9});
  turns.Add({Window(3, 1), 1, 7, 9});
  std::vector<std::uint32_t> clients;
  for (const Request& r : All(turns)) clients.push_back(r.requestor >> 21);
  EXPECT_EQ(clients, (std::vector<std::uint32_t>{1, 2, 3, 1, 2, 1}));
}

TEST(ClipboardTurns, ARequestFoldsIntoAWaitingOneOnlyWhereAllItNamesIsTheSame) {
  const Request waiting{Window(1, 1), 1, 7, 9};
  const struct {
    const char* what;
    Request next;
    std::size_t kept;
  } rows[] = {
      {"the same again", waiting, 1},
      {"another window of the client's", {Window(1, 2), 1, 7, 9}, 2},
      {"another property", {Window(1, 1), 2, 7, 9}, 2},
      {"another target (TARGETS, then the text, on one property)", {Window(1, 1), 1, 8, 9}, 2},
      {"another selection", {Window(1, 1), 1, 7, 10}, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Turns turns(kMask);
    turns.Add(waiting);
    turns.Add(row.next);
    EXPECT_EQ(All(turns).size(), row.kept);
  }
}

}  // namespace
