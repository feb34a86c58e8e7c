/*
 * Ties libcurl's global set-up and clean-up to one object's lifetime.
 */
#include "download/curl_global_guard.h"

#include <curl/curl.h>

CurlGlobalGuard::CurlGlobalGuard() { curl_global_init(CURL_GLOBAL_ALL); }

CurlGlobalGuard::~CurlGlobalGuard() { curl_global_cleanup(); }
