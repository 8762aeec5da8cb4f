#pragma once
// A small argument list for the commands: options are taken out by name, what remains are the
// positional words. A malformed call throws UsageError (exit status 2).

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnvel::cli {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Arguments {
 public:
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

  // Removes "--name" wherever it stands; true when it was there.
  bool TakeFlag(const std::string& name);
  // Removes "--name VALUE" (the last one wins); nullopt when absent.
  std::optional<std::string> TakeOption(const std::string& name);
  // Removes every "--name VALUE", in order.
  std::vector<std::string> TakeAll(const std::string& name);
  // Removes "--name V1 V2".
  std::optional<std::pair<std::string, std::string>> TakePair(const std::string& name);

  // The remaining words; an unknown "--option" among them is a usage error.
  std::vector<std::string> Positional() const;
  // Exactly count positional words, or a usage error.
  std::vector<std::string> Positional(size_t count) const;

 private:
  std::vector<std::string> words_;
};

// Parses a whole decimal number within the signed 32-bit range, or throws UsageError.
int32_t ParseInteger(const std::string& text, const std::string& what);

}  // namespace tarnvel::cli
