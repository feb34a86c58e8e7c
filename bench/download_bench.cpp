// The download engine against curl followed by md5sum (the engine checks
// every md5) and aria2c, side by side in one run, fetching from
// nginx on loopback over HTTP/1.1 and over HTTP/2 with TLS.
// Usage: download_bench [work folder, default $TMPDIR/launcher_dl_bench]
//                       [workloads: any of "large,small,mix", default all;
//                        "quick" is a short one of 64 MiB and 100 small files]
//                       [rounds, default 3]
// Every tool runs as a child process; wall time, CPU time (user + system)
// and peak resident memory come from wait4. The engine runs twice: filling
// each free transfer slot at once (its default), and waiting for all five
// to end. curl and md5sum are also timed on their own, so the large file
// shows how close the engine comes to hiding the transfer behind the md5.
// The tools take turns within each round; each row is the median round.
//   download_bench --engine <base> <list> <folder> <refill 0|1>
// is the engine's child mode.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/files/md5.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"

// Turns each workload into noise files with a manifest, serves them from its own nginx and times
// one child process per tool and round. The manifest's entries reach the tools as list files, and
// the child's exit status and resource use come back as a Measure. main groups the measures by
// tool, takes the median round and judges the engine by the position of the tools in their list.
// That order matters twice, since md5sum also reads what curl has just written. In the child mode
// the same program queues the list in the DownloadManager and ticks it until each download has
// reported.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One line of the manifest and of the engine's list: name, size and md5 split by blanks, so a name
// must hold no white space. In the manifest the name is bare, as f1.bin; in the engine's list it
// carries the workload, as large/f1.bin.
struct Entry {
  std::string name;
  int64_t size = 0;
  std::string md5;
};

struct Workload {
  // Serves as the folder under data/, as the first part of the URL path and as the load column of
  // the table.
  std::string name;
  std::vector<Entry> files;
};

struct Measure {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds, user + system
  long peakKiB = 0;
  // Starts true so that a fold over several measures can only clear it.
  bool ok = true;
};

// Fills a file with pseudo-random bytes that depend only on the seed, so files of different seeds
// differ. A size of 0 leaves an empty file and succeeds.
bool WriteNoise(const std::string& path, int64_t size, uint64_t seed) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<uint64_t> block((1 << 20) / sizeof(uint64_t));
  // The shifts below map a zero state to zero for ever, so the seed is mixed into a nonzero
  // constant instead of being used as it is.
  uint64_t state = 0x9E3779B97F4A7C15ull ^ (seed * 0xBF58476D1CE4E5B9ull);
  bool ok = true;
  for (int64_t left = size; left > 0 && ok;) {
    // The whole block is refilled each time, and the state runs on from block to block, so a large
    // file does not repeat its first MiB.
    for (uint64_t& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    // The last piece may be shorter than the block: a file of 64 KiB takes 65536 bytes of the one
    // block made for it.
    const int64_t bytes = std::min<int64_t>(left, static_cast<int64_t>(block.size() * 8));
    // A short write counts as a failure and is not continued.
    ok = write(fd, block.data(), static_cast<size_t>(bytes)) == bytes;
    left -= bytes;
  }
  return close(fd) == 0 && ok;
}

