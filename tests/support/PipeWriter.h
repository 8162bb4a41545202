/*
 * Bytes written into a pipe by a thread of their own, for a test that reads
 * the other end as a stream, which cannot be sought: more than a pipe holds
 * at once goes in as the reader takes it.
 */
#ifndef VG_TEST_PIPE_WRITER_H
#define VG_TEST_PIPE_WRITER_H

#include <cstdint>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

/* Writes the bytes into the pipe's writing end `in` and closes it. The
 * thread holds back its broken-pipe signal, so that where the reader
 * closes its end before taking everything the writer leaves off. */
inline std::thread WriteIntoPipe(const std::vector<uint8_t> &bytes, int in) {
    return std::thread([&bytes, in] {
        sigset_t broken;
        sigemptyset(&broken);
        sigaddset(&broken, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &broken, nullptr);
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(in, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += (size_t)n;
        }
        close(in);
    });
}

#endif
