// SPDX-License-Identifier: GPL-3.0-or-later
// Threads whose end can be awaited with a time limit and whose answer (exit code) can be read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace purlgate {

struct WorkerThread;
using WorkerHandle = std::shared_ptr<WorkerThread>;

// Starts body on a new thread; null when no thread can be made.
WorkerHandle startWorkerThread(std::function<int()> body);

// Waits up to timeoutMs for the thread to end. True when it has ended; then *exitCode (when given)
// holds its answer.
bool waitWorkerThread(const WorkerHandle& thread, int timeoutMs, int* exitCode = nullptr);

// Waits for the end without limit and reaps the thread; answers its exit code.
int joinWorkerThread(const WorkerHandle& thread);

// The system id of the thread (0 before it has started running).
uint32_t workerThreadId(const WorkerHandle& thread);

// The system id of the calling thread.
uint32_t currentThreadId();

}  // namespace purlgate
