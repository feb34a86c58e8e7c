// Names from the servers that leave the folder, in the next version's map
// (its names, md5s and version) and in its patch list, through the real
// launcher's offer on the test display: a spoiled map ends in the error box
// and keeps the offer away until the honest map is back, a spoiled patch
// list is read as no list, nothing appears beside the folders, and the
// honest lists then complete the pre-download.
#include <gtest/gtest.h>
#include <json/value.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/text/json_text.h"
#include "core/text/size_text.h"
#include "ui/forms/predlc_on_screen.h"

namespace formstest {
namespace {

constexpr char kMap[] = "version_map.txt";
const std::string kPatchList =
    std::string("patchs/") + PreDlcOnScreen::kInstalled + "/patch_list.txt";
// The patched file of the demo's next version and one fetched whole.
constexpr char kPatched[] = "QUIL.exe";
constexpr char kWhole[] = "QUIL_Data/Managed/core.dll";
constexpr char kBadMap[] = "PreDlc parse remote Failed";
constexpr char kBadVersion[] = "PreDlc check failed";

enum class Spot { MapName, MapMd5, MapVersion, PatchName, PatchMd5 };

struct HostileCase {
  std::string what;
  Spot spot;
  std::string value;
  std::string error;  // what the error box tells; empty for a patch list
};

Json::Value Parse(const std::string& text) {
  Json::Value root;
  std::string errors;
  ParseJsonText(text, root, errors);
  return root;
}

// The served lists of the next version: spoiled one case at a time, put
// back afterwards. Each is replaced in one rename, so the service never
// sends half of one.
class ServedLists {
 public:
  explicit ServedLists(const PreDlcOnScreen& run)
      : folder_(run.Served(PreDlcOnScreen::kNext)),
        map_(ReadAll(folder_ / kMap)),
        patches_(ReadAll(folder_ / kPatchList)) {}
  ~ServedLists() { Restore(); }

  bool Spoil(const HostileCase& c) {
    Json::Value map = Parse(map_);
    Json::Value patches = Parse(patches_);
    const std::string md5(32, 'e');
    switch (c.spot) {
      case Spot::MapName:
        map[c.value]["md5"] = md5;
        map[c.value]["size"] = 8;
        break;
      case Spot::MapMd5:
        map[kWhole]["md5"] = c.value;
        break;
      case Spot::MapVersion:
        map["version"]["md5"] = c.value;
        break;
      case Spot::PatchName:
        patches[c.value]["md5"] = md5;
        patches[c.value]["size"] = 8;
        break;
      case Spot::PatchMd5:
        patches[kPatched]["md5"] = c.value;
        break;
    }
    return Put(kMap, JsonToStyledText(map)) && Put(kPatchList, JsonToStyledText(patches));
  }
  bool Restore() { return Put(kMap, map_) && Put(kPatchList, patches_); }
  std::string PatchMd5() const { return Parse(patches_)[kPatched]["md5"].asString(); }
  std::string WholeMd5() const { return Parse(map_)[kPatched]["md5"].asString(); }

 private:
  bool Put(const fs::path& name, const std::string& text) const {
    const fs::path fresh = folder_ / (name.string() + ".new");
    {
      std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out.flush()) return false;
    }
    std::error_code error;
    fs::rename(fresh, folder_ / name, error);
    return !error;
  }

  fs::path folder_;
  std::string map_;
  std::string patches_;
};

// A click on a window's button, made again until the window has gone: one
// made as the window appears may be lost, and a taken one closes it.
bool ClickUntilGone(PreDlcOnScreen& run, const std::string& window, const std::string& button) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!run.screen().probe().Click(window, button)) return false;
    if (testsupport::WaitUntil([&] { return !run.HasWindow(window); }, 3s)) return true;
  }
  return false;
}

// The launcher on the offer, its root's entries taken, and the names the
// cases aim beside its folder: up from the pre-download's version folder,
// or absolute, at the root that holds the launcher and the service.
class HostileOffer {
 public:
  explicit HostileOffer(const std::string& name)
      : run_(name, 0), root_(run_.screen().folder().parent_path()), tag_(name + "_escaped") {}

  // Once the start-up checks are over, so the offer's button starts it.
  bool Start() {
    size_t settled = 0;
    if (!run_.StartWithTheOffer() || !run_.demo().WaitUntilSettled(settled)) return false;
    for (const auto& entry : fs::directory_iterator(root_)) {
      rootEntries_.insert(entry.path().filename().string());
    }
    return true;
  }
  PreDlcOnScreen& run() { return run_; }
  std::string Up(int n) const { return "../../../../" + tag_ + "_" + std::to_string(n); }
  std::string Absolute(int n) const { return (root_ / (tag_ + "_" + std::to_string(n))).string(); }

