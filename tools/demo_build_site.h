// The demo's content service as static files for nginx: per version the
// gate reply, the pre-download reply and the activity page, with links to
// that version's build and the next one; which version is served is one
// link, swapped by a rename; and the nginx configuration that serves it
// all on 127.0.0.1 from a folder of its own (pid, logs, temp files).
//
//   <root>/build/<version>/      the build (tools/demo_build_tree.h)
//   <root>/site/<version>/       gate_urls.json, pre_download.json,
//                                activity/index.html, cdn, next
//   <root>/site/served           the link to the served version's folder
//   <root>/nginx/nginx.conf      logs/<kind>.log and logs/all.log
#pragma once

#include <string>

struct DemoSiteOptions {
  int port = 0;
  int rateKiB = 0;  // each content connection's speed limit; 0 for none
};

// Writes <root>/site and <root>/nginx for a service at 127.0.0.1:port,
// serving the first version unless one is served already.
bool WriteDemoSite(const std::string& root, const DemoSiteOptions& options, std::string& error);

// Makes version the served one in a single rename.
bool ServeDemoVersion(const std::string& root, const std::string& version, std::string& error);
