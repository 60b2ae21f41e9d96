#pragma once
// Environments of the tests' processes: reading the test's own, and the
// changes a child of the test makes to the one it inherited before it
// becomes the program it runs.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// The variable's value, empty when it is not set.
inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// For a forked child: applies each change ("NAME=value" sets NAME, a bare
// "NAME" removes it), then runs argv[0], looked up on the PATH, with argv.
// Ends with 127, as a shell does, when that program cannot run.
[[noreturn]] inline void ExecWithEnvironment(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& changes) {
  for (const std::string& change : changes) {
    const size_t equals = change.find('=');
    if (equals == std::string::npos) {
      unsetenv(change.c_str());
    } else {
      setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
    }
  }
  std::vector<char*> pointers;
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  execvp(pointers[0], pointers.data());
  _exit(127);
}