  // Anything named by the cases under the root or beside it, and any new
  // entry at the root.
  std::vector<std::string> Outside() const {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_.parent_path(), error)) {
      if (entry.path().filename().string().starts_with(tag_)) found.push_back(entry.path());
    }
    for (const auto& entry : fs::directory_iterator(root_)) {
      if (!rootEntries_.count(entry.path().filename().string())) found.push_back(entry.path());
    }
    // The launcher and the service change files meanwhile: a walk that
    // met a vanishing entry is made again.
    std::vector<std::string> named;
    for (int walk = 0; walk < 3; ++walk) {
      named.clear();
      error.clear();
      for (fs::recursive_directory_iterator it(root_, error), end; !error && it != end;
           it.increment(error)) {
        if (it->path().filename().string().find(tag_) != std::string::npos) {
          named.push_back(it->path());
        }
      }
      if (!error) break;
    }
    found.insert(found.end(), named.begin(), named.end());
    if (error) found.push_back("no whole walk of " + root_.string());
    return found;
  }

  // The offer's button, then the form's confirmation; the form's size.
  std::string ConfirmThroughTheForm() {
    if (!run_.ClickShown("btn_download_ctrl") ||
        !testsupport::WaitUntil([&] { return run_.HasWindow("PreDlcForm"); }, 10s)) {
      return "no form";
    }
    const auto size = run_.screen().probe().FindControl("PreDlcForm", "text_size_value");
    if (!ClickUntilGone(run_, "PreDlcForm", "btn_confirm")) return "no confirm";
    return size ? (*size)["text"].asString() : "no size";
  }
  // A game check, whose end probes the next version again.
  void CheckTheGame() { run_.screen().table().SendMessage(run_.window(), LM_SHOW_WINDOW, 1, 0); }
  size_t MapRequests() { return run_.demo().Requests("GET /next/version_map.txt ").size(); }

 private:
  PreDlcOnScreen run_;
  fs::path root_;
  std::string tag_;
  std::set<std::string> rootEntries_;
};

// The error box's detail, empty without a box.
std::string BoxDetail(PreDlcOnScreen& run) {
  const auto detail = run.screen().probe().FindControl("MsgBox", "detail");
  return detail ? (*detail)["text"].asString() : std::string();
}

// A spoiled map: the error box once the offer is confirmed; its answer
// probes again at once, which reads the spoiled map as no offer; a game
// check with the honest map back brings the offer again.
void RunMapCase(HostileOffer& offer, ServedLists& lists, const HostileCase& c, bool screenshot) {
  SCOPED_TRACE(c.what);
  PreDlcOnScreen& run = offer.run();
  ASSERT_TRUE(lists.Spoil(c));
  ASSERT_NE(offer.ConfirmThroughTheForm().find_first_of("0123456789"), std::string::npos);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.HasWindow("MsgBox"); }, 30s));
  EXPECT_NE(BoxDetail(run).find(c.error), std::string::npos) << BoxDetail(run);
  EXPECT_EQ(run.View(), PREDLC_VIEW_NONE);
  EXPECT_FALSE(fs::exists(run.PreDownloadFolder() / "tmp_predownload_version_map.txt"));
  EXPECT_FALSE(fs::exists(run.PreDownloadFolder() / "predownload_version_map.txt"));
  EXPECT_EQ(offer.Outside(), std::vector<std::string>{});

  const size_t asked = offer.MapRequests();
  if (screenshot) TakeScreenshot("predlc_hostile_map_box");
  ASSERT_TRUE(ClickUntilGone(run, "MsgBox", "btn_yes"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return offer.MapRequests() > asked; }, 30s))
      << run.demo().Log();
  const auto state = run.AskAndHear(GM_QUERY_PREDLC_STATE, GM_PREDLC_STATE);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->second, std::to_string(PREDLC_STATE_NONE));
  EXPECT_EQ(run.View(), PREDLC_VIEW_NONE);
  EXPECT_FALSE(run.HasWindow("MsgBox"));

  ASSERT_TRUE(lists.Restore());
  offer.CheckTheGame();
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_BEFORE, 60s)) << run.demo().Log();
  EXPECT_EQ(offer.Outside(), std::vector<std::string>{});
  ASSERT_TRUE(run.screen().launcher().Running());
}

// The offer on the served lists (after a finished one: its folder gone and
// the game checked, whose end probes afresh), confirmed and finished. The
// form's size, and the count of patch fetches it made.
struct Finished {
  std::string size;
  size_t patchFetches = 0;
};
Finished OfferAgainAndFinish(HostileOffer& offer) {
  PreDlcOnScreen& run = offer.run();
  const std::string patch =
      "/next/patchs/" + std::string(PreDlcOnScreen::kInstalled) + "/" + kPatched + ".patch";
  const size_t before = run.Fetches(patch);
  Finished finished;
  if (run.View() != PREDLC_VIEW_BEFORE) {
    fs::remove_all(run.PreDownloadFolder());
    offer.CheckTheGame();
  }
  if (!run.WaitForView(PREDLC_VIEW_BEFORE, 60s)) return finished;
  finished.size = offer.ConfirmThroughTheForm();
  if (!run.WaitForView(PREDLC_VIEW_FINISH, 60s)) finished.size = "not finished";
  finished.patchFetches = run.Fetches(patch) - before;
  return finished;
}

