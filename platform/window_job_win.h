// A job on a worker thread for as long as a window lives: the one way Tessel
// runs long work (learning a scheme, choosing points) without freezing its
// windows, with one policy for running out of memory.
//
// The job's end comes back on the window's thread, through `finish`: Done,
// or OutOfMemory when the job threw std::bad_alloc (the caller says so in a
// message and changes nothing: whatever the job built is dropped). When the
// window goes first, the job is told to stop (its `stop` flag), the window
// waits for it, and `finish` is not called: nothing is written for a window
// that is gone.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

enum class JobEnd { Done, OutOfMemory };

// Runs on the worker; should look at `stop` now and then and return soon
// after it is set.
using JobWork = std::function<void(const std::atomic<bool>& stop)>;
// Runs on the window's thread when the job has ended.
using JobFinish = std::function<void(JobEnd end)>;

// Runs on the window's thread every few tenths of a second while the job
// runs (to show how far it has come).
using JobProgress = std::function<void()>;

// Starts `work` for `window`. False, with nothing started, while a job of
// that window still runs (one at a time) or when there is no window.
bool StartWindowJob(HWND window, JobWork work, JobFinish finish, JobProgress progress = {});

// Whether a job of `window` is running.
bool WindowJobRunning(HWND window);

// Starts `work` for `window` and handles this thread's messages until it
// has ended, so every window keeps painting; the windows in `disabled` take
// no input meanwhile. What `finish` would be given.
JobEnd RunWindowJobAndWait(HWND window, JobWork work, std::initializer_list<HWND> disabled);
