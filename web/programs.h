#pragma once
// The programs in the web module: every program of the pack, each with its main under
// its own name (the table is made by packaging/web/web_site.cmake).
#include <string_view>
#include <vector>

namespace hororo::web {

struct Program {
  std::string_view name;  // "haguni", "kobaru", ...
  int (*main)(int argc, char** argv);
};

const std::vector<Program>& Programs();

}  // namespace hororo::web