// Makes (or reuses) the files of a workload under data/<name>/.
Workload MakeWorkload(const std::string& root, const std::string& name,
                      const std::vector<std::pair<int, int64_t>>& groups) {
  Workload workload{name, {}};
  const std::string folder = root + "/data/" + name;
  fs::create_directories(folder);
  // Lies beside the folder, not in it: data/large.manifest next to data/large/.
  const std::string manifest = folder + ".manifest";
  std::ifstream in(manifest);
  Entry entry;
  while (in >> entry.name >> entry.size >> entry.md5) workload.files.push_back(entry);
  // One readable entry is enough to reuse the files, and the groups are then ignored. After
  // changing the counts or sizes of a workload, delete its manifest, or the old files are measured
  // again.
  if (!workload.files.empty()) return workload;
  std::ofstream out(manifest);
  // Runs on across the groups, which keeps both names and contents distinct: the quick workload
  // has f1.bin with 64 MiB, then f2.bin to f101.bin with 64 KiB each.
  uint64_t seed = 1;
  for (const auto& [count, size] : groups) {
    for (int i = 0; i < count; ++i, ++seed) {
      Entry made{"f", size, ""};
      made.name += std::to_string(seed);
      made.name += ".bin";
      const std::string path = folder + "/" + made.name;
      WriteNoise(path, size, seed);
      int64_t read = 0;
      // The expected md5 comes from the file as it reads back, through the project's own hash;
      // md5sum -c later holds curl's copy against the same value.
      FileMd5Hex(path, made.md5, read);
      out << made.name << " " << made.size << " " << made.md5 << "\n";
      workload.files.push_back(made);
    }
  }
  return workload;
}

// Starts a program without waiting for it and returns its pid, or -1 if it could not start. Only
// stdout is redirected; stderr stays shared, so the tools' error messages reach the terminal.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outFile = "/dev/null") {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until the spawn call has
  // returned. The cast is there because the call takes char* without const.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // Searches PATH for a bare name such as curl, while a name with a slash is taken as a path.
  // Passing environ hands on variables set with setenv.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs one program to its end. The wall time includes starting the process, for all tools alike.
Measure Run(const std::vector<std::string>& args, const std::string& outFile = "/dev/null") {
  Measure measure;
  const auto start = Clock::now();
  const pid_t pid = Spawn(args, outFile);
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, whereas getrusage for children would add up all the
  // tools run so far.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
    measure.ok = false;
    return measure;
  }
  measure.wall = std::chrono::duration<double>(Clock::now() - start).count();
  // Seconds and microseconds are added apart: 1 s 500000 µs of user time and 0 s 250000 µs of
  // system time give 1.75.
  measure.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  // Linux gives this in KiB, which is why the table divides by 1024 for MiB.
  measure.peakKiB = usage.ru_maxrss;
  measure.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return measure;
}

// Two programs run one after the other: their times add up, but their memory is never held
// together, so the larger peak counts.
Measure Sum(const Measure& a, const Measure& b) {
  return {a.wall + b.wall, a.cpu + b.cpu, std::max(a.peakKiB, b.peakKiB), a.ok && b.ok};
}

// Picks a whole round, so wall, CPU and memory of a row belong to the same run. With an even
// number of rounds it is the upper middle one, index 2 of 4. Needs at least one measure.
Measure MedianByWall(std::vector<Measure> measures) {
  std::sort(measures.begin(), measures.end(),
            [](const Measure& a, const Measure& b) { return a.wall < b.wall; });
  Measure middle = measures[measures.size() / 2];
  // A failure in a round that is not the median still marks the row as failed.
  for (const Measure& m : measures) middle.ok = middle.ok && m.ok;
  return middle;
}

// --- nginx ------------------------------------------------------------------

struct Nginx {
  pid_t pid = -1;
  int httpPort = 0;
  int httpsPort = 0;
};

