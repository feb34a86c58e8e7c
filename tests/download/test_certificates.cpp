/*
 * Creates the test certificates by running openssl in a fresh folder below /tmp and hands out
 * their paths. The first call to Certificates does the work and later calls return the same
 * object. It also notes the folder in CertificateEnvironment, which googletest runs after the last
 * test to remove it.
 */
#include "download/test_certificates.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace dltest {

namespace {

// The output is thrown away, so a failure shows as false and nothing more. The command goes
// through the shell unquoted, so its paths may not contain blanks or shell characters.
bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Without a folder the returned paths are all empty. When openssl fails they are filled in, but
// the files may be missing.
TestCertificates Make() {
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char pattern[] = "/tmp/dl_certs_XXXXXX";
  TestCertificates certs;
  // Without a folder of our own there is nothing to write into: the one
  // the tests end by removing must never be /tmp itself, where every other
  // running test keeps its files.
  if (mkdtemp(pattern) == nullptr) {
    ADD_FAILURE() << "cannot make a folder for the test certificates below /tmp";
    return certs;
  }
  const std::string folder = pattern;
  certs.caFile = folder + "/ca.pem";
  certs.serverCert = folder + "/server.pem";
  certs.serverKey = folder + "/server.key";
  certs.rogueCert = folder + "/rogue.pem";
  certs.rogueKey = folder + "/rogue.key";
  const std::string caKey = folder + "/ca.key";
  const std::string request = folder + "/server.csr";
  const std::string extensions = folder + "/server.ext";
  std::ofstream(extensions) << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                               "basicConstraints=CA:FALSE\n";
  // The order matters: signing needs the CA and the request made by the two commands before it.
  // The first failure skips the rest.
  const bool made =
      Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
          "/CN=launcher-test-ca"
          " -keyout " +
          caKey + " -out " + certs.caFile) &&
      Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 "
          "-keyout " +
          certs.serverKey + " -out " + request) &&
      Run("openssl x509 -req -days 2 -in " + request + " -CA " + certs.caFile + " -CAkey " + caKey +
          " -CAcreateserial -extfile " + extensions + " -out " + certs.serverCert) &&
      Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
          "/CN=127.0.0.1"
          " -addext subjectAltName=IP:127.0.0.1 -keyout " +
          certs.rogueKey + " -out " + certs.rogueCert);
  EXPECT_TRUE(made) << "openssl could not make the test certificates";
  return certs;
}

// Removes the certificates once the tests are over.
class CertificateEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    // Empty when no test asked for certificates.
    if (folder().empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
  }
  // A local static exists from its first use, whatever the order in which globals are set up.
  static std::string& folder() {
    static std::string path;
    return path;
  }
};

// Registered while globals are set up, before the tests run; googletest owns and deletes the
// object.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CertificateEnvironment);

}  // namespace

const TestCertificates& Certificates() {
  static const TestCertificates certs = [] {
    TestCertificates made = Make();
    if (!made.caFile.empty()) {
      // Noted even if openssl failed, so half-made files are removed too.
      CertificateEnvironment::folder() = std::filesystem::path(made.caFile).parent_path();
    }
    setenv("CURL_CA_BUNDLE", made.caFile.c_str(), 1);
    return made;
  }();
  return certs;
}

}  // namespace dltest
