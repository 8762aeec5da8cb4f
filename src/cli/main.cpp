#include <iostream>

int main() {
  std::cout << "tarnvel-cli\n";
  return 0;
}
