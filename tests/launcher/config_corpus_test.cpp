// Replays the configuration reader's fuzzing corpus through the fuzz target's entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Hands each regular file of the corpus folder, byte for byte, to the fuzz target's entry point
// and expects 0 back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(ConfigurationCorpus, EveryInputIsReadWithoutCrashing) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LMLAUNCHER_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
    ++files;
  }
  // With an empty folder the loop checks nothing, so at least one file must have been read.
  EXPECT_GT(files, 0u);
}