TEST(PreDlcHostileNames, ASpoiledMapEndsInTheErrorBoxAndTheHonestMapCompletes) {
  REQUIRE_XVFB();
  HostileOffer offer("predlc_hostile_map");
  PreDlcOnScreen& run = offer.run();
  ASSERT_TRUE(offer.Start()) << run.demo().error() << run.demo().Log();
  ServedLists lists(run);
  const HostileCase cases[] = {
      {"name up", Spot::MapName, offer.Up(1), kBadMap},
      {"name absolute", Spot::MapName, offer.Absolute(2), kBadMap},
      {"name with backslashes", Spot::MapName, "..\\..\\..\\..\\" + offer.Up(3).substr(12),
       kBadMap},
      {"name through ./", Spot::MapName, "./" + offer.Up(4), kBadMap},
      {"name with doubled slashes", Spot::MapName, "QUIL_Data//../" + offer.Up(5), kBadMap},
      {"md5 up", Spot::MapMd5, offer.Up(6), kBadMap},
      {"version up", Spot::MapVersion, std::string(PreDlcOnScreen::kNext) + "/" + offer.Up(7),
       kBadVersion},
      {"version absolute", Spot::MapVersion, offer.Absolute(8), kBadVersion},
  };
  for (const HostileCase& c : cases) {
    RunMapCase(offer, lists, c, &c == &cases[0]);
    if (testing::Test::HasFatalFailure()) return;
  }

  // The honest map: every changed file by its md5.
  EXPECT_NE(offer.ConfirmThroughTheForm().find_first_of("0123456789"), std::string::npos);
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_FINISH, 60s));
  EXPECT_EQ(run.CheckFinishedFiles(), run.ChangedFiles().size());
  EXPECT_EQ(offer.Outside(), std::vector<std::string>{});
  run.screen().launcher().Signal(SIGTERM);
  EXPECT_EQ(run.screen().launcher().WaitForExit(30s), std::optional<int>(0));
}

TEST(PreDlcHostileNames, ASpoiledPatchListIsReadAsNoListAndTheHonestOneCompletesWithPatches) {
  REQUIRE_XVFB();
  HostileOffer offer("predlc_hostile_patch");
  PreDlcOnScreen& run = offer.run();
  ASSERT_GT(run.demo().port(), 0) << run.demo().error();
  ServedLists lists(run);
  const std::string whole = FormatSizeText(static_cast<uint64_t>(run.OfferedBytes(false)));
  const std::string patched = FormatSizeText(static_cast<uint64_t>(run.OfferedBytes(true)));
  ASSERT_NE(whole, patched);
  const HostileCase cases[] = {
      {"name up", Spot::PatchName, offer.Up(1), ""},
      {"name absolute", Spot::PatchName, offer.Absolute(2), ""},
      {"md5 up", Spot::PatchMd5, offer.Up(3), ""},
  };
  // The first case spoils the list the start-up probe reads.
  ASSERT_TRUE(lists.Spoil(cases[0]));
  ASSERT_TRUE(offer.Start()) << run.demo().Log();
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(lists.Spoil(c));
    // The offer and the run count every file whole, and fetch no patch.
    const Finished finished = OfferAgainAndFinish(offer);
    EXPECT_EQ(finished.size, whole);
    EXPECT_EQ(finished.patchFetches, 0u);
    EXPECT_EQ(run.CheckFinishedFiles(), run.ChangedFiles().size());
    EXPECT_TRUE(fs::exists(run.PreDownloadFolder() / lists.WholeMd5()));
    EXPECT_FALSE(run.HasWindow("MsgBox"));
    EXPECT_EQ(offer.Outside(), std::vector<std::string>{});
    ASSERT_TRUE(lists.Restore());
  }

  // The honest list: the patched file comes as its patch.
  const Finished finished = OfferAgainAndFinish(offer);
  EXPECT_EQ(finished.size, patched);
  EXPECT_GT(finished.patchFetches, 0u);
  EXPECT_EQ(run.CheckFinishedFiles(), run.ChangedFiles().size());
  EXPECT_TRUE(fs::exists(run.PreDownloadFolder() / lists.PatchMd5()));
  EXPECT_EQ(offer.Outside(), std::vector<std::string>{});
  run.screen().launcher().Signal(SIGTERM);
  EXPECT_EQ(run.screen().launcher().WaitForExit(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace formstest
