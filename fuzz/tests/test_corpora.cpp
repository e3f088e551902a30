// Every seed and every kept crash input of fuzz/corpus, fed through the entry
// function its fuzz target calls: a parser that crashes or breaks a round trip
// on one of them fails here, in the ordinary build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "EntradasFuzz.h"

namespace {

namespace fs = std::filesystem;

TEST(CorporaFuzz, EveryTargetHasASeedCorpusAndEveryCorpusATarget) {
  for (const TAlvoFuzz& a : AlvosFuzz()) {
    const fs::path pasta = fs::path(QUORVI_FUZZ_CORPUS_DIR) / a.Nome;
    EXPECT_TRUE(fs::is_directory(pasta)) << pasta;
    EXPECT_FALSE(fs::is_empty(pasta)) << pasta;
  }
  for (const fs::directory_entry& e : fs::directory_iterator(QUORVI_FUZZ_CORPUS_DIR))
    EXPECT_NE(EntradaFuzz(e.path().filename().string()), nullptr) << e.path();
}

TEST(CorporaFuzz, EveryFileReplaysCleanly) {
  for (const TAlvoFuzz& a : AlvosFuzz()) {
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(QUORVI_FUZZ_CORPUS_DIR) / a.Nome)) {
      SCOPED_TRACE(e.path().string());
      std::ifstream f(e.path(), std::ios::binary);
      const std::vector<char> dados((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      a.Entrada(reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size());
    }
  }
}

}  // namespace
