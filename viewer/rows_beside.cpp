#include "viewer/rows_beside.h"

#include "dosfs/quiet_thread.h"

RowsBeside::RowsBeside(ExportSink& sink) : sink_(sink) {
    thread_ = quiet_thread([this] { run(); });
}

RowsBeside::~RowsBeside() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
    for (Work& w : work_)
        if (w.release) w.release();
}

void RowsBeside::add(const ScreenRow* rows, size_t n) {
    if (n > 0) push({rows, n, {}});
}

void RowsBeside::release_after(std::function<void()> release) { push({nullptr, 0, std::move(release)}); }

void RowsBeside::push(Work work) {
    std::unique_lock lock(mutex_);
    // Held up, the export goes on once half the work is done, not at each
    // piece: a wake costs more than a piece's work.
    if (work_.size() >= kMostWaiting) changed_.wait(lock, [&] { return work_.size() <= kMostWaiting / 2 || error_; });
    if (error_) std::rethrow_exception(error_);
    work_.push_back(std::move(work));
    if (waiting_) changed_.notify_all();
}

void RowsBeside::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return (work_.empty() && !busy_) || error_; });
    if (error_) std::rethrow_exception(error_);
}

void RowsBeside::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (work_.empty()) {
            waiting_ = true;
            changed_.notify_all();   // for wait(), and an export held up
            changed_.wait(lock, [&] { return !work_.empty() || stop_; });
            waiting_ = false;
        }
        if (stop_) return;
        Work work = std::move(work_.front());
        work_.pop_front();
        busy_ = true;
        bool half_done = work_.size() == kMostWaiting / 2;
        lock.unlock();
        if (half_done) changed_.notify_all();   // an export held up goes on
        try {
            if (work.rows) sink_.rows_beside(work.rows, work.n);
        } catch (...) {
            lock.lock();
            error_ = std::current_exception();
            busy_ = false;
            changed_.notify_all();
            lock.unlock();
        }
        if (work.release) work.release();
        lock.lock();
        busy_ = false;
    }
}
