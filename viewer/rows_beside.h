// A long page's rows handed, after the export's own look at them, to a
// thread of their own where the sink does work on each row that waits on
// itself (the Atom export's id hash: each step of it waits on the one
// before), so that the two go on side by side. The rows are the batch's
// own, not copies: a batch is given back to be filled again only once the
// thread is done with its rows. At most a few batches wait for it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "viewer/export_sink.h"

class RowsBeside {
public:
    explicit RowsBeside(ExportSink& sink);
    // Stops the thread after the work it is doing; what is left is released.
    ~RowsBeside();
    RowsBeside(const RowsBeside&) = delete;
    RowsBeside& operator=(const RowsBeside&) = delete;

    // `n` rows for the sink's rows_beside, valid until the next release
    // given after them has run. Waits while enough work waits already.
    void add(const ScreenRow* rows, size_t n);
    // Runs `release` on the thread once the rows added before it are done.
    void release_after(std::function<void()> release);
    // Returns once all that was added is done; what the sink threw there
    // is thrown here.
    void wait();

private:
    struct Work {
        const ScreenRow* rows = nullptr;
        size_t n = 0;
        std::function<void()> release;
    };
    void push(Work work);
    void run();

    static constexpr size_t kMostWaiting = 8;   // pieces of rows and releases

    ExportSink& sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Work> work_;
    bool busy_ = false;      // the thread is doing a piece taken off work_
    bool waiting_ = false;   // the thread waits for work
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};