Nginx StartNginx(const std::string& root) {
  Nginx nginx;
  // Taken from the pid so that two benches at once seldom meet: pid 12345 gives 18345 for HTTP and
  // 19345 for HTTPS. The two ranges, 18000 to 18999 and 19000 to 19999, do not overlap.
  nginx.httpPort = 18000 + static_cast<int>(getpid() % 1000);
  nginx.httpsPort = nginx.httpPort + 1000;
  const std::string prefix = root + "/nginx";
  fs::create_directories(prefix + "/logs");
  const std::string cert = prefix + "/cert.pem", key = prefix + "/key.pem";
  // Made once per work folder and then reused. The subject alternative name must be the IP
  // address, since that is what the URLs use.
  if (!fs::exists(cert)) {
    Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "30", "-subj", "/CN=127.0.0.1", "-addext",
         "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
  }
  std::ofstream conf(prefix + "/nginx.conf");
  // Started as root, nginx would otherwise run its workers as another user, who may not be able to
  // read the work folder.
  conf << (geteuid() == 0 ? "user root;\n" : "") << "worker_processes 2;\n"
       << "error_log " << prefix << "/logs/error.log;\npid " << prefix << "/nginx.pid;\n"
       << "events { worker_connections 1024; }\n"
       << "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n"
       << "  keepalive_requests 100000;\n"
       << "  client_body_temp_path " << prefix << "/tmp;\n"
       << "  server {\n    listen 127.0.0.1:" << nginx.httpPort << ";\n"
       << "    listen 127.0.0.1:" << nginx.httpsPort << " ssl http2;\n"
       << "    ssl_certificate " << cert << ";\n    ssl_certificate_key " << key << ";\n"
       << "    root " << root << "/data;\n  }\n}\n";
  // The configuration must be on disk before nginx reads it, hence the close ahead of the spawn.
  conf.close();
  // With the daemon off, the spawned process stays the nginx master, so the pid kept here is the
  // one to signal and wait for at the end.
  nginx.pid = Spawn({"nginx", "-p", prefix, "-c", prefix + "/nginx.conf", "-g", "daemon off;"});
  // Time for nginx to open its ports before the first tool connects.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Inherited by the children started from here on. curl and aria2c are also given the certificate
  // as an argument; the engine's child is not.
  setenv("CURL_CA_BUNDLE", cert.c_str(), 1);
  return nginx;
}

// --- the tools ----------------------------------------------------------------

void WriteLists(const Workload& workload, const std::string& base, const std::string& folder) {
  // The lists lie next to the output folder, as out/curl.md5 beside out/curl/, so clearing the
  // folder leaves them in place. They are complete on return, when the streams close.
  std::ofstream engine(folder + ".engine"), curl(folder + ".curl"), md5(folder + ".md5"),
      aria(folder + ".aria");
  for (const Entry& file : workload.files) {
    const std::string url = base + workload.name + "/" + file.name;
    engine << workload.name << "/" << file.name << " " << file.size << " " << file.md5 << "\n";
    curl << "url = \"" << url << "\"\noutput = \"" << folder << "/" << file.name << "\"\n";
    md5 << file.md5 << "  " << folder << "/" << file.name << "\n";
    // The indented lines are options of the URL above them. The checksum makes aria2c verify each
    // file too, so its row includes hashing.
    aria << url << "\n  out=" << file.name << "\n  checksum=md5=" << file.md5 << "\n";
  }
}

Measure RunTool(const std::string& tool, const Workload& workload, const std::string& base,
                const std::string& root, bool https) {
  const std::string folder = root + "/out/" + tool;
  // An empty folder for each run, so that no tool finds files of an earlier round to resume or
  // skip. This and the lists stay outside the measured time.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string caFile = root + "/nginx/cert.pem";
  WriteLists(workload, base, folder);
  if (tool == "engine" || tool == "engine-batch") {
    // The path still leads to this program when the new process opens it, so the child mode is
    // always that of the same build.
    return Run({"/proc/self/exe", "--engine", base, folder + ".engine", folder,
                tool == "engine" ? "1" : "0"});
  }
  if (tool == "curl") {
    std::vector<std::string> args = {
        "curl", "--parallel",    "--parallel-max", "5", "-s", "-f", "--no-progress-meter",
        "-K",   folder + ".curl"};
    // Goes in right behind the program name, leaving -K and its file together at the end.
    if (https) args.insert(args.begin() + 1, {"--http2", "--cacert", caFile});
    return Run(args);
  }
  return Run({"aria2c", "-x5", "-s5", "-j5", "-k32M", "-q", "--allow-overwrite=true",
              "--auto-file-renaming=false", "--ca-certificate=" + caFile, "-d", folder, "-i",
              folder + ".aria"});
}

