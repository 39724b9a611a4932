// The least a program can do to show a window of a given size through SDL on X: open it, fill it
// and show its first frame. The yardstick the program's start-up is measured against. Like the
// program, it tells the moment its frame is shown on the descriptor VW_PRESENT_FD names, and then
// waits until it is asked to end.
#include <SDL.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 982;
  const int height = argc > 2 ? std::atoi(argv[2]) : 670;
  // SDL's own SIGTERM handler only notes the quit for its next look at the queue: a signal that
  // comes just before the wait goes to sleep is never heard, and the probe waits for ever.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ::signal(SIGTERM, [](int) { ::_exit(0); });
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_BORDERLESS);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xD4, 0xD0, 0xC8));
  SDL_UpdateWindowSurface(window);
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* fd = std::getenv("VW_PRESENT_FD")) {
    std::string line = std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) + " 1 bare " +
                       std::to_string(width) + "x" + std::to_string(height) + " bare\n";
    [[maybe_unused]] ssize_t n = ::write(std::atoi(fd), line.data(), line.size());
  }
  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) break;
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
