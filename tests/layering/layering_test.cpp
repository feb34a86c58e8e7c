// The layers point one way: base <- platform <- core <- download <-
// telemetry <- update <- ui <- app. A source may include its own layer and
// those before it, never one above; the patcher in update/patch/ needs only
// the platform layer and core.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string>& LayerOrder() {
  static const std::vector<std::string> order = {"base",      "platform", "core", "download",
                                                 "telemetry", "update",   "ui",   "app"};
  return order;
}

int RankOf(const std::string& layer) {
  const auto& order = LayerOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == layer) return static_cast<int>(i);
  }
  return -1;
}

// The folder a project path belongs to for the rules: the layer, or
// "update/patch" for the patcher.
std::string UnitOf(const std::string& relative) {
  if (relative.rfind("update/patch/", 0) == 0) return "update/patch";
  return relative.substr(0, relative.find('/'));
}

bool Allowed(const std::string& fromUnit, const std::string& included) {
  const std::string toUnit = UnitOf(included);
  if (fromUnit == "update/patch") {
    return toUnit == "base" || toUnit == "platform" || toUnit == "core" || toUnit == "update/patch";
  }
  const int to = RankOf(toUnit == "update/patch" ? "update" : toUnit);
  if (to < 0) return true;  // a system or library header
  return to <= RankOf(fromUnit);
}

// Every include of a project header that runs against the direction, as
// "file: header" lines, for the sources under root's layer folders.
std::vector<std::string> LayeringViolations(const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  for (const std::string& layer : LayerOrder()) {
    if (!fs::is_directory(root / layer)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string relative = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      std::smatch match;
      while (std::getline(in, line)) {
        if (std::regex_search(line, match, include) && !Allowed(UnitOf(relative), match[1])) {
          found.push_back(relative + ": " + match[1].str());
        }
      }
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(Layering, NoSourceIncludesALayerAboveItsOwn) {
  const auto violations = LayeringViolations(LAUNCHER_SOURCE_ROOT);
  EXPECT_TRUE(violations.empty()) << Joined(violations);
}

TEST(Layering, TheCheckFindsIncludesAgainstTheDirection) {
  const fs::path root =
      fs::temp_directory_path() / ("layering_fixture_" + std::to_string(getpid()));
  fs::remove_all(root);
  const std::map<std::string, std::string> files = {
      {"core/files/ok.h", "#include \"platform/system_error.h\"\n#include <string>\n"},
      {"core/context/bad.cpp", "#include \"core/files/ok.h\"\n  #include \"download/x.h\"\n"},
      {"update/patch/bad.cpp", "#include \"core/files/ok.h\"\n#include \"update/state.h\"\n"},
      {"update/good.cpp", "#include \"update/patch/p.h\"\n#include \"telemetry/t.h\"\n"},
      {"base/bad.h", "#include \"platform/p.h\"\n"},
      {"app/main.cpp", "#include \"ui/kit/ui_kit.h\"\n#include \"update/patch/p.h\"\n"},
  };
  for (const auto& [path, text] : files) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }
  auto violations = LayeringViolations(root);
  std::sort(violations.begin(), violations.end());
  EXPECT_EQ(violations, (std::vector<std::string>{"base/bad.h: platform/p.h",
                                                  "core/context/bad.cpp: download/x.h",
                                                  "update/patch/bad.cpp: update/state.h"}));
  fs::remove_all(root);
}

}  // namespace