// --- the engine's child mode ---------------------------------------------------

int g_left = 0;
// Decides the child's exit status, through which the parent learns of a failed download.
int g_failed = 0;

void OnDone(uint32_t, int code, const std::string& url, const std::string& message) {
  --g_left;
  if (code != 0) {
    ++g_failed;
    std::fprintf(stderr, "%s: %d %s\n", url.c_str(), code, message.c_str());
  }
}

int EngineMain(const std::string& base, const std::string& listPath, const std::string& outFolder,
               bool refill) {
  // Both paths may be relative to the folder the program was started in, so they are resolved
  // before the working folder changes.
  const std::string list = fs::absolute(listPath).string();
  const std::string folder = fs::absolute(outFolder).string();
  // The engine keeps its trace under save/ of the working folder.
  fs::current_path(folder);
  fs::create_directories("save");
  DownloadManager& engine = DownloadManager::GetInstance();
  engine.refillAtOnce = refill;
  engine.Init();
  const ActiveUrlsScope hosts(engine, {base});
  std::ifstream in(list);
  std::vector<Entry> files;
  Entry entry;
  while (in >> entry.name >> entry.size >> entry.md5) files.push_back(entry);
  for (const Entry& file : files) engine.totalBytes += file.size;
  // Set before the first download is queued, so that a completion reported early is counted down
  // from the full number.
  g_left = static_cast<int>(files.size());
  for (const Entry& file : files) {
    // Drops the workload from the name: large/f1.bin is stored as f1.bin, directly in the output
    // folder.
    const std::string local = folder + "/" + fs::path(file.name).filename().string();
    // The size goes in as 32 bits, so each file must stay below 2 GiB; the largest one here, 1024
    // MiB, is 1073741824 bytes.
    engine.DownloadFile(file.name, local, file.md5, static_cast<int32_t>(file.size), OnDone,
                        nullptr, 5, 0, 0);
  }
  // The worker's 2 ms tick.
  while (g_left > 0) {
    engine.Process();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  engine.Shutdown();
  return g_failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the normal arguments are read, where the first one would be taken for the
  // work folder.
  if (argc == 6 && std::string(argv[1]) == "--engine") {
    return EngineMain(argv[2], argv[3], argv[4], std::string(argv[5]) == "1");
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string root =
      argc > 1 ? argv[1]
               : std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/launcher_dl_bench";
  const std::string wanted = argc > 2 ? argv[2] : "large,small,mix";
  constexpr int64_t MiB = 1 << 20;
  std::vector<Workload> workloads;
  if (wanted.find("large") != std::string::npos) {
    workloads.push_back(MakeWorkload(root, "large", {{1, 1024 * MiB}}));
  }
  if (wanted.find("small") != std::string::npos) {
    workloads.push_back(MakeWorkload(root, "small", {{2000, 64 * 1024}}));
  }
  // The short form: a few seconds, for seeing that every tool still runs.
  if (wanted.find("quick") != std::string::npos) {
    workloads.push_back(MakeWorkload(root, "quick", {{1, 64 * MiB}, {100, 64 * 1024}}));
  }
  if (wanted.find("mix") != std::string::npos) {
    workloads.push_back(
        MakeWorkload(root, "mix", {{1, 512 * MiB}, {20, 16 * MiB}, {500, 256 * 1024}}));
  }
  // Text that is no number reads as 0 and is raised to 1, since the median needs a round.
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const Nginx nginx = StartNginx(root);
  // curl+md5sum is the sum of the two rows before it.
  const std::vector<std::string> tools = {"engine", "engine-batch", "curl", "md5sum", "aria2c"};
  std::printf("%-6s %-6s %-13s %8s %8s %9s %10s %10s   (median of %d rounds)\n", "proto", "load",
              "tool", "wall s", "cpu s", "peak MiB", "engine/it", "cpu e/it", rounds);
  bool goalsMet = true;
  for (const bool https : {false, true}) {
    const std::string base = https ? "https://127.0.0.1:" + std::to_string(nginx.httpsPort) + "/"
                                   : "http://127.0.0.1:" + std::to_string(nginx.httpPort) + "/";
    for (const Workload& workload : workloads) {
      // One list per tool in the order of tools, with one measure per round.
      std::vector<std::vector<Measure>> runs(tools.size());
      for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < tools.size(); ++i) {
          const std::string& tool = tools[i];
          // md5sum checks what curl just wrote, still in the page cache.
          if (tool == "md5sum") {
            runs[i].push_back(Run({"md5sum", "--quiet", "-c", root + "/out/curl.md5"}));
          } else {
            runs[i].push_back(RunTool(tool, workload, base, root, https));
          }
          // curl's files have to outlive its turn, because md5sum reads them next; they go once
          // the round is over.
          if (tool != "curl") fs::remove_all(root + "/out/" + tool);
        }
        fs::remove_all(root + "/out/curl");
      }
      std::vector<Measure> results;
      for (auto& measures : runs) results.push_back(MedianByWall(measures));
      // Indexes 2 and 3 are curl and md5sum in tools. Appended last, so results.back() below is
      // this sum.
      results.push_back(Sum(results[2], results[3]));
      std::vector<std::string> names = tools;
      names.push_back("curl+md5sum");
      for (size_t i = 0; i < names.size(); ++i) {
        const Measure& m = results[i];
        std::printf("%-6s %-6s %-13s %8.2f %8.2f %9.1f", https ? "h2tls" : "h1",
                    workload.name.c_str(), names[i].c_str(), m.wall, m.cpu,
                    static_cast<double>(m.peakKiB) / 1024.0);
        // The engine has no ratio to itself. Below 1 the engine is better: 4 s against 5 s prints
        // 0.80.
        if (i >= 1) {
          std::printf(" %10.2f %10.2f", results[0].wall / m.wall, results[0].cpu / m.cpu);
        }
        std::printf("%s\n", m.ok ? "" : "  FAILED");
        goalsMet = goalsMet && m.ok;
      }
      const Measure& engine = results[0];
      const Measure& together = results.back();
      // If hashing ran fully alongside the transfer, the engine would take as long as the slower
      // of the two. With curl at 1.0 s, md5sum at 1.6 s and the engine at 1.7 s this gives 1.06,
      // within the goal of 1.1.
      const double hidden = engine.wall / std::max(results[2].wall, results[3].wall);
      const bool cpuOk = engine.cpu <= together.cpu;
      const bool modeOk = engine.wall <= results[1].wall;
      std::printf(
          "       goals: cpu engine/(curl+md5sum) %.2f <= 1.0 %s; default/batch wall %.2f "
          "<= 1.0 %s",
          engine.cpu / together.cpu, cpuOk ? "met" : "MISSED", engine.wall / results[1].wall,
          modeOk ? "met" : "MISSED");
      goalsMet = goalsMet && cpuOk && modeOk;
      // Judged for the one large file only; the other workloads have just the CPU and the refill
      // goals.
      if (workload.name == "large") {
        std::printf("; wall engine/max(curl, md5sum) %.2f <= 1.1 %s", hidden,
                    hidden <= 1.1 ? "met" : "MISSED");
        goalsMet = goalsMet && hidden <= 1.1;
      }
      std::printf("\n");
    }
  }
  std::printf("ratios: the engine (refilling at once) divided by each tool; goals %s\n",
              goalsMet ? "met" : "missed");
  kill(nginx.pid, SIGQUIT);
  waitpid(nginx.pid, nullptr, 0);
  return 0;
}
