#include "engine/scratch_buffers.h"

#include <pthread.h>

namespace cb::scratch {

ThreadBuffers* MakeThreadBuffers() {
  // The key's destructor gets the buffers as its argument, so freeing them
  // reads no thread storage. Without a key they live as long as the process.
  static pthread_key_t key;
  static const bool keyed =
      pthread_key_create(&key, [](void* buffers) { delete static_cast<ThreadBuffers*>(buffers); }) == 0;
  auto* buffers = new ThreadBuffers;
  if (keyed) pthread_setspecific(key, buffers);
  return buffers;
}

}  // namespace cb::scratch
