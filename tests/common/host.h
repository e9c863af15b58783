// What differs between the hosts the tests run on (Linux, and Windows or
// wine), in one place; sockets and confined files are in platform/.
//  - ProcessId(): for names of files and folders that test programs running
//    at the same time must not share.
//  - SetEnvironment(): the one way a test changes its environment.
//  - QUENRIX_SKIP_ON_WINDOWS(reason): the first statement of a test that
//    needs what only POSIX systems have; on Windows the test is skipped and
//    the reason printed, never left out silently.
#ifndef QUENRIX_TESTS_COMMON_HOST_H
#define QUENRIX_TESTS_COMMON_HOST_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace qxtest {

inline long ProcessId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

// Sets the variable to `value`, or removes it when value is null.
inline void SetEnvironment(const char *name, const char *value) {
#ifdef _WIN32
  _putenv_s(name, value != nullptr ? value : "");  // an empty value removes it too there
#else
  if (value != nullptr)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
#endif
}

}  // namespace qxtest

#ifdef _WIN32
#define QUENRIX_SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "not on Windows: " << (reason)
#else
#define QUENRIX_SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

#endif  // QUENRIX_TESTS_COMMON_HOST_H
