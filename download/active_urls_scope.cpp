#include "download/active_urls_scope.h"

#include <utility>

#include "download/download_manager.h"

ActiveUrlsScope::ActiveUrlsScope(DownloadManager& engine, std::vector<std::string> urls)
    : engine_(engine), previous_(std::exchange(engine.activeUrls_, std::move(urls))) {}

ActiveUrlsScope::~ActiveUrlsScope() { engine_.activeUrls_ = std::move(previous_); }
