#pragma once
// File-to-file compression: CompressFile turns name into name.SSZ (one bzip2 stream, block
// size 9), DecompressFile turns a compressed file into name.aio. TBZIP carries their progress:
// the bar follows the source's position divided by 2, and pending messages run after every
// library call so the front end stays responsive. Errors pass to the caller; no half-written
// output file is left behind.

#include <string>

#include "core/progress.h"
#include "platform/stream.h"

namespace tarnvel {

class TBZIP {
 public:
  explicit TBZIP(Progress& progress) : progress_(progress) {}

  // "Compressing - name" / "De-compressing - name": the progress window's caption.
  const std::string& caption() const { return caption_; }

  // Each returns the path written.
  std::string CompressFile(const std::string& source_name);
  std::string DecompressFile(const std::string& compressed_name);

  void CompressStream(Stream& source, Stream& destination);
  void DecompressStream(Stream& source, Stream& destination);

 private:
  void ShowProgress();

  Progress& progress_;
  std::string caption_;
  Stream* source_stream_ = nullptr;
};

}  // namespace tarnvel
