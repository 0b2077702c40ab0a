#include "map/csp_hash.h"

#include <gtest/gtest.h>

namespace ridedov::map {
namespace {

TEST(CspHash, IsTheTextsSha256InBase64) {
  struct Case {
    const char* text;
    const char* hash;
  };
  // Known digests: the empty text, "abc", and one of two blocks (56 bytes pad to 128).
  const Case cases[] = {
      {"", "sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {"abc", "sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "sha256-JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(csp_hash(c.text), c.hash);
  }
}

}  // namespace
}  // namespace ridedov::map
