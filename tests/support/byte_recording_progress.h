#pragma once
// A Progress that keeps every byte report a front end would have drawn, and counts how often
// the byte display was cleared.

#include <vector>

#include "core/progress.h"

namespace tarnvel::testing {

class ByteRecordingProgress : public Progress {
 public:
  std::vector<ByteProgress> byte_reports;
  int bytes_cleared = 0;

  // The files named by the reports, each once, in order.
  std::vector<std::string> FilesReported() const {
    std::vector<std::string> files;
    for (const auto& report : byte_reports) {
      if (files.empty() || files.back() != report.current_file) files.push_back(report.current_file);
    }
    return files;
  }

 protected:
  void ShowBytes(const ByteProgress& report) override { byte_reports.push_back(report); }
  void ClearBytes() override { ++bytes_cleared; }
};

}  // namespace tarnvel::testing
