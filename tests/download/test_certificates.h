// Certificates for the HTTPS fakes, made once per test process with the
// openssl command: a test CA, a server certificate it signed for 127.0.0.1,
// and a self-signed one no bundle trusts. Making them points CURL_CA_BUNDLE,
// which the engine reads at every request, at the test CA.
#pragma once

#include <string>

namespace dltest {

struct TestCertificates {
  std::string caFile;
  std::string serverCert;
  std::string serverKey;
  std::string rogueCert;  // self-signed, unknown to the bundle
  std::string rogueKey;
};

// Made on first use; fails the test when openssl is missing.
const TestCertificates& Certificates();

}  // namespace dltest
