// Stand-in for a game in launcher tests: records how it was started (its name,
// working folder and argument count) in a file of its own in its working folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  // Binary, so that the lines end in a bare newline on every platform.
  std::ofstream out(cwd / ("probe-" + std::to_string(getpid()) + ".txt"), std::ios::binary);
  out << std::filesystem::path(argv[0]).filename().string() << '\n' << cwd.string() << '\n' << argc - 1 << '\n';
  return 0;
}
