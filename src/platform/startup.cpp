/*
 * Ends the process with a message when start-up cannot go on, and runs a function on a thread of
 * fixed stack size.
 */
#include "platform/startup.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os_error.h"

namespace rasu {

void FatalStartup(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // _Exit runs no exit handlers or static destructors.
  std::_Exit(101);
}

namespace {
void* ThreadMain(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}
}  // namespace

void RunOnContextThread(const std::function<void()>& fn) {
  constexpr std::size_t kStack = 8u * 1024u * 1024u;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kStack);
  pthread_t thread;
  // Only the address of fn is passed; it stays valid because the caller blocks in pthread_join
  // below.
  if (rc == 0) rc = pthread_create(&thread, &attr, &ThreadMain, const_cast<std::function<void()>*>(&fn));
  pthread_attr_destroy(&attr);
  if (rc != 0) FatalStartup("unable to create thread with 8MiB stack: " + OsErrorText(rc));
  pthread_join(thread, nullptr);
}

}  // namespace rasu
