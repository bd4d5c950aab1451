#include "platform/window_job_win.h"

#include <commctrl.h>

#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr UINT_PTR kJobSubclassId = 0x7E55E1;
// The progress timer's id on the job's window, far from the ids windows
// number their own timers with.
constexpr UINT_PTR kJobTimerId = 0x7E55E1;
constexpr UINT kJobTimerInterval = 250;
// The window property that holds its running job, so that a second start
// can be refused.
constexpr wchar_t kJobProperty[] = L"TesselWindowJob";

// What a job and its window share; the window's subclass owns it.
struct Job {
    HWND window = nullptr;
    UINT endedMessage = 0;
    JobWork work;
    JobFinish finish;
    JobProgress progress;
    std::atomic<bool> stop = false;
    JobEnd end = JobEnd::Done;
    std::thread worker;
};

// The same number for every call in the session.
UINT EndedMessage() { return RegisterWindowMessageW(L"TesselWindowJobEnded"); }

LRESULT CALLBACK JobProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
    auto* job = reinterpret_cast<Job*>(data);
    if (msg == WM_TIMER && wp == kJobTimerId) {
        if (job->progress) job->progress();
        return 0;
    }
    if (msg == job->endedMessage && reinterpret_cast<Job*>(lp) == job) {
        job->worker.join();
        KillTimer(hwnd, kJobTimerId);
        RemovePropW(hwnd, kJobProperty);
        RemoveWindowSubclass(hwnd, JobProc, id);
        std::unique_ptr<Job> ended(job);
        if (ended->finish) ended->finish(ended->end);
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        // The window goes first: the job stops, and nothing comes back.
        job->stop = true;
        job->worker.join();
        KillTimer(hwnd, kJobTimerId);
        RemovePropW(hwnd, kJobProperty);
        RemoveWindowSubclass(hwnd, JobProc, id);
        delete job;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

bool WindowJobRunning(HWND window) { return window != nullptr && GetPropW(window, kJobProperty) != nullptr; }

bool StartWindowJob(HWND window, JobWork work, JobFinish finish, JobProgress progress) {
    if (window == nullptr || !IsWindow(window) || WindowJobRunning(window)) return false;
    auto job = std::make_unique<Job>();
    job->window = window;
    job->endedMessage = EndedMessage();
    job->work = std::move(work);
    job->finish = std::move(finish);
    job->progress = std::move(progress);
    if (!SetWindowSubclass(window, JobProc, kJobSubclassId, reinterpret_cast<DWORD_PTR>(job.get())))
        return false;
    Job* running = job.release();  // the subclass owns it now
    SetPropW(window, kJobProperty, running);
    if (running->progress) {
        running->progress();
        SetTimer(window, kJobTimerId, kJobTimerInterval, nullptr);
    }
    running->worker = std::thread([running] {
        try {
            running->work(running->stop);
            running->end = JobEnd::Done;
        } catch (const std::bad_alloc&) {
            running->end = JobEnd::OutOfMemory;
        }
        // Whatever the job holds goes here, on the worker, before the
        // window hears of the end.
        running->work = nullptr;
        PostMessageW(running->window, running->endedMessage, 0, reinterpret_cast<LPARAM>(running));
    });
    return true;
}

JobEnd RunWindowJobAndWait(HWND window, JobWork work, std::initializer_list<HWND> disabled) {
    std::vector<HWND> reenable;
    for (HWND w : disabled) {
        if (w != nullptr && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            reenable.push_back(w);
        }
    }
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    JobEnd end = JobEnd::Done;
    bool ended = false;
    if (StartWindowJob(window, std::move(work), [&](JobEnd e) {
            end = e;
            ended = true;
        })) {
        while (!ended && IsWindow(window)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(msg.wParam));  // for the main loop, afterwards
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    SetCursor(previous);
    for (HWND w : reenable) EnableWindow(w, TRUE);
    return end;
}
