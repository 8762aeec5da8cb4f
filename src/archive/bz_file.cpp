/*
 * Joins files to the bzip2 stream classes. CompressFile and DecompressFile set the caption and run
 * CompressStream or DecompressStream through Transform, which opens both files and deletes the
 * output on any error. While a coder runs, source_stream_ points at its source, so ShowProgress,
 * called through OnProgress, can read the position. The pointer is cleared on both the normal path
 * and the error path.
 */
#include "archive/bz_file.h"

#include <vector>

#include "archive/bz_streams.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

namespace {

// Runs body with input opened for reading and output created; on failure the partial output
// is removed before the error goes on.
template <typename Body>
std::string Transform(const std::string& input, const std::string& output, Body body) {
  // Opened outside the try: if the input cannot be opened, no output exists yet and there is
  // nothing to delete.
  FileStream source(input, FileStream::Mode::kOpenRead);
  try {
    // Declared inside the try, so the destination is destroyed before the handler runs, and
    // DeleteFile meets a closed file.
    FileStream destination(output, FileStream::Mode::kCreate, kPrivateFileMode);
    body(source, destination);
  } catch (...) {
    DeleteFile(output);
    throw;
  }
  return output;
}

}  // namespace

void TBZIP::ShowProgress() {
  // Halved to match the maximum, which is set to Size() / 2.
  if (source_stream_ != nullptr) progress_.SetPosition(source_stream_->Position() / 2);
  progress_.ProcessPendingMessages();
}

std::string TBZIP::CompressFile(const std::string& source_name) {
  caption_ = "Compressing - " + source_name;
  return Transform(source_name, ChangeExtension(source_name, ".SSZ"),
                   [this](Stream& in, Stream& out) { CompressStream(in, out); });
}

std::string TBZIP::DecompressFile(const std::string& compressed_name) {
  caption_ = "De-compressing - " + compressed_name;
  return Transform(compressed_name, ChangeExtension(compressed_name, ".aio"),
                   [this](Stream& in, Stream& out) { DecompressStream(in, out); });
}

void TBZIP::CompressStream(Stream& source, Stream& destination) {
  source_stream_ = &source;
  progress_.SetMaximum(source.Size() / 2);
  try {
    TBZCompressionStream compressor(BZBlockSize::k9, destination);
    compressor.OnProgress = [this] { ShowProgress(); };
    compressor.CopyFrom(source, 0);
    // Called here so that a failure reaches the caller; the destructor would swallow it.
    compressor.Finish();
  } catch (...) {
    source_stream_ = nullptr;
    throw;
  }
  source_stream_ = nullptr;
}

void TBZIP::DecompressStream(Stream& source, Stream& destination) {
  source_stream_ = &source;
  progress_.SetMaximum(source.Size() / 2);
  try {
    TBZDecompressionStream decompressor(source);
    decompressor.OnProgress = [this] { ShowProgress(); };
    std::vector<char> buffer(TCustomBZip2Stream::kBufferSize);
    for (;;) {
      const int32_t got = decompressor.Read(buffer.data(), TCustomBZip2Stream::kBufferSize);
      // Zero comes only after the stream's end; a source cut short throws inside Read instead.
      if (got == 0) break;
      destination.WriteBuffer(buffer.data(), got);
    }
  } catch (...) {
    source_stream_ = nullptr;
    throw;
  }
  source_stream_ = nullptr;
}

}  // namespace tarnvel
