/*
 * Takes the place of fsync for the whole process, counting each call atomically before handing it
 * to the next definition dlsym finds.
 */
#include "ContaDescargas.h"

#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<long> descargas{0};
}

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync doSistema = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  descargas.fetch_add(1, std::memory_order_relaxed);
  return doSistema(fd);
}

long DescargasFeitas() { return descargas.load(std::memory_order_relaxed); }
